/*
 * Registers the forms for supplier orders and customer reservations in the form catalogue under
 * string keys. Entry forms and lists also declare which party pickers may write into which of
 * their edits, and the entry forms add how products reach their lines. The four line dialogs are
 * registered by key alone.
 */
#include "OrderForms.h"

#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "masterdata/ProductCallers.h"
#include "gs_yuding_frm.h"
#include "gsyd_ck_frm.h"
#include "gsyd_xg_frm.h"
#include "gsyd_xz_frm.h"
#include "kh_yuding_frm.h"
#include "khyd_ck_frm.h"
#include "khyd_xg_frm.h"
#include "khyd_xz_frm.h"

void registerOrderForms(FormCatalog& catalog)
{
    using namespace ProductCallers;
    // Both entry forms share this set, so a column added here shows up in purchase orders and
    // reservations alike.
    const auto orderColumns = documentColumns() << fixedColumn("sdsl", "实到数量");
    // The dialog key gsyd_xz_frm is registered again below as a form of its own; a rename has to
    // change both strings.
    catalog.add<Tgs_yuding_frm>(QStringLiteral("gs_yuding_frm"))
        .declare(PartyPick{.picker = PartyPicker::Supplier, .place = 5, .edit = "ghshang"})
        .declare(ProductPick{.lines = LinesCaller{.place = 6, .columns = orderColumns, .layoutSection = "gs_yuding_frm_sp"},
                             .choose = ChooseRow{.group = ChooseGroup::Tail, .place = 2, .dialog = "gsyd_xz_frm"}});
    catalog.add<Tkh_yuding_frm>(QStringLiteral("kh_yuding_frm"))
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 6, .edit = "ghshang", .priceTier = true})
        .declare(ProductPick{.lines = LinesCaller{.place = 7, .columns = orderColumns, .layoutSection = "kh_yuding_frm_sp"},
                             .choose = ChooseRow{.group = ChooseGroup::Tail, .place = 1, .dialog = "khyd_xz_frm"}});
    catalog.add<Tgsyd_xz_frm>(QStringLiteral("gsyd_xz_frm"));
    catalog.add<Tkhyd_xz_frm>(QStringLiteral("khyd_xz_frm"));
    catalog.add<Tgsyd_xg_frm>(QStringLiteral("gsyd_xg_frm"));
    catalog.add<Tkhyd_xg_frm>(QStringLiteral("khyd_xg_frm"));
    // The edit names ck and ghshang are the strings TOrderList::setParty and partyCode compare
    // with; under another spelling a picked party would be dropped.
    catalog.add<Tgsyd_ck_frm>(QStringLiteral("gsyd_ck_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 15, .edit = "ck"})
        .declare(PartyPick{.picker = PartyPicker::Supplier, .place = 6, .edit = "ghshang"});
    catalog.add<Tkhyd_ck_frm>(QStringLiteral("khyd_ck_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 14, .edit = "ck"})
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 7, .edit = "ghshang"});
}
