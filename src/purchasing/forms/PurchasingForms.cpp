#include "PurchasingForms.h"

#include "jinhuo_xs_frm.h"
#include "jinhuo_xz_frm.h"
#include "jinhuoxg_frm.h"
#include "lsjj_frm.h"
#include "core/forms/FormCatalog.h"

void registerPurchasingForms(FormCatalog& catalog)
{
    // The main window's "进货单" and "入库单" both open the purchase form.
    catalog.add(QStringLiteral("jinhuo_xs_frm"), [] { return new Tjinhuo_xs_frm; });
    catalog.add(QStringLiteral("jinhuo_xz_frm"), [] { return new Tjinhuo_xz_frm; });
    catalog.add(QStringLiteral("jinhuoxg_frm"), [] { return new Tjinhuoxg_frm; });
    catalog.add(QStringLiteral("lsjj_frm"), [] { return new Tlsjj_frm; });
}
