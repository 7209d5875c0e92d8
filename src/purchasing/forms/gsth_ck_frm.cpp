/*
 * Adapts the supplier document list to returns: the constructor sets columns and report template,
 * listOf turns the base's filter into a query, and the remaining methods work on the current row.
 */
#include "gsth_ck_frm.h"

#include "framework/FormCatalog.h"
#include "purchasing/SupplierReturnPosting.h"
#include "purchasing/SupplierReturnQueries.h"

Tgsth_ck_frm::Tgsth_ck_frm(QWidget* parent) : TPartyDocList(PartyKind::Supplier, parent)
{
    setObjectName(QStringLiteral("gsth_ck_frm"));
    setWindowTitle(QStringLiteral("公司退货列表"));
    setBannerTitle(QStringLiteral("公司退货列表"));
    list->setColumns(documentColumns(Amounts::Received));
    setReportTemplate(QStringLiteral("公司退货列表.fr3"));
    setPrintDesignVisible(true);
}

DocumentQuery::Select Tgsth_ck_frm::listOf(const DocumentQuery::ListFilter& filter) const
{
    return SupplierReturnQueries::listReturns(filter);
}

void Tgsth_ck_frm::viewDocument()
{
    // An empty list has no current row to show. The view gets no argument: it asks the open forms
    // for a number, and currentDocumentNumber answers for this list.
    if (!list->isEmpty())
        FormCatalog::open(QStringLiteral("gsth_xx_frm"));
}

void Tgsth_ck_frm::deleteDocument()
{
    if (!list->isEmpty())
        confirmAndDelete(&SupplierReturnPosting::remove, QStringLiteral("删除失败："));
}

QString Tgsth_ck_frm::currentDocumentNumber(const QString&) const
{
    return list->isEmpty() ? QString() : list->currentValue(QStringLiteral("liushuihao")).toString();
}
