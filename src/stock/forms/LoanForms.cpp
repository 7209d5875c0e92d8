/*
 * Enters the loan list, the outstanding summary, the three loan documents and their line dialogs
 * in the form catalog. Each document also declares which party pickers and product picks it
 * accepts, and into which edit a pick goes. The declarations follow the forms' own limits: what a
 * form fixes through its hand-over is not offered for picking here.
 */
#include "LoanForms.h"

#include "LoanEntryForms.h"
#include "LoanLineDialogs.h"
#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "masterdata/ProductCallers.h"
#include "khhh_jl_frm.h"
#include "khjh_ck_frm.h"

void registerLoanForms(FormCatalog& catalog)
{
    // The list (the main window's "借货列表") and the summary it opens.
    catalog.add<Tkhjh_ck_frm>(QStringLiteral("khjh_ck_frm"));
    catalog.add<Tkhhh_jl_frm>(QStringLiteral("khhh_jl_frm"));
    // The three documents with their line dialogs.
    using namespace ProductCallers;
    // loanColumns() here cannot be the function of that name in LoanEntryForms.cpp, which sits in
    // an unnamed namespace and is invisible to this file.
    catalog.add<Tkhjh_xs_frm>(QStringLiteral("khjh_xs_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 16, .edit = "ck"})
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 13, .edit = "ghshang"})
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 20, .edit = "ywy"})
        .declare(ProductPick{.lines = LinesCaller{.place = 8, .columns = loanColumns(), .layoutSection = "khjh_xs_frm_sp"},
                             .choose = ChooseRow{.group = ChooseGroup::Last, .place = 1, .refuseRepeat = true, .stockEdit = "ck",
                                                 .dialog = "khjh_xz_frm"}});
    catalog.add<Tkhjh_xz_frm>(QStringLiteral("khjh_xz_frm"));
    catalog.add<Tkhjh_xg_frm>(QStringLiteral("khjh_xg_frm"));
    // The set rule OnLoan refers to the customer edit "ghshang", where the lend's choice refers to
    // the warehouse edit "ck".
    catalog.add<Tkhhh_xs_frm>(QStringLiteral("khhh_xs_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 17, .edit = "ck"})
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 14, .edit = "ghshang"})
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 19, .edit = "ywy"})
        .declare(ProductPick{.lines = LinesCaller{.place = 9, .columns = loanColumns(), .layoutSection = "khhh_xs_frm_sp"},
                             .set = SetRow{.place = 12, .rule = SetRule::OnLoan, .edit = "ghshang"},
                             .choose = ChooseRow{.group = ChooseGroup::Last, .place = 2, .loanTest = true, .dialog = "khhh_xz_frm"}});
    catalog.add<Tkhhh_xg_frm>(QStringLiteral("khhh_xg_frm"));
    // Customer and warehouse are read-only on a conversion and its add() does nothing, so only
    // salesperson and account are declared, with no product pick.
    catalog.add<Tkhjh_xstj_frm>(QStringLiteral("khjh_xstj_frm"))
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 21, .edit = "ywy"})
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 13, .edit = "gscc"});
    catalog.add<Tkhjh_tjxg_frm>(QStringLiteral("khjh_tjxg_frm"));
}
