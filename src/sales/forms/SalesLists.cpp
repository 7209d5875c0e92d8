#include "SalesLists.h"

#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "xs_ck_frm.h"
#include "xs_ckxx_frm.h"

void registerSalesLists(FormCatalog& catalog)
{
    catalog.add<Txs_ck_frm>(QStringLiteral("xs_ck_frm"))
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 4, .edit = "ghshang"});
    catalog.add<Txs_ckxx_frm>(QStringLiteral("xs_ckxx_frm"));
}
