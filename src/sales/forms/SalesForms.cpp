#include "SalesForms.h"
#include "xs_xs_frm.h"

#include "core/forms/FormCatalog.h"

void registerSalesForms(FormCatalog& catalog)
{
    // The main window's "全款销售单" and "销售单" both open the sales desk.
    catalog.add<Txs_xs_frm>(QStringLiteral("xs_xs_frm"));
}
