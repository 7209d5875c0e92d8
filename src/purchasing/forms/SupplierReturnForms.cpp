#include "SupplierReturnForms.h"

#include "gsth_ck_frm.h"
#include "gsth_xs_frm.h"
#include "gsth_xx_frm.h"
#include "gsth_xz_frm.h"
#include "gsthxg_frm.h"
#include "core/forms/FormCatalog.h"

void registerSupplierReturnForms(FormCatalog& catalog)
{
    catalog.add(QStringLiteral("gsth_xs_frm"), [] { return new Tgsth_xs_frm; });
    catalog.add(QStringLiteral("gsth_xz_frm"), [] { return new Tgsth_xz_frm; });
    catalog.add(QStringLiteral("gsthxg_frm"), [] { return new Tgsthxg_frm; });
    catalog.add(QStringLiteral("gsth_ck_frm"), [] { return new Tgsth_ck_frm; });
    catalog.add(QStringLiteral("gsth_xx_frm"), [] { return new Tgsth_xx_frm; });
}
