/*
 * Lists saved sales for the chosen filter and offers viewing, deleting and repaying the current
 * one. The base class drives the list and calls the overrides for its query and actions. Other
 * forms are opened by name through FormCatalog without arguments; this list gives out its current
 * number through currentDocumentNumber().
 */
#include "xs_ck_frm.h"

#include "core/Prompt.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "sales/SalePosting.h"
#include "sales/SalesQueries.h"

#include <QAction>

Txs_ck_frm::Txs_ck_frm(QWidget* parent) : TPartyDocList(PartyKind::Customer, parent)
{
    setObjectName(QStringLiteral("xs_ck_frm"));
    setWindowTitle(QStringLiteral("销售列表"));
    setBannerTitle(QStringLiteral("销售列表"));

    using F = GridColumn::Format;
    list->setColumns(documentColumns(Amounts::Received) << GridColumn("sfpf", "销售方式", 70)
                     << GridColumn("djzhuangtai", "欠款金额", 90, F::Money).sum()
                     << GridColumn("sfshangchuan", "还款记录", 200));
    setReportTemplate(QStringLiteral("销售列表.fr3"));

    showFilterAction = list->addPopupAction(QStringLiteral("N4"), QStringLiteral("显示过滤"),
                                            [this] { grid->setFilterRowVisible(true); });
    clearFilterAction = list->addPopupAction(QStringLiteral("N7"), QStringLiteral("取消过滤"),
                                             [this] { grid->clearFilterRow(); });
    list->addPopupSeparator();
    // The repayment reads this list's current sale; the list re-reads on its row after.
    repaymentAction = list->addPopupAction(QStringLiteral("N6"), QStringLiteral("按单据还款"), [this] {
        if (list->isEmpty())
            return;
        // The number is taken before the repayment form opens, so the list can return to the same
        // sale whatever happened meanwhile.
        const QString number = currentNumber();
        FormCatalog::open(QStringLiteral("djhk_frm"));
        list->reloadAt(number);
    });
    // Evaluated once, at construction: the entry stays grey when no catalog is installed or it
    // does not know the repayment form.
    repaymentAction->setEnabled(FormCatalog::isInstalled() && FormCatalog::has(QStringLiteral("djhk_frm")));
}

DocumentQuery::Select Txs_ck_frm::listOf(const DocumentQuery::ListFilter& filter) const
{
    return SalesQueries::listSales(filter);
}

// The view form receives no number here; with an empty list there is no current sale to show, so
// nothing opens.
void Txs_ck_frm::viewDocument()
{
    if (!list->isEmpty())
        FormCatalog::open(QStringLiteral("xs_ckxx_frm"));
}

void Txs_ck_frm::deleteDocument()
{
    if (list->isEmpty())
        return;
    // The refusal is checked before the user is asked, so nobody confirms a deletion that cannot
    // take place. An empty text means there is no objection, and only then is the removal function
    // handed to the base.
    const QString refusal = SalePosting::removeRefusal(currentNumber());
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    confirmAndDelete(&SalePosting::remove);
}

QString Txs_ck_frm::currentDocumentNumber(const QString&) const { return currentNumber(); }
