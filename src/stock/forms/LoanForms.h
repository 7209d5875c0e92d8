#pragma once
#include "stock/LoanQueries.h"

class FormCatalog;

// The loan forms: the list "khjh_ck_frm" (the main window's "借货列表"), the lend form
// "khjh_xs_frm" with its line dialogs "khjh_xz_frm" / "khjh_xg_frm", the give-back "khhh_xs_frm"
// with "khhh_xg_frm", the conversion "khjh_xstj_frm" with "khjh_tjxg_frm" and the outstanding
// summary "khhh_jl_frm".
void registerLoanForms(FormCatalog& catalog);

// A form the loan list hands lend rows over to (the give-back, the conversion), before it is shown.
class LoanHandOverTarget {
public:
    virtual ~LoanHandOverTarget() = default;
    virtual void takeHandOver(const LoanQueries::HandOver& handOver) = 0;
};
