/*
 * Shows one saved customer return read-only. The constructor prepares captions, aliases, columns
 * and report template, then asks the open forms for a document number and loads it through open().
 */
#include "khth_xx_frm.h"

#include "core/DocumentNumberSource.h"
#include "sales/ReturnQueries.h"
#include "sales/ReturnViewOpeners.h"

#include <QPushButton>

Tkhth_xx_frm::Tkhth_xx_frm(QWidget* parent) : TB_xx_frm(parent)
{
    setObjectName(QStringLiteral("khth_xx_frm"));
    setWindowTitle(QStringLiteral("客户退货单查看"));
    setBannerTitle(QStringLiteral("-----客户退货单查看-----"));
    // the party keeps the base caption "供货商："
    bindDocumentHeader();
    setHeaderAliases({{"czkh", "czkhmc"}, {"czck", "czckmc"}});
    lines->setColumns(documentLineColumns(QStringLiteral("danjia")));
    setReportTemplate(QStringLiteral("提货退货单.fr3"));
    exportButton->setVisible(false);
    // Comes last because open() fills the header and the grid configured above.
    open(DocumentNumberSource::numberFor(objectName(), ReturnViewOpeners::order()));
}

// An empty number skips the query and yields a document that is not found, so both cases end in
// the same prompt and leave the view unfilled.
void Tkhth_xx_frm::open(const QString& number)
{
    const SalesQueries::Document doc = number.isEmpty() ? SalesQueries::Document{} : ReturnQueries::loadReturn(number);
    if (!doc.found) {
        promptMissing(QStringLiteral("客户退货单"), number);
        return;
    }
    showDocument(number, doc.header, doc.headerFields, doc.accountText);
    lines->loadRows(doc.lines.sql, doc.lines.binds);
}
