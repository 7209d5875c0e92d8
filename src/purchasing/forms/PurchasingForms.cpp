#include "PurchasingForms.h"

#include "jinhuo_xs_frm.h"
#include "jinhuo_xz_frm.h"
#include "jinhuoxg_frm.h"
#include "lsjj_frm.h"
#include "core/forms/FormCatalog.h"

void registerPurchasingForms(FormCatalog& catalog)
{
    // The main window's "进货单" and "入库单" both open the purchase form.
    catalog.add<Tjinhuo_xs_frm>(QStringLiteral("jinhuo_xs_frm"));
    catalog.add<Tjinhuo_xz_frm>(QStringLiteral("jinhuo_xz_frm"));
    catalog.add<Tjinhuoxg_frm>(QStringLiteral("jinhuoxg_frm"));
    catalog.add<Tlsjj_frm>(QStringLiteral("lsjj_frm"));
}
