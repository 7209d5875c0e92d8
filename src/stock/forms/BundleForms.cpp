/*
 * Enters the bundle and split forms in the form catalog and supplies the grid layout and grid rows
 * for bundle components. columns() and row() work as a pair: the first names the fields, the
 * second reads a product from table sp and returns a map keyed by those same names. Registration
 * ties each form to the shared pickers through declarations that refer to forms, dialogs and edits
 * by string, so a renamed object name has to be changed here as well.
 */
#include "BundleForms.h"

#include "cfsp_pt_frm.h"
#include "cfsp_tj_frm.h"
#include "kbcaifen_frm.h"
#include "kbsp_frm.h"
#include "kbsp_xz_frm.h"
#include "kbspxglsj.h"
#include "kbzengjia_frm.h"

#include "core/FieldCaptions.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/FormCatalog.h"
#include "core/PartyPick.h"
#include "masterdata/ProductCallers.h"
#include "framework/GridList.h"
#include "masterdata/forms/ProductTasks.h"
#include "stock/BundleService.h"

#include <QSqlQuery>

namespace BundleGrid {
// The field names are the keys row() fills, so a column renamed on one side only would lose its
// values. Five titles go through the caption lookup; the code, quantity and bundle titles are
// fixed text.
GridColumns columns()
{
    const QString sp = QStringLiteral("sp");
    auto caption = [&](const char* key, const char* builtIn) {
        return FieldCaptions::caption(sp, QString::fromLatin1(key), QString::fromUtf8(builtIn));
    };
    GridColumns c;
    c << GridColumn(QStringLiteral("spmingcheng"), caption("mingcheng", "商品名称"), 140).text(QStringLiteral("合计：")).align(Qt::AlignCenter)
      << GridColumn(QStringLiteral("spbianhao"), QStringLiteral("商品编号"), 110).count().align(Qt::AlignCenter)
      << GridColumn(QStringLiteral("spxinghao"), caption("xinghao", "商品型号"))
      << GridColumn(QStringLiteral("spguige"), caption("guige", "商品规格"))
      << GridColumn(QStringLiteral("spyanse"), caption("yanse", "商品颜色"))
      << GridColumn(QStringLiteral("spshuliang"), QStringLiteral("数量"), 70, GridColumn::Format::Number).sum().align(Qt::AlignCenter)
      << GridColumn(QStringLiteral("spmiaoshu"), caption("miaoshu", "商品描述"), 140)
      << GridColumn(QStringLiteral("sp"), QStringLiteral("打包商品"), 110);
    return c;
}

// The three values known from the arguments go in first, so a component whose code has no record
// in sp still gives a row with code, quantity and bundle; only its five descriptive fields are
// then absent.
QVariantMap row(const QString& bundle, const QString& product, double units)
{
    QVariantMap r{{QStringLiteral("spbianhao"), product}, {QStringLiteral("spshuliang"), units}, {QStringLiteral("sp"), bundle}};
    // The values are read by position below, so the order of the selected fields must stay in step
    // with value(0) to value(4).
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT mingcheng, xinghao, guige, yanse, miaoshu FROM sp WHERE bianhao = ?"),
                             {product});
    if (q.next()) {
        r[QStringLiteral("spmingcheng")] = q.value(0);
        r[QStringLiteral("spxinghao")] = q.value(1);
        r[QStringLiteral("spguige")] = q.value(2);
        r[QStringLiteral("spyanse")] = q.value(3);
        r[QStringLiteral("spmiaoshu")] = q.value(4);
    }
    return r;
}
}

void registerBundleForms(FormCatalog& catalog)
{
    using namespace ProductCallers;
    // Both start hooks receive a plain QWidget and do nothing if it is not a Tkbsp_frm. A
    // definition needs the whole hand-over, a view only the product code.
    catalog.add<Tkbsp_frm>(QStringLiteral("kbsp_frm"))
        // The product dialogs hand over a new bundle for its definition and show a stored one.
        .declare(ProductListTask{.task = ProductTask::DefineBundle, .start = [](QWidget* w, const ProductHandOver& p) {
            if (auto* f = qobject_cast<Tkbsp_frm*>(w))
                f->startDefinition(p);
        }})
        .declare(ProductListTask{.task = ProductTask::ViewBundle, .start = [](QWidget* w, const ProductHandOver& p) {
            if (auto* f = qobject_cast<Tkbsp_frm*>(w))
                f->startView(p.productCode);
        }})
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 1, .edit = "ck"})
        .declare(ProductPick{.hidesLowerGrid = true,
                             .hidesGridOnShow = true,
                             .set = SetRow{.place = 1, .rule = SetRule::StockedNotBundleKind, .edit = "ck", .needsAddingComponents = true},
                             .choose = ChooseRow{.group = ChooseGroup::Head, .place = 1, .needsAddingComponents = true,
                                                 .refuseBundle = true, .dialog = "kbsp_xz_frm"}});
    catalog.add<Tkbsp_xz_frm>(QStringLiteral("kbsp_xz_frm"));
    catalog.add<TForm1>(QStringLiteral("Form1"));
    // Split and assembly take bundles only, and their product choice goes to the edit "spbh".
    // Place numbers are counted per kind of declaration: here 4 is the warehouse place and 3 the
    // place for both set and choose.
    catalog.add<Tkbcaifen_frm>(QStringLiteral("kbcaifen_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 4, .edit = "ck"})
        .declare(ProductPick{.hidesLowerGrid = true,
                             .set = SetRow{.place = 3, .rule = SetRule::BundleOnly},
                             .choose = ChooseRow{.group = ChooseGroup::Head, .place = 3, .productEdit = "spbh"}});
    catalog.add<Tkbzengjia_frm>(QStringLiteral("kbzengjia_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 5, .edit = "ck"})
        .declare(ProductPick{.hidesLowerGrid = true,
                             .set = SetRow{.place = 4, .rule = SetRule::BundleOnly},
                             .choose = ChooseRow{.group = ChooseGroup::Head, .place = 4, .productEdit = "spbh"}});
    // The ordinary split is set up the other way round from the two forms above: its rule is
    // UnsplitInStock instead of BundleOnly, and that rule refers to the warehouse edit "ck".
    catalog.add<Tcfsp_pt_frm>(QStringLiteral("cfsp_pt_frm"))
        .declare(PartyPick{.picker = PartyPicker::Warehouse, .place = 2, .edit = "ck"})
        .declare(ProductPick{.hidesLowerGrid = true,
                             .set = SetRow{.place = 9, .rule = SetRule::UnsplitInStock, .edit = "ck"},
                             .choose = ChooseRow{.group = ChooseGroup::Last, .place = 3, .splitChecks = true, .productEdit = "spbh"}});
    catalog.add<Tcfsp_tj_frm>(QStringLiteral("cfsp_tj_frm"));
}
