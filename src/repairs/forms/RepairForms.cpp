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
    catalog.add(QStringLiteral("spwx_frm"), [] { return new Tspwx_frm; });
    catalog.add(QStringLiteral("wlspwx_frm"), [] { return new Twlspwx_frm; });
    catalog.add(QStringLiteral("spwx_xz_frm"), [] { return new Tspwx_xz_frm; });
    catalog.add(QStringLiteral("wlspwx_xz_frm"), [] { return new Twlspwx_xz_frm; });
    catalog.add(QStringLiteral("spwx_xg_frm"), [] { return new Tspwx_xg_frm; });
    catalog.add(QStringLiteral("wlspwx_xg_frm"), [] { return new Twlspwx_xg_frm; });
    catalog.add(QStringLiteral("spwx_qz_frm"), [] { return new Tspwx_qz_frm; });
    catalog.add(QStringLiteral("wlspwx_qz_frm"), [] { return new Twlspwx_qz_frm; });
    catalog.add(QStringLiteral("wlsp_frm"), [] { return new Twlsp_frm; });
    catalog.add(QStringLiteral("wlsp_zd_frm"), [] { return Twlsp_frm::newCaptionDialog(); });
    catalog.add(QStringLiteral("wxcx_ck_frm"), [] { return new Twxcx_ck_frm; });
    catalog.add(QStringLiteral("wxcx_xx_frm"), [] { return new Twxcx_xx_frm; });
    catalog.add(QStringLiteral("wlspwx_xx_frm"), [] { return new Twlspwx_xx_frm; });
}
