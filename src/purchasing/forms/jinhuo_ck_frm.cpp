/*
 * Adapts the supplier document list to purchases: the constructor sets columns and report
 * template, and listOf turns the base's filter into a query. Viewing and deleting work on the
 * current row.
 */
#include "jinhuo_ck_frm.h"

#include "framework/FormCatalog.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/PurchaseQueries.h"

Tjinhuo_ck_frm::Tjinhuo_ck_frm(QWidget* parent) : TPartyDocList(PartyKind::Supplier, parent)
{
    setObjectName(QStringLiteral("jinhuo_ck_frm"));
    setWindowTitle(QStringLiteral("进货列表"));
    setBannerTitle(QStringLiteral("进货列表"));
    list->setColumns(documentColumns(Amounts::Paid));
    setReportTemplate(QStringLiteral("进货列表.fr3"));
    setPrintDesignVisible(true);
}

DocumentQuery::Select Tjinhuo_ck_frm::listOf(const DocumentQuery::ListFilter& filter) const
{
    return PurchaseQueries::listPurchases(filter);
}

void Tjinhuo_ck_frm::viewDocument()
{
    // The view is opened by name alone, without a number; this list offers its current row's
    // number through currentDocumentNumber.
    if (!list->isEmpty())
        FormCatalog::open(QStringLiteral("xiangxijh_frm"));
}

void Tjinhuo_ck_frm::deleteDocument()
{
    // Passes no failure text of its own, unlike the list of returns.
    if (!list->isEmpty())
        confirmAndDelete(&PurchasePosting::remove);
}

QString Tjinhuo_ck_frm::currentDocumentNumber(const QString&) const
{
    return list->currentValue(QStringLiteral("liushuihao")).toString();
}
