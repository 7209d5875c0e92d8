#include "ReturnForms.h"

#include "khth_mxbz_frm.h"
#include "khth_xs_frm.h"
#include "khth_xz_frm.h"
#include "khthxg_frm.h"
#include "core/forms/FormCatalog.h"

void registerReturnForms(FormCatalog& catalog)
{
    catalog.add(QStringLiteral("khth_xs_frm"), [] { return new Tkhth_xs_frm; });
    catalog.add(QStringLiteral("khth_xz_frm"), [] { return new Tkhth_xz_frm; });
    catalog.add(QStringLiteral("khthxg_frm"), [] { return new Tkhthxg_frm; });
    catalog.add(QStringLiteral("khth_mxbz_frm"), [] { return new Tkhth_mxbz_frm; });
}
