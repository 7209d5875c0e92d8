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
    catalog.add<Tgs_yuding_frm>(QStringLiteral("gs_yuding_frm"));
    catalog.add<Tkh_yuding_frm>(QStringLiteral("kh_yuding_frm"));
    catalog.add<Tgsyd_xz_frm>(QStringLiteral("gsyd_xz_frm"));
    catalog.add<Tkhyd_xz_frm>(QStringLiteral("khyd_xz_frm"));
    catalog.add<Tgsyd_xg_frm>(QStringLiteral("gsyd_xg_frm"));
    catalog.add<Tkhyd_xg_frm>(QStringLiteral("khyd_xg_frm"));
    catalog.add<Tgsyd_ck_frm>(QStringLiteral("gsyd_ck_frm"));
    catalog.add<Tkhyd_ck_frm>(QStringLiteral("khyd_ck_frm"));
}
