/*
 * Registers the supplier-return forms in the form catalogue: the entry form with its party and
 * product picks, two line dialogs, the list with a supplier filter, and the detail view. The
 * view's drill-down declares the journal source "gsth", where the purchase view has "jh".
 */
#include "SupplierReturnForms.h"

#include "gsth_ck_frm.h"
#include "gsth_xs_frm.h"
#include "gsth_xx_frm.h"
#include "gsth_xz_frm.h"
#include "gsthxg_frm.h"
#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "finance/FinanceQueries.h"
#include "masterdata/ProductCallers.h"

void registerSupplierReturnForms(FormCatalog& catalog)
{
    using namespace ProductCallers;
    // The set row's StockRow rule names the edit ck, the same one the warehouse pick writes, so
    // the two strings must change together. Unlike the purchase form, the choose row here does not
    // set refuseBundle.
    catalog.add<Tgsth_xs_frm>(QStringLiteral("gsth_xs_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 8, .edit = "ck"})
        .declare(PartyPick{.picker = PartyPicker::Supplier, .place = 2, .edit = "ghshang"})
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 4, .edit = "ywy"})
        .declare(PartyPick{.picker = PartyPicker::Account, .place = 4, .edit = "gscc"})
        .declare(ProductPick{
            .lines = LinesCaller{.place = 3, .columns = documentColumns() << serialColumn(), .layoutSection = "gsth_xs_frm_sp"},
            .set = SetRow{.place = 6, .rule = SetRule::StockRow, .edit = "ck"},
            .choose = ChooseRow{.group = ChooseGroup::Head, .place = 6, .serviceRefusal = "服务类型的商品不能退货",
                                .dialog = "gsth_xz_frm"}});
    catalog.add<Tgsth_xz_frm>(QStringLiteral("gsth_xz_frm"));
    catalog.add<Tgsthxg_frm>(QStringLiteral("gsthxg_frm"));
    catalog.add<Tgsth_ck_frm>(QStringLiteral("gsth_ck_frm"))
        .declare(PartyPick{.picker = PartyPicker::Supplier, .place = 4, .edit = "ghshang"});
    catalog.add<Tgsth_xx_frm>(QStringLiteral("gsth_xx_frm"))
        .declare(FinanceQueries::DrillDown{.journalSource = "gsth", .ledgerWord = "公司退货"});
}
