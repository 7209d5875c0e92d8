/*
 * Ties each stock form's name to the class built for it, so that other code can reach a form by
 * its string alone. Two entries carry more than a class: the opening-stock form declares how a
 * product list starts it, and the transfer form declares which pickers feed it and which edits
 * receive the choice. The entries also refer to each other by name, as the transfer form's product
 * pick names the line dialog that is registered after it.
 */
#include "StockForms.h"

#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "masterdata/ProductCallers.h"
#include "diaoboxg_frm.h"
#include "diaoboz_ck_frm.h"
#include "diaoboz_frm.h"
#include "diaoboz_xx_frm.h"
#include "kc_detail_frm.h"
#include "kc_frm.h"
#include "kc_spch_frm.h"
#include "kcpandian_frm.h"
#include "kcpd_frm.h"
#include "masterdata/forms/ProductTasks.h"
#include "sp_chushikc_frm.h"
#include "spch_ck_frm.h"
#include "spch_xg.h"
#include "warning_frm.h"

void registerStockForms(FormCatalog& catalog)
{
    // The stock view with its unit-serial list and detail dialog, the serial trace and the serial edit.
    catalog.add<Tkc_frm>(QStringLiteral("kc_frm"));
    catalog.add<Tkc_spch_frm>(QStringLiteral("kc_spch_frm"));
    catalog.add<Tkc_detail_frm>(QStringLiteral("kc_detail_frm"));
    catalog.add<Tspch_ck_frm>(QStringLiteral("spch_ck_frm"));
    catalog.add<Tspch_xg>(QStringLiteral("spch_xg"));
    // Opening stock, stocktake with its detail list, the stock alarm.
    catalog.add<Tsp_chushikc_frm>(QStringLiteral("sp_chushikc_frm"))
        .declare(ProductListTask{.task = ProductTask::OpeningStock, .start = [](QWidget* w, const ProductHandOver& p) {
            // The hand-over arrives with a plain QWidget that is already built, so the cast picks
            // out the form's own type and another widget is left untouched. ProductCode is
            // therefore not yet set while the form's constructor runs.
            if (auto* f = qobject_cast<Tsp_chushikc_frm*>(w))
                f->ProductCode = p.productCode;
        }});
    catalog.add<Tkcpandian_frm>(QStringLiteral("kcpandian_frm"));
    catalog.add<Tkcpd_frm>(QStringLiteral("kcpd_frm"));
    catalog.add<Twarning_frm>(QStringLiteral("warning_frm"));
    // Transfers: the form with its line dialog, the list and the view.
    using namespace ProductCallers;
    using Footer = GridColumn::Footer;
    // The set row and the choose row both name ck0, so the stock of the source warehouse counts
    // for a transfer, not that of ck1. With warehouse A in ck0, picking A under mode 1 shows
    // sameRefusal, while picking B fills ck1.
    catalog.add<Tdiaoboz_frm>(QStringLiteral("diaoboz_frm"))
        // The side being chosen (pickerMode) takes the warehouse; the target refuses the source.
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 10, .edit = "ck0", .mode = 0})
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 11, .edit = "ck1", .mode = 1, .notSameAs = "ck0",
                           .sameRefusal = "调出仓库 和调入仓库不能是同一个仓库"})
        .declare(PartyPick{.picker = PartyPicker::Salesperson, .place = 8, .edit = "ywy"})
        .declare(ProductPick{
            .lines = LinesCaller{.place = 5,
                                 .columns = {captionColumn("spmingcheng", "sp", "mingcheng", "商品名称"),
                                             fixedColumn("shuliang", "调拨数量", Footer::Sum),
                                             captionColumn("spguige", "sp", "guige", "商品规格"),
                                             captionColumn("spxinghao", "sp", "xinghao", "商品型号"),
                                             captionColumn("spyanse", "sp", "yanse", "商品颜色"),
                                             captionColumn("spjinjia", "sp", "jinjia", "商品进价"),
                                             captionColumn("splsjia", "sp", "lsjia", "商品零售价"),
                                             captionColumn("sppfjia", "sp", "pfjia", "商品批发价")},
                                 .layoutSection = "diaoboz_xs_frm_sp"},
            .set = SetRow{.place = 8, .rule = SetRule::StockRow, .edit = "ck0"},
            .choose = ChooseRow{.group = ChooseGroup::Head, .place = 8, .serviceRefusal = "服务类型的商品不能调拨",
                                .stockEdit = "ck0", .dialog = "diaoboxg_frm"}});
    // The dialog looks up its transfer form under the name diaoboz_frm, and the product pick names
    // this dialog in turn, so renaming either form means changing both places.
    catalog.add<Tdiaoboxg_frm>(QStringLiteral("diaoboxg_frm"));
    catalog.add<Tdiaoboz_ck_frm>(QStringLiteral("diaoboz_ck_frm"));
    catalog.add<Tdiaoboz_xx_frm>(QStringLiteral("diaoboz_xx_frm"));
}
