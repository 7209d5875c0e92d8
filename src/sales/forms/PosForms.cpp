#include "PosForms.h"
#include "xspos_frm.h"

#include "core/forms/FormCatalog.h"

void registerPosForms(FormCatalog& catalog)
{
    catalog.add<Txs_xspos_frm>(QStringLiteral("xs_xspos_frm"));
}
