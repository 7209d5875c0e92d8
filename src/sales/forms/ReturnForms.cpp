/*
 * Registers the customer return form, its three dialogs and what the pickers need to know about
 * the form. The declarations are chained onto the catalogue entry, so the party and product
 * pickers find the target edits, columns and dialog as data.
 */
#include "ReturnForms.h"

#include "khth_mxbz_frm.h"
#include "khth_xs_frm.h"
#include "khth_xz_frm.h"
#include "khthxg_frm.h"
#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "masterdata/ProductCallers.h"

void registerReturnForms(FormCatalog& catalog)
{
    using namespace ProductCallers;
    using Footer = GridColumn::Footer;
    // The customer pick takes the price tier but, unlike the sales desk's, does not set the member
    // flag. "ck" names the warehouse edit both in its pick and in the set row, so a rename must
    // change both. The choose row carries its own refusal text for service products.
    catalog.add<Tkhth_xs_frm>(QStringLiteral("khth_xs_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 9, .edit = "ck"})
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 3, .edit = "ghshang", .priceTier = true})
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 5, .edit = "ywy"})
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 5, .edit = "gscc"})
        .declare(ProductPick{
            .lines = LinesCaller{.place = 2,
                                 .columns = documentColumns() << fixedColumn("xjjf", "减去的积分", Footer::Sum) << serialColumn()
                                                              << fixedColumn("zdyms", "描述"),
                                 .layoutSection = "khth_xs_frm_sp"},
            .set = SetRow{.place = 7, .rule = SetRule::StockRow, .edit = "ck"},
            .choose = ChooseRow{.group = ChooseGroup::Head, .place = 7, .serviceRefusal = "服务类型的商品不能退货",
                                .dialog = "khth_xz_frm"}});
    // The choose row above opens this dialog by its name, so the two strings must stay equal.
    catalog.add<Tkhth_xz_frm>(QStringLiteral("khth_xz_frm"));
    catalog.add<Tkhthxg_frm>(QStringLiteral("khthxg_frm"));
    catalog.add<Tkhth_mxbz_frm>(QStringLiteral("khth_mxbz_frm"));
}
