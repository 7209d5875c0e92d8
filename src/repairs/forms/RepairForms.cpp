#include "RepairForms.h"

#include "spwx_frm.h"
#include "spwx_qz_frm.h"
#include "spwx_xz_frm.h"
#include "wlsp_frm.h"
#include "wlspwx_frm.h"
#include "wxcx_ck_frm.h"
#include "wxcx_xx_frm.h"

#include "core/forms/FormCatalog.h"
#include "core/forms/zd_caozuo_frm.h"

void registerRepairForms(FormCatalog& catalog)
{
    catalog.add<Tspwx_frm>(QStringLiteral("spwx_frm"));
    catalog.add<Twlspwx_frm>(QStringLiteral("wlspwx_frm"));
    catalog.add<Tspwx_xz_frm>(QStringLiteral("spwx_xz_frm"));
    catalog.add<Twlspwx_xz_frm>(QStringLiteral("wlspwx_xz_frm"));
    catalog.add<Tspwx_xg_frm>(QStringLiteral("spwx_xg_frm"));
    catalog.add<Twlspwx_xg_frm>(QStringLiteral("wlspwx_xg_frm"));
    catalog.add<Tspwx_qz_frm>(QStringLiteral("spwx_qz_frm"));
    catalog.add<Twlspwx_qz_frm>(QStringLiteral("wlspwx_qz_frm"));
    catalog.add<Twlsp_frm>(QStringLiteral("wlsp_frm"));
    catalog.add(QStringLiteral("wlsp_zd_frm"), [] { return Twlsp_frm::newCaptionDialog(); });
    catalog.add<Twxcx_ck_frm>(QStringLiteral("wxcx_ck_frm"));
    catalog.add<Twxcx_xx_frm>(QStringLiteral("wxcx_xx_frm"));
    catalog.add<Twlspwx_xx_frm>(QStringLiteral("wlspwx_xx_frm"));
}
