#include "SalesLists.h"

#include "core/forms/FormCatalog.h"
#include "xs_ck_frm.h"
#include "xs_ckxx_frm.h"

void registerSalesLists(FormCatalog& catalog)
{
    catalog.add(QStringLiteral("xs_ck_frm"), [] { return new Txs_ck_frm; });
    catalog.add(QStringLiteral("xs_ckxx_frm"), [] { return new Txs_ckxx_frm; });
}
