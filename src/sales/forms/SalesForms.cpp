/*
 * Registers the sales desk and describes it to the party and product pickers. The form itself is
 * not involved in the lookup: the pickers work from the edit names, columns and dialog name
 * declared here.
 */
#include "SalesForms.h"
#include "xs_xs_frm.h"

#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "masterdata/ProductCallers.h"

void registerSalesForms(FormCatalog& catalog)
{
    // The main window's "全款销售单" and "销售单" both open the sales desk.
    using namespace ProductCallers;
    using Footer = GridColumn::Footer;
    // "ck" appears in the warehouse pick, the set row and the choose row's stockEdit, so renaming
    // that edit means changing all three. The sfpf caption uses the same setting and fallback as
    // SaleFormParts::lineColumns, which keeps the picker's heading equal to the entry grid's. The
    // dialog name must match the one given in registerSalesDialogs.
    catalog.add<Txs_xs_frm>(QStringLiteral("xs_xs_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 6, .edit = "ck"})
        .declare(PartyPick{.picker = PartyPicker::Customer, .place = 1, .edit = "ghshang", .priceTier = true, .member = true})
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 2, .edit = "ywy"})
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 2, .edit = "gscc", .builtInAccount = true})
        .declare(ProductPick{
            .lines = LinesCaller{.place = 1,
                                 .columns = documentColumns() << captionColumn("sfpf", "xs", "name", "销售方式")
                                                              << fixedColumn("xjjf", "客户积分", Footer::Sum) << serialColumn()
                                                              << fixedColumn("zdyms", "描述"),
                                 .layoutSection = "xs_xs_frm_sp"},
            .drawsOwnLines = true,
            .set = SetRow{.place = 5, .rule = SetRule::ServiceOrInStock, .edit = "ck"},
            .choose = ChooseRow{.group = ChooseGroup::Head, .place = 5, .stockEdit = "ck", .dialog = "xs_xz_frm"}});
}
