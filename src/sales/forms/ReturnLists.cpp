/*
 * Registers the customer-return list with its customer pick, and the return view with the journal
 * source "th" and ledger word "客户退货" under which finance drill-downs reach it.
 */
#include "ReturnLists.h"

#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "finance/FinanceQueries.h"
#include "khth_ck_frm.h"
#include "khth_xx_frm.h"

void registerReturnLists(FormCatalog& catalog)
{
    catalog.add<Tkhth_ck_frm>(QStringLiteral("khth_ck_frm"))
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 5, .edit = "ghshang"});
    catalog.add<Tkhth_xx_frm>(QStringLiteral("khth_xx_frm"))
        .declare(FinanceQueries::DrillDown{.journalSource = "th", .ledgerWord = "客户退货"});
}
