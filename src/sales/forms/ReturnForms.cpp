#include "ReturnForms.h"

#include "khth_mxbz_frm.h"
#include "khth_xs_frm.h"
#include "khth_xz_frm.h"
#include "khthxg_frm.h"
#include "core/forms/FormCatalog.h"

void registerReturnForms(FormCatalog& catalog)
{
    catalog.add<Tkhth_xs_frm>(QStringLiteral("khth_xs_frm"));
    catalog.add<Tkhth_xz_frm>(QStringLiteral("khth_xz_frm"));
    catalog.add<Tkhthxg_frm>(QStringLiteral("khthxg_frm"));
    catalog.add<Tkhth_mxbz_frm>(QStringLiteral("khth_mxbz_frm"));
}
