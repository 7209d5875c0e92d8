#include "OrderForms.h"

#include "core/forms/FormCatalog.h"
#include "gs_yuding_frm.h"
#include "gsyd_ck_frm.h"
#include "gsyd_xg_frm.h"
#include "gsyd_xz_frm.h"
#include "kh_yuding_frm.h"
#include "khyd_ck_frm.h"
#include "khyd_xg_frm.h"
#include "khyd_xz_frm.h"

void registerOrderForms(FormCatalog& catalog)
{
    catalog.add(QStringLiteral("gs_yuding_frm"), [] { return new Tgs_yuding_frm; });
    catalog.add(QStringLiteral("kh_yuding_frm"), [] { return new Tkh_yuding_frm; });
    catalog.add(QStringLiteral("gsyd_xz_frm"), [] { return new Tgsyd_xz_frm; });
    catalog.add(QStringLiteral("khyd_xz_frm"), [] { return new Tkhyd_xz_frm; });
    catalog.add(QStringLiteral("gsyd_xg_frm"), [] { return new Tgsyd_xg_frm; });
    catalog.add(QStringLiteral("khyd_xg_frm"), [] { return new Tkhyd_xg_frm; });
    catalog.add(QStringLiteral("gsyd_ck_frm"), [] { return new Tgsyd_ck_frm; });
    catalog.add(QStringLiteral("khyd_ck_frm"), [] { return new Tkhyd_ck_frm; });
}
