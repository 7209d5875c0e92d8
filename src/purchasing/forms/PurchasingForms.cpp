/*
 * Registers the purchase form, its line dialogs and one further form in the form catalogue. The
 * purchase form alone carries declarations: four party picks, each tied to one of its edits, and
 * one product pick describing its lines, set row and choose row.
 */
#include "PurchasingForms.h"

#include "jinhuo_xs_frm.h"
#include "jinhuo_xz_frm.h"
#include "jinhuoxg_frm.h"
#include "lsjj_frm.h"
#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "masterdata/ProductCallers.h"

void registerPurchasingForms(FormCatalog& catalog)
{
    // The main window's "进货单" and "入库单" both open the purchase form.
    using namespace ProductCallers;
    // Bundles are excluded twice, by the NotBundle rule on the set row and by refuseBundle on the
    // choose row, so changing that policy means changing both. The service refusal text belongs to
    // the choose row.
    catalog.add<Tjinhuo_xs_frm>(QStringLiteral("jinhuo_xs_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 3, .edit = "ck"})
        .declare(PartyPick{.picker = PartyPicker::Supplier, .place = 1, .edit = "ghshang"})
        // The purchase form keeps its own hint setting.
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 1, .edit = "ywy", .showHint = false})
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 1, .edit = "gscc"})
        .declare(ProductPick{
            .lines = LinesCaller{.place = 4, .columns = documentColumns("jinjia") << serialColumn(), .layoutSection = "jinhuo_xs_frm_sp"},
            .showsAddDelete = true,
            .set = SetRow{.place = 2, .rule = SetRule::NotBundle},
            .choose = ChooseRow{.group = ChooseGroup::Head, .place = 2, .refuseBundle = true,
                                .serviceRefusal = "不能选择服务类型的商品", .dialog = "jinhuo_xz_frm"}});
    catalog.add<Tjinhuo_xz_frm>(QStringLiteral("jinhuo_xz_frm"));
    catalog.add<Tjinhuoxg_frm>(QStringLiteral("jinhuoxg_frm"));
    catalog.add<Tlsjj_frm>(QStringLiteral("lsjj_frm"));
}
