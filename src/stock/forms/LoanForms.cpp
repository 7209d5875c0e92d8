#include "LoanForms.h"

#include "LoanEntryForms.h"
#include "LoanLineDialogs.h"
#include "core/forms/FormCatalog.h"
#include "khhh_jl_frm.h"
#include "khjh_ck_frm.h"

void registerLoanForms(FormCatalog& catalog)
{
    // The list (the main window's "借货列表") and the summary it opens.
    catalog.add(QStringLiteral("khjh_ck_frm"), [] { return new Tkhjh_ck_frm; });
    catalog.add(QStringLiteral("khhh_jl_frm"), [] { return new Tkhhh_jl_frm; });
    // The three documents with their line dialogs.
    catalog.add(QStringLiteral("khjh_xs_frm"), [] { return new Tkhjh_xs_frm; });
    catalog.add(QStringLiteral("khjh_xz_frm"), [] { return new Tkhjh_xz_frm; });
    catalog.add(QStringLiteral("khjh_xg_frm"), [] { return new Tkhjh_xg_frm; });
    catalog.add(QStringLiteral("khhh_xs_frm"), [] { return new Tkhhh_xs_frm; });
    catalog.add(QStringLiteral("khhh_xg_frm"), [] { return new Tkhhh_xg_frm; });
    catalog.add(QStringLiteral("khjh_xstj_frm"), [] { return new Tkhjh_xstj_frm; });
    catalog.add(QStringLiteral("khjh_tjxg_frm"), [] { return new Tkhjh_tjxg_frm; });
}
