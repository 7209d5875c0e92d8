#include "SupplierReturnForms.h"

#include "gsth_ck_frm.h"
#include "gsth_xs_frm.h"
#include "gsth_xx_frm.h"
#include "gsth_xz_frm.h"
#include "gsthxg_frm.h"
#include "core/forms/FormCatalog.h"

void registerSupplierReturnForms(FormCatalog& catalog)
{
    catalog.add<Tgsth_xs_frm>(QStringLiteral("gsth_xs_frm"));
    catalog.add<Tgsth_xz_frm>(QStringLiteral("gsth_xz_frm"));
    catalog.add<Tgsthxg_frm>(QStringLiteral("gsthxg_frm"));
    catalog.add<Tgsth_ck_frm>(QStringLiteral("gsth_ck_frm"));
    catalog.add<Tgsth_xx_frm>(QStringLiteral("gsth_xx_frm"));
}
