#include "PurchasingLists.h"

#include "core/forms/FormCatalog.h"
#include "jinhuo_ck_frm.h"
#include "xiangxijh_frm.h"

void registerPurchasingLists(FormCatalog& catalog)
{
    catalog.add(QStringLiteral("jinhuo_ck_frm"), [] { return new Tjinhuo_ck_frm; });
    catalog.add(QStringLiteral("xiangxijh_frm"), [] { return new Txiangxijh_frm; });
}
