/*
 * Registers the sales list and the sale view, together with the links that lead to them from other
 * forms. The list declares its customer pick and itself as an opener of "djhk_frm".
 */
#include "SalesLists.h"

#include "framework/FormCatalog.h"
#include "core/DocumentNumberSource.h"
#include "core/PartyPick.h"
#include "finance/FinanceQueries.h"
#include "xs_ck_frm.h"
#include "xs_ckxx_frm.h"

void registerSalesLists(FormCatalog& catalog)
{
    catalog.add<Txs_ck_frm>(QStringLiteral("xs_ck_frm"))
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 4, .edit = "ghshang"})
        .declare(ViewOpener{.view = "djhk_frm", .place = 1});   // the repayment of its sale
    // The drill-down identifies sales by "yewuzhu" in the journal and by the word "销售" in the
    // ledger; both have to equal what those records carry.
    catalog.add<Txs_ckxx_frm>(QStringLiteral("xs_ckxx_frm"))
        .declare(FinanceQueries::DrillDown{.journalSource = "yewuzhu", .ledgerWord = "销售"});
}
