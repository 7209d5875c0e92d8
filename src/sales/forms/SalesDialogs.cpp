/*
 * Registers the three sales line dialogs under the names by which other forms open them, such as
 * "xs_xz_frm" in the sales desk's choose row.
 */
#include "SalesDialogs.h"

#include "lssj_frm.h"
#include "xiaoshouxg_frm.h"
#include "xs_xz_frm.h"
#include "framework/FormCatalog.h"

void registerSalesDialogs(FormCatalog& catalog)
{
    catalog.add<Txs_xz_frm>(QStringLiteral("xs_xz_frm"));
    catalog.add<Txiaoshouxg_frm>(QStringLiteral("xiaoshouxg_frm"));
    catalog.add<Tlssj_frm>(QStringLiteral("lssj_frm"));
}
