/*
 * Shows one saved sale, with its remark as the only field this class opens for editing. The
 * constructor sets up the captions and columns, takes the number from the open forms and loads the
 * sale. An edited remark is written only on the way to printing, so print() compares it with the
 * loaded header first.
 */
#include "xs_ckxx_frm.h"

#include "core/DocumentNumberSource.h"
#include "core/FieldCaptions.h"
#include "framework/FieldLengths.h"
#include "framework/WriteFailure.h"
#include "sales/SaleViewOpeners.h"
#include "sales/SalesQueries.h"

#include <QLineEdit>

Txs_ckxx_frm::Txs_ckxx_frm(QWidget* parent) : TB_xx_frm(parent)
{
    setObjectName(QStringLiteral("xs_ckxx_frm"));
    setWindowTitle(QStringLiteral("销售单查看"));
    setBannerTitle(QStringLiteral("-----销售单详细信息-----"));
    setCaptionOf(QStringLiteral("ghshang"), QStringLiteral("客户："));
    bindDocumentHeader();
    setHeaderAliases({{"czkh", "czkhmc"}, {"czck", "czckmc"}, {"czywy", "czywymc"}});
    lines->setColumns(documentLineColumns(QStringLiteral("danjia"),
                                          {GridColumn("sfpf", FieldCaptions::caption("xs", "name", "销售方式"), 70)}));
    setReportTemplate(QStringLiteral("提货单.fr3"));
    open(DocumentNumberSource::numberFor(objectName(), SaleViewOpeners::order()));
}

// An empty number is treated like an unknown one: no query runs, the prompt appears and the remark
// is not opened for editing.
void Txs_ckxx_frm::open(const QString& number)
{
    const SalesQueries::Sale sale = number.isEmpty() ? SalesQueries::Sale{} : SalesQueries::loadSale(number);
    if (!sale.found) {
        promptMissing(QStringLiteral("销售单"), number);
        return;
    }
    showDocument(number, sale.header, sale.headerFields, sale.accountText);
    // Follows showDocument, so only a sale that was really loaded gets an editable remark, limited
    // to the length of its database field.
    bz->setReadOnly(false);
    FieldLengths::limitShown(bz, QStringLiteral("yewuzhu"), QStringLiteral("beizhu"));
    lines->loadRows(sale.lines.sql, sale.lines.binds);
}

// Skips the write when no sale is loaded or the remark is unchanged.
void Txs_ckxx_frm::print()
{
    // a changed remark is stored before the note is printed; closing otherwise drops it
    if (!number().isEmpty() && bz->text() != header().value(QStringLiteral("beizhu")).toString()) {
        // a refusal (too long) in its own words, a failed write after "保存失败："; no print then
        if (!guardedWrite(QStringLiteral("保存失败："), [&] { SalesQueries::updateSaleRemark(number(), bz->text()); }))
            return;
        // Puts the stored remark into the shown header as well, so printing and the next
        // comparison work with the new text and a second print does not write it again.
        QVariantMap h = header();
        h.insert(QStringLiteral("beizhu"), bz->text());
        showHeader(h, headerFields());
    }
    TB_xx_frm::print();
}
