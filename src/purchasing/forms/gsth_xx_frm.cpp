/*
 * Loads one stored return while it is being constructed: the number is looked up among the forms
 * in SupplierReturnViewOpeners, and open fills header and grid from the result. The two report
 * methods do not use the grid; each asks for the return note again by the number shown.
 */
#include "gsth_xx_frm.h"

#include "core/DocumentNumberSource.h"
#include "purchasing/SupplierReturnQueries.h"
#include "purchasing/SupplierReturnViewOpeners.h"

#include <QPushButton>

Tgsth_xx_frm::Tgsth_xx_frm(QWidget* parent) : TB_xx_frm(parent)
{
    setObjectName(QStringLiteral("gsth_xx_frm"));
    setWindowTitle(QStringLiteral("公司退货单查看"));
    setBannerTitle(QStringLiteral("-----公司退货单查看-----"));
    bindDocumentHeader();
    lines->setColumns(documentLineColumns(QStringLiteral("danjia")));
    setReportTemplate(QStringLiteral("进货退货单.fr3"));
    exportButton->setVisible(false);   // the view prints; it has no export
    // Must stay last, since open fills the grid and header that the lines above set up.
    open(DocumentNumberSource::numberFor(objectName(), SupplierReturnViewOpeners::order()));
}

void Tgsth_xx_frm::open(const QString& number)
{
    // An empty number is not looked up; a default StoredReturn takes the place of the query's
    // result.
    const SupplierReturnQueries::StoredReturn r =
        number.isEmpty() ? SupplierReturnQueries::StoredReturn{} : SupplierReturnQueries::loadReturn(number);
    // Nothing has been filled yet at this point, so a missing return leaves the view without
    // header and lines.
    if (!r.found) {
        promptMissing(QStringLiteral("公司退货单"), number);
        return;
    }
    showDocument(number, r.header, {}, r.accountText);
    lines->loadRows(r.lines.sql, r.lines.binds);
}

QList<ReportDataset> Tgsth_xx_frm::reportDatasets() const
{
    return SupplierReturnQueries::returnNote(number()).datasets;
}

ReportVariables Tgsth_xx_frm::reportVariables() const
{
    return SupplierReturnQueries::returnNote(number()).variables;
}
