/*
 * Registers the purchase list with its supplier filter, and the purchase view with the journal
 * source "jh" and ledger word that its drill-down declaration carries.
 */
#include "PurchasingLists.h"

#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "finance/FinanceQueries.h"
#include "jinhuo_ck_frm.h"
#include "xiangxijh_frm.h"

void registerPurchasingLists(FormCatalog& catalog)
{
    catalog.add<Tjinhuo_ck_frm>(QStringLiteral("jinhuo_ck_frm"))
        .declare(PartyPick{.picker = PartyPicker::Supplier, .place = 3, .edit = "ghshang"});
    catalog.add<Txiangxijh_frm>(QStringLiteral("xiangxijh_frm"))
        .declare(FinanceQueries::DrillDown{.journalSource = "jh", .ledgerWord = "进货"});
}
