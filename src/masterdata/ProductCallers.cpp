#include "ProductCallers.h"

#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>

ProductPickerCaller* PickerCallers::caller(const QString& form) const
{
    if (!open.contains(form) || !find)
        return nullptr;
    return find(form);
}

PickerCallers PickerCallers::fromRegistry()
{
    PickerCallers c;
    c.open = FormRegistry::openNames();
    c.find = [](const QString& form) { return dynamic_cast<ProductPickerCaller*>(FormRegistry::find(form)); };
    return c;
}

namespace ProductCallers {
namespace {
using Footer = GridColumn::Footer;

LineColumn fixed(const char* field, const char* title, Footer footer = Footer::None)
{
    LineColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.footer = footer;
    return c;
}
LineColumn caption(const char* field, const char* section, const char* key, const char* def)
{
    LineColumn c = fixed(field, def);
    c.captionSection = QString::fromLatin1(section);
    c.captionKey = QString::fromLatin1(key);
    return c;
}
LineColumn total(LineColumn c)
{
    c.footer = Footer::Text;
    c.footerText = QStringLiteral("合计：");
    return c;
}

// The first eight columns of the document lines.
QList<LineColumn> documentColumns(const char* priceField = "danjia")
{
    return {total(caption("spmingcheng", "sp", "mingcheng", "商品名称")),
            caption("spguige", "sp", "guige", "商品规格"),
            caption("spxinghao", "sp", "xinghao", "商品型号"),
            caption("spyanse", "sp", "yanse", "商品颜色"),
            fixed(priceField, "单价"),
            fixed("zhekou", "折扣"),
            fixed("shuliang", "数量", Footer::Sum),
            fixed("xjjine", "小计金额", Footer::Sum)};
}
QList<LineColumn> loanColumns()
{
    return {total(caption("spmc", "sp", "mingcheng", "商品名称")), caption("spguige", "sp", "guige", "商品规格"),
            caption("spxinghao", "sp", "xinghao", "商品型号"), caption("spdanwei", "sp", "danwei", "单位"),
            fixed("shuliang", "数量", Footer::Sum)};
}
LineColumn serials() { return caption("ch1", "chother", "ch1", "串号"); }

LinesCaller linesCaller(const char* form, QList<LineColumn> columns, const char* section)
{
    return LinesCaller{QString::fromLatin1(form), std::move(columns), QString::fromLatin1(section)};
}

bool isService(const QString& sfjkc) { return sfjkc == QStringLiteral("否"); }

struct Product {
    QString code;
    QString name;
    QString sfkb;
    QString sfjkc;
    QString cfptsp;
};

std::optional<Product> loadProduct(const QString& code)
{
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, mingcheng, sfkb, sfjkc, cfptsp FROM sp WHERE bianhao = ?"), {code});
    if (!q.next())
        return std::nullopt;
    return Product{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toString()};
}

bool ask(const QString& text) { return Prompt::confirm(text, QStringLiteral("提示框")); }

// The stock row test: without a row of the product in the caller's warehouse the user decides.
bool stockRowPasses(const ProductPickerCaller* caller, const QString& edit, const QString& product)
{
    const QString warehouse = caller ? caller->pickerEditCode(edit) : QString();
    if (Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM kc WHERE spbianhao = ? AND ckbianhao = ?"), {product, warehouse}))
        return true;
    return ask((caller ? caller->pickerEditText(edit) : QString()) + QStringLiteral("无此商品是否继续添加?"));
}

// The loan test of the give-back: the customer should hold the product on loan.
bool loanPasses(const ProductPickerCaller* caller, const QString& product)
{
    const QString edit = QStringLiteral("ghshang");
    const QString customer = caller ? caller->pickerEditCode(edit) : QString();
    if (Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM jiehuo WHERE khbianhao = ? AND shuliang <> 0 AND spbianhao = ?"),
                    {customer, product}))
        return true;
    return ask((caller ? caller->pickerEditText(edit) : QString()) + QStringLiteral("无借出此商品是否继续添加?"));
}

ChooseRow row(const char* form, const char* dialog)
{
    ChooseRow r;
    r.form = QString::fromLatin1(form);
    r.dialog = QString::fromLatin1(dialog);
    return r;
}
ChooseRow writer(const char* form)
{
    ChooseRow r;
    r.form = QString::fromLatin1(form);
    r.productEdit = QStringLiteral("spbh");
    return r;
}

const QList<ChooseRow>& chooseHead()
{
    static const QList<ChooseRow> t = [] {
        ChooseRow bundle = row("kbsp_frm", "kbsp_xz_frm");
        bundle.needsAddingComponents = true;
        bundle.refuseBundle = true;
        ChooseRow purchase = row("jinhuo_xs_frm", "jinhuo_xz_frm");
        purchase.refuseBundle = true;
        purchase.serviceRefusal = QStringLiteral("不能选择服务类型的商品");
        ChooseRow sale = row("xs_xs_frm", "xs_xz_frm");
        sale.stockEdit = QStringLiteral("ck");
        ChooseRow supplierReturn = row("gsth_xs_frm", "gsth_xz_frm");
        supplierReturn.serviceRefusal = QStringLiteral("服务类型的商品不能退货");
        ChooseRow customerReturn = row("khth_xs_frm", "khth_xz_frm");
        customerReturn.serviceRefusal = QStringLiteral("服务类型的商品不能退货");
        ChooseRow transfer = row("diaoboz_frm", "diaoboxg_frm");
        transfer.serviceRefusal = QStringLiteral("服务类型的商品不能调拨");
        transfer.stockEdit = QStringLiteral("ck0");
        return QList<ChooseRow>{bundle, purchase, writer("kbcaifen_frm"), writer("kbzengjia_frm"), sale,
                                supplierReturn, customerReturn, transfer};
    }();
    return t;
}

const QList<ChooseRow>& chooseTail()
{
    static const QList<ChooseRow> t = [] {
        ChooseRow repair = row("spwx_frm", "spwx_xz_frm");
        repair.stockEdit = QStringLiteral("ck");
        ChooseRow outside = row("wlspwx_frm", "wlspwx_xz_frm");
        outside.stockEdit = QStringLiteral("ck");
        return QList<ChooseRow>{row("kh_yuding_frm", "khyd_xz_frm"), row("gs_yuding_frm", "gsyd_xz_frm"), repair, outside};
    }();
    return t;
}

// After the tail: the first open of these.
const QList<ChooseRow>& chooseLast()
{
    static const QList<ChooseRow> t = [] {
        ChooseRow lend = row("khjh_xs_frm", "khjh_xz_frm");
        lend.refuseRepeat = true;
        lend.stockEdit = QStringLiteral("ck");
        ChooseRow giveBack = row("khhh_xs_frm", "khhh_xz_frm");
        giveBack.loanTest = true;
        ChooseRow split = writer("cfsp_pt_frm");
        split.splitChecks = true;
        return QList<ChooseRow>{lend, giveBack, split};
    }();
    return t;
}

bool applies(const ChooseRow& r, const PickerCallers& callers)
{
    if (!callers.open.contains(r.form))
        return false;
    if (!r.needsAddingComponents)
        return true;
    const ProductPickerCaller* c = callers.caller(r.form);
    return c && c->addingComponents() == 1;
}

// One row against the product; false when a refusal or a No ends the double-click.
bool runRow(const ChooseRow& r, const PickerCallers& callers, const Product& p, const ChooseEffects& effects)
{
    ProductPickerCaller* c = callers.caller(r.form);
    if (r.refuseBundle && p.sfkb == QStringLiteral("是")) {
        Prompt::show(QStringLiteral("不能选择是捆绑商品的类型"));
        return false;
    }
    if (!r.serviceRefusal.isEmpty() && isService(p.sfjkc)) {
        Prompt::show(r.serviceRefusal);
        return false;
    }
    if (r.refuseRepeat && c && c->hasLineOf(p.code, Qt::CaseInsensitive)) {
        Prompt::show(QStringLiteral("已经添加过商品不能继续添加，请修改数量。"));
        return false;
    }
    if (!r.stockEdit.isEmpty() && !stockRowPasses(c, r.stockEdit, p.code))
        return false;
    if (r.loanTest && !loanPasses(c, p.code))
        return false;
    if (r.splitChecks) {
        if (p.cfptsp == QStringLiteral("是")) {
            Prompt::show(QStringLiteral("不能选择已经拆分过的商品"));
            return false;
        }
        const bool splitBefore = Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM cfptsp WHERE spbianhao = ?"), {p.code});
        if (!splitBefore && (!c || c->pickerEditText(QStringLiteral("mxsl")).trimmed().isEmpty())) {
            if (c)
                c->setPickedProduct(r.productEdit, QString(), QString());
            Prompt::show(QStringLiteral("请填写拆分的明细数量"));
            return false;
        }
    }
    if (!r.dialog.isEmpty()) {
        if (effects.openDialog)
            effects.openDialog(r.dialog);
    } else if (!r.productEdit.isEmpty()) {
        if (c)
            c->setPickedProduct(r.productEdit, p.code, p.name);
        if (effects.closePicker)
            effects.closePicker();
    }
    return true;
}
}

const QList<LinesCaller>& setUpTable()
{
    static const QList<LinesCaller> t = [] {
        QList<LinesCaller> out;
        QList<LineColumn> sale = documentColumns();
        sale << caption("sfpf", "xs", "name", "销售方式") << fixed("xjjf", "客户积分", Footer::Sum) << serials()
             << fixed("zdyms", "描述");
        QList<LineColumn> customerReturn = documentColumns();
        customerReturn << fixed("xjjf", "减去的积分", Footer::Sum) << serials() << fixed("zdyms", "描述");
        QList<LineColumn> supplierReturn = documentColumns();
        supplierReturn << serials();
        QList<LineColumn> purchase = documentColumns("jinjia");
        purchase << serials();
        const QList<LineColumn> transfer{caption("spmingcheng", "sp", "mingcheng", "商品名称"),
                                         fixed("shuliang", "调拨数量", Footer::Sum),
                                         caption("spguige", "sp", "guige", "商品规格"),
                                         caption("spxinghao", "sp", "xinghao", "商品型号"),
                                         caption("spyanse", "sp", "yanse", "商品颜色"),
                                         caption("spjinjia", "sp", "jinjia", "商品进价"),
                                         caption("splsjia", "sp", "lsjia", "商品零售价"),
                                         caption("sppfjia", "sp", "pfjia", "商品批发价")};
        QList<LineColumn> order = documentColumns();
        order << fixed("sdsl", "实到数量");
        out << linesCaller("xs_xs_frm", sale, "xs_xs_frm_sp")
            << linesCaller("khth_xs_frm", customerReturn, "khth_xs_frm_sp")
            << linesCaller("gsth_xs_frm", supplierReturn, "gsth_xs_frm_sp")
            << linesCaller("jinhuo_xs_frm", purchase, "jinhuo_xs_frm_sp")
            << linesCaller("diaoboz_frm", transfer, "diaoboz_xs_frm_sp")
            << linesCaller("gs_yuding_frm", order, "gs_yuding_frm_sp")
            << linesCaller("kh_yuding_frm", order, "kh_yuding_frm_sp")
            << linesCaller("khjh_xs_frm", loanColumns(), "khjh_xs_frm_sp")
            << linesCaller("khhh_xs_frm", loanColumns(), "khhh_xs_frm_sp");
        return out;
    }();
    return t;
}

const LinesCaller* setUp(const QSet<QString>& open)
{
    const LinesCaller* found = nullptr;
    for (const LinesCaller& c : setUpTable())
        if (open.contains(c.form))
            found = &c;
    return found;
}

GridColumns lowerGridColumns(const LinesCaller& caller)
{
    GridColumns out;
    for (const LineColumn& c : caller.columns) {
        const QString title = c.captionSection.isEmpty() ? c.title : FieldCaptions::caption(c.captionSection, c.captionKey, c.title);
        GridColumn g(c.field, title);
        g.footer = c.footer;
        g.footerText = c.footerText;
        g.alignment = Qt::AlignCenter;
        out << g;
    }
    return out;
}

const QStringList& noLowerGridCallers()
{
    static const QStringList t{QStringLiteral("cfsp_pt_frm"), QStringLiteral("kbzengjia_frm"), QStringLiteral("kbcaifen_frm"),
                               QStringLiteral("spwx_frm"),    QStringLiteral("wlspwx_frm"),    QStringLiteral("kbsp_frm")};
    return t;
}

bool hidesLowerGrid(const QSet<QString>& open)
{
    for (const QString& f : noLowerGridCallers())
        if (open.contains(f))
            return true;
    return false;
}

bool showsAddDelete(const QSet<QString>& open) { return open.contains(QStringLiteral("jinhuo_xs_frm")); }

const QList<SetRow>& productSetTable()
{
    static const QList<SetRow> t{
        {QStringLiteral("kbsp_frm"), SetRule::StockedNotBundleKind, QStringLiteral("ck"), true},
        {QStringLiteral("jinhuo_xs_frm"), SetRule::NotBundle, {}, false},
        {QStringLiteral("kbcaifen_frm"), SetRule::BundleOnly, {}, false},
        {QStringLiteral("kbzengjia_frm"), SetRule::BundleOnly, {}, false},
        {QStringLiteral("xs_xs_frm"), SetRule::ServiceOrInStock, QStringLiteral("ck"), false},
        {QStringLiteral("gsth_xs_frm"), SetRule::StockRow, QStringLiteral("ck"), false},
        {QStringLiteral("khth_xs_frm"), SetRule::StockRow, QStringLiteral("ck"), false},
        {QStringLiteral("diaoboz_frm"), SetRule::StockRow, QStringLiteral("ck0"), false},
        {QStringLiteral("cfsp_pt_frm"), SetRule::UnsplitInStock, QStringLiteral("ck"), false},
        {QStringLiteral("wlspwx_frm"), SetRule::RepairPart, QStringLiteral("ck"), false},
        {QStringLiteral("spwx_frm"), SetRule::RepairPart, QStringLiteral("ck"), false},
        {QStringLiteral("khhh_xs_frm"), SetRule::OnLoan, QStringLiteral("ghshang"), false},
    };
    return t;
}

ProductSet setFor(SetRule rule, const QString& code)
{
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");
    const QString inStock = QStringLiteral("bianhao IN (SELECT spbianhao FROM kc WHERE ckbianhao = ? AND kcshuliang > 0)");
    switch (rule) {
    case SetRule::StockedNotBundleKind:
        return {QStringLiteral("SELECT * FROM sp WHERE bianhao IN (SELECT spbianhao FROM kc WHERE ckbianhao = ?) AND sfjkc NOT IN (?)"),
                {code, QStringLiteral("捆绑商品")}};
    case SetRule::NotBundle: return {QStringLiteral("SELECT * FROM sp WHERE sfkb = ?"), {no}};
    case SetRule::BundleOnly: return {QStringLiteral("SELECT * FROM sp WHERE sfkb = ?"), {yes}};
    case SetRule::ServiceOrInStock: return {QStringLiteral("SELECT * FROM sp WHERE sfjkc = ? OR ") + inStock, {no, code}};
    case SetRule::RepairPart:
        // A part leaves stock by a quantity alone: no unit of a serial product, no bundle.
        return {QStringLiteral("SELECT * FROM sp WHERE COALESCE(sfkb, '') <> ? "
                               "AND NOT EXISTS (SELECT 1 FROM spch WHERE spch.spbianhao = sp.bianhao) AND (sfjkc = ? OR ")
                    + inStock + QStringLiteral(")"),
                {yes, no, code}};
    case SetRule::StockRow:
        return {QStringLiteral("SELECT * FROM sp WHERE bianhao IN (SELECT spbianhao FROM kc WHERE ckbianhao = ?)"), {code}};
    case SetRule::UnsplitInStock:
        // Products never split carry no mark (empty or "否"); a detail product carries "是".
        return {QStringLiteral("SELECT * FROM sp WHERE sfkb = ? AND COALESCE(cfptsp, '') <> ? AND ") + inStock, {no, yes, code}};
    case SetRule::OnLoan:
        return {QStringLiteral("SELECT * FROM sp WHERE bianhao IN (SELECT spbianhao FROM jiehuo WHERE khbianhao = ? AND shuliang <> 0)"),
                {code}};
    }
    return ProductQueries::all();
}

ProductSet productSet(const PickerCallers& callers)
{
    std::optional<ProductSet> set;
    for (const SetRow& r : productSetTable()) {
        if (!callers.open.contains(r.form))
            continue;
        const ProductPickerCaller* c = callers.caller(r.form);
        if (r.needsAddingComponents && !(c && c->addingComponents() == 1))
            continue;
        set = setFor(r.rule, c && !r.edit.isEmpty() ? c->pickerEditCode(r.edit) : QString());
    }
    return set.value_or(ProductQueries::all());
}

QList<ChooseRow> chooseSequence(const PickerCallers& callers)
{
    for (const ChooseRow& r : chooseHead())
        if (applies(r, callers))
            return {r};
    QList<ChooseRow> out;
    for (const ChooseRow& r : chooseTail())
        if (applies(r, callers))
            out << r;
    for (const ChooseRow& r : chooseLast())
        if (applies(r, callers)) {
            out << r;
            break;
        }
    return out;
}

Chosen choose(const PickerCallers& callers, const QString& productCode, const ChooseEffects& effects)
{
    const QList<ChooseRow> sequence = chooseSequence(callers);
    if (sequence.isEmpty())
        return Chosen::Nothing;
    // The list may be older than the product: read it as stored now.
    const std::optional<Product> p = loadProduct(productCode);
    if (!p) {
        Prompt::show(QStringLiteral("此商品已经被删除，请重新选择"));
        return Chosen::Missing;
    }
    for (const ChooseRow& r : sequence)
        if (!runRow(r, callers, *p, effects))
            return Chosen::Stopped;
    return Chosen::Acted;
}

const QStringList& takeBackCallers()
{
    static const QStringList t{QStringLiteral("xs_xs_frm"),     QStringLiteral("khth_xs_frm"),   QStringLiteral("gsth_xs_frm"),
                               QStringLiteral("jinhuo_xs_frm"), QStringLiteral("diaoboz_frm"),   QStringLiteral("gs_yuding_frm"),
                               QStringLiteral("kh_yuding_frm"), QStringLiteral("khjh_xs_frm"),   QStringLiteral("khhh_xs_frm")};
    return t;
}

bool takeBack(const PickerCallers& callers, int& priorLineCount)
{
    bool closes = false;
    for (const QString& form : takeBackCallers()) {
        if (!callers.open.contains(form))
            continue;
        closes = true;
        ProductPickerCaller* c = callers.caller(form);
        if (!c)
            continue;
        const int n = c->lineCount();
        for (int i = priorLineCount; i < n; ++i)
            c->removeLine(priorLineCount);
        priorLineCount = n;
    }
    return closes;
}

QString lineDeleteRefusal(bool pickerOpen, int row, int priorLineCount)
{
    return pickerOpen && row < priorLineCount ? QStringLiteral("不能在此窗口删除上次记录") : QString();
}

bool drawnAsOnDocument(const PickerCallers& callers, const QString& productCode)
{
    const ProductPickerCaller* sale = callers.caller(QStringLiteral("xs_xs_frm"));
    return sale && sale->hasLineOf(productCode, Qt::CaseSensitive);
}

}
