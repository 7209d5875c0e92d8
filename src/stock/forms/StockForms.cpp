#include "StockForms.h"

#include "core/forms/FormCatalog.h"
#include "kc_detail_frm.h"
#include "kc_frm.h"
#include "kc_spch_frm.h"
#include "spch_ck_frm.h"
#include "spch_xg.h"

void registerStockForms(FormCatalog& catalog)
{
    catalog.add(QStringLiteral("kc_frm"), [] { return new Tkc_frm; });
    catalog.add(QStringLiteral("kc_spch_frm"), [] { return new Tkc_spch_frm; });
    catalog.add(QStringLiteral("kc_detail_frm"), [] { return new Tkc_detail_frm; });
    catalog.add(QStringLiteral("spch_ck_frm"), [] { return new Tspch_ck_frm; });
    catalog.add(QStringLiteral("spch_xg"), [] { return new Tspch_xg; });
}
