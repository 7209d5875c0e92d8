#include "PosForms.h"
#include "xspos_frm.h"

#include "core/forms/FormCatalog.h"

void registerPosForms(FormCatalog& catalog)
{
    catalog.add(QStringLiteral("xs_xspos_frm"), [] { return new Txs_xspos_frm; });
}
