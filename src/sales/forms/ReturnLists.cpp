#include "ReturnLists.h"

#include "core/forms/FormCatalog.h"
#include "khth_ck_frm.h"
#include "khth_xx_frm.h"

void registerReturnLists(FormCatalog& catalog)
{
    catalog.add<Tkhth_ck_frm>(QStringLiteral("khth_ck_frm"));
    catalog.add<Tkhth_xx_frm>(QStringLiteral("khth_xx_frm"));
}
