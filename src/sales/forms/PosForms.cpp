/*
 * Registers the POS till in the form catalogue and declares which of its edits each party picker
 * fills; only the customer pick also asks for the price tier and the member details, and the edit
 * names must match those the form answers to.
 */
#include "PosForms.h"
#include "xspos_frm.h"

#include "framework/FormCatalog.h"
#include "core/PartyPick.h"

void registerPosForms(FormCatalog& catalog)
{
    catalog.add<Txs_xspos_frm>(QStringLiteral("xs_xspos_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 7, .edit = "ck"})
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 2, .edit = "ghshang", .priceTier = true, .member = true})
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 3, .edit = "ywy"})
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 3, .edit = "gscc"});
}
