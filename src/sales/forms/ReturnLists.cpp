#include "ReturnLists.h"

#include "core/forms/FormCatalog.h"
#include "khth_ck_frm.h"
#include "khth_xx_frm.h"

void registerReturnLists(FormCatalog& catalog)
{
    catalog.add(QStringLiteral("khth_ck_frm"), [] { return new Tkhth_ck_frm; });
    catalog.add(QStringLiteral("khth_xx_frm"), [] { return new Tkhth_xx_frm; });
}
