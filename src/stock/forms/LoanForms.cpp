#include "LoanForms.h"

#include "LoanEntryForms.h"
#include "LoanLineDialogs.h"
#include "core/forms/FormCatalog.h"
#include "khhh_jl_frm.h"
#include "khjh_ck_frm.h"

void registerLoanForms(FormCatalog& catalog)
{
    // The list (the main window's "借货列表") and the summary it opens.
    catalog.add<Tkhjh_ck_frm>(QStringLiteral("khjh_ck_frm"));
    catalog.add<Tkhhh_jl_frm>(QStringLiteral("khhh_jl_frm"));
    // The three documents with their line dialogs.
    catalog.add<Tkhjh_xs_frm>(QStringLiteral("khjh_xs_frm"));
    catalog.add<Tkhjh_xz_frm>(QStringLiteral("khjh_xz_frm"));
    catalog.add<Tkhjh_xg_frm>(QStringLiteral("khjh_xg_frm"));
    catalog.add<Tkhhh_xs_frm>(QStringLiteral("khhh_xs_frm"));
    catalog.add<Tkhhh_xg_frm>(QStringLiteral("khhh_xg_frm"));
    catalog.add<Tkhjh_xstj_frm>(QStringLiteral("khjh_xstj_frm"));
    catalog.add<Tkhjh_tjxg_frm>(QStringLiteral("khjh_tjxg_frm"));
}
