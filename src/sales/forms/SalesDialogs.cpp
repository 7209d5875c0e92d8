#include "SalesDialogs.h"

#include "lssj_frm.h"
#include "xiaoshouxg_frm.h"
#include "xs_xz_frm.h"
#include "core/forms/FormCatalog.h"

void registerSalesDialogs(FormCatalog& catalog)
{
    catalog.add(QStringLiteral("xs_xz_frm"), [] { return new Txs_xz_frm; });
    catalog.add(QStringLiteral("xiaoshouxg_frm"), [] { return new Txiaoshouxg_frm; });
    catalog.add(QStringLiteral("lssj_frm"), [] { return new Tlssj_frm; });
}
