#include "PurchasingLists.h"

#include "core/forms/FormCatalog.h"
#include "jinhuo_ck_frm.h"
#include "xiangxijh_frm.h"

void registerPurchasingLists(FormCatalog& catalog)
{
    catalog.add<Tjinhuo_ck_frm>(QStringLiteral("jinhuo_ck_frm"));
    catalog.add<Txiangxijh_frm>(QStringLiteral("xiangxijh_frm"));
}
