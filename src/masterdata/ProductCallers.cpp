/*
 * Decides how the product picker behaves for the forms that are open: which lower grid it shows,
 * which products it lists, and what a double-click on a product does. Each form declares its part
 * as a ProductPick; build() turns the declarations into ordered tables, and tables() rebuilds them
 * when the declarations change. The public functions match those tables against the set of open
 * forms and reach a form through its ProductPickerCaller. Row order decides conflicts, and the
 * rule differs: the last match wins for the grid and the product list, the first for a head row of
 * the double-click.
 */
#include "ProductCallers.h"

#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>

#include <algorithm>

// Null when the form is not open, when no find function is set, or when find itself returns null,
// so every use must test the result.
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
    // The names are a snapshot taken now, while each find looks in the registry afresh. A
    // registered form that does not implement ProductPickerCaller gives null through the cast.
    c.find = [](const QString& form) { return dynamic_cast<ProductPickerCaller*>(FormRegistry::find(form)); };
    return c;
}

namespace ProductCallers {
namespace {
using Footer = GridColumn::Footer;

// The value "否" in sfjkc marks a service; an empty value does not.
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
    // Values are taken by position, so the SELECT list and the members of Product must keep the
    // same order.
    return Product{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toString()};
}

bool ask(const QString& text) { return Prompt::confirm(text, QStringLiteral("提示框")); }

// The stock row test: without a row of the product in the caller's warehouse the user decides.
bool stockRowPasses(const ProductPickerCaller* caller, const QString& edit, const QString& product)
{
    // Without a caller the warehouse code is empty. Only the row counts, not its quantity: a
    // product with a stock row of 0 passes without a question.
    const QString warehouse = caller ? caller->pickerEditCode(edit) : QString();
    if (Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM kc WHERE spbianhao = ? AND ckbianhao = ?"), {product, warehouse}))
        return true;
    return ask((caller ? caller->pickerEditText(edit) : QString()) + QStringLiteral("无此商品是否继续添加?"));
}

// The loan test of the give-back: the customer should hold the product on loan.
bool loanPasses(const ProductPickerCaller* caller, const QString& product)
{
    const QString edit = QStringLiteral("ghshang");
    // A loan row whose quantity is back to 0 does not count as on loan, so the user is asked.
    const QString customer = caller ? caller->pickerEditCode(edit) : QString();
    if (Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM jiehuo WHERE khbianhao = ? AND shuliang <> 0 AND spbianhao = ?"),
                    {customer, product}))
        return true;
    return ask((caller ? caller->pickerEditText(edit) : QString()) + QStringLiteral("无借出此商品是否继续添加?"));
}

template <class T>
void byPlace(QList<T>& rows)
{
    // The stable sort leaves rows with the same place in the order they were declared.
    std::stable_sort(rows.begin(), rows.end(), [](const T& a, const T& b) { return a.place < b.place; });
}

// The tables built from the declared rows.
struct Tables {
    QList<LinesCaller> lines;
    QStringList takeBack;
    QStringList noLowerGrid;
    QStringList addDelete;
    QStringList drawsOwnLines;
    QStringList gridHiddenOnShow;
    QList<SetRow> set;
    QList<ChooseRow> choose;
};

Tables build(const QList<FormDeclarations::Declared<ProductPick>>& declared)
{
    Tables t;
    for (const auto& d : declared) {
        const ProductPick& p = d.value;
        if (p.lines) {
            t.lines << *p.lines;
            // The row is filed under the form that declared it, whatever form name its value
            // carried.
            t.lines.last().form = d.form;
        }
        if (p.hidesLowerGrid)
            t.noLowerGrid << d.form;
        if (p.showsAddDelete)
            t.addDelete << d.form;
        if (p.drawsOwnLines)
            t.drawsOwnLines << d.form;
        if (p.hidesGridOnShow)
            t.gridHiddenOnShow << d.form;
        if (p.set) {
            t.set << *p.set;
            t.set.last().form = d.form;
        }
        if (p.choose) {
            t.choose << *p.choose;
            t.choose.last().form = d.form;
        }
    }
    byPlace(t.lines);
    byPlace(t.set);
    byPlace(t.choose);
    // A second stable sort, by group, keeps the place order inside each group: places 2 and 1 of
    // one group still come out as 1, 2. Swapping the two sorts would mix the groups.
    std::stable_sort(t.choose.begin(), t.choose.end(),
                     [](const ChooseRow& a, const ChooseRow& b) { return int(a.group) < int(b.group); });
    // Every form that supplies lower-grid lines can have them taken back, in the same order; this
    // must follow the sorting of lines.
    for (const LinesCaller& c : t.lines)
        t.takeBack << c.form;
    return t;
}

const Tables& tables()
{
    static Tables t;
    static int builtFor = -1;
    // A rebuild assigns into the same object, so references to its lists survive but pointers to
    // rows do not. Do not keep a row pointer, such as the result of setUp(), across a change of
    // the declarations.
    if (builtFor != FormDeclarations::generation()) {
        t = build(FormDeclarations::program().of<ProductPick>());
        builtFor = FormDeclarations::generation();
    }
    return t;
}

bool applies(const ChooseRow& r, const PickerCallers& callers)
{
    if (!callers.open.contains(r.form))
        return false;
    if (!r.needsAddingComponents)
        return true;
    // Such a row needs a reachable caller that reports 1; an open form without one does not apply.
    const ProductPickerCaller* c = callers.caller(r.form);
    return c && c->addingComponents() == 1;
}

// One row against the product; false when a refusal or a No ends the double-click.
bool runRow(const ChooseRow& r, const PickerCallers& callers, const Product& p, const ChooseEffects& effects)
{
    // The caller may be null here. The repeat test is then skipped, while the stock and loan tests
    // run with an empty code. Plain refusals come before the questions, so the user is not asked
    // about a product that would be refused anyway.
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
        // A product split before needs no detail quantity. For a first split the caller's "mxsl"
        // text must be filled; otherwise the picked product is cleared from the edit again and the
        // double-click ends.
        const bool splitBefore = Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM cfptsp WHERE spbianhao = ?"), {p.code});
        if (!splitBefore && (!c || c->pickerEditText(QStringLiteral("mxsl")).trimmed().isEmpty())) {
            if (c)
                c->setPickedProduct(r.productEdit, QString(), QString());
            Prompt::show(QStringLiteral("请填写拆分的明细数量"));
            return false;
        }
    }
    // A row with a dialog opens it and leaves its productEdit alone; only the edit branch closes
    // the picker. A row with neither just runs its checks and passes.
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

// Titles hold Chinese text and are read as UTF-8; field names are plain ASCII.
LineColumn fixedColumn(const char* field, const char* title, Footer footer)
{
    LineColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.footer = footer;
    return c;
}
// The default title stays in the column and is handed to FieldCaptions along with section and key
// when the grid is built.
LineColumn captionColumn(const char* field, const char* section, const char* key, const char* defaultTitle)
{
    LineColumn c = fixedColumn(field, defaultTitle);
    c.captionSection = QString::fromLatin1(section);
    c.captionKey = QString::fromLatin1(key);
    return c;
}
// Puts the label of the totals row under this column, replacing any footer it had.
LineColumn totalColumn(LineColumn c)
{
    c.footer = Footer::Text;
    c.footerText = QStringLiteral("合计：");
    return c;
}

// The price field is a parameter because documents keep the unit price under different names; the
// other fields are fixed.
QList<LineColumn> documentColumns(const char* priceField)
{
    return {totalColumn(captionColumn("spmingcheng", "sp", "mingcheng", "商品名称")),
            captionColumn("spguige", "sp", "guige", "商品规格"),
            captionColumn("spxinghao", "sp", "xinghao", "商品型号"),
            captionColumn("spyanse", "sp", "yanse", "商品颜色"),
            fixedColumn(priceField, "单价"),
            fixedColumn("zhekou", "折扣"),
            fixedColumn("shuliang", "数量", Footer::Sum),
            fixedColumn("xjjine", "小计金额", Footer::Sum)};
}
// Loan lines name the product field "spmc", not "spmingcheng", and show a unit in place of prices.
QList<LineColumn> loanColumns()
{
    return {totalColumn(captionColumn("spmc", "sp", "mingcheng", "商品名称")),
            captionColumn("spguige", "sp", "guige", "商品规格"), captionColumn("spxinghao", "sp", "xinghao", "商品型号"),
            captionColumn("spdanwei", "sp", "danwei", "单位"), fixedColumn("shuliang", "数量", Footer::Sum)};
}
LineColumn serialColumn() { return captionColumn("ch1", "chother", "ch1", "串号"); }

const QList<LinesCaller>& setUpTable() { return tables().lines; }

const LinesCaller* setUp(const QSet<QString>& open)
{
    const LinesCaller* found = nullptr;
    // There is no early exit, so with several forms open the one with the highest place wins:
    // places 1 and 3 give 3. The pointer leads into the shared table.
    for (const LinesCaller& c : setUpTable())
        if (open.contains(c.form))
            found = &c;
    return found;
}

GridColumns lowerGridColumns(const LinesCaller& caller)
{
    GridColumns out;
    for (const LineColumn& c : caller.columns) {
        // Captions are looked up on each call, so the table keeps only the keys and a changed
        // caption shows the next time the grid is built.
        const QString title = c.captionSection.isEmpty() ? c.title : FieldCaptions::caption(c.captionSection, c.captionKey, c.title);
        GridColumn g(c.field, title);
        g.footer = c.footer;
        g.footerText = c.footerText;
        g.alignment = Qt::AlignCenter;
        out << g;
    }
    return out;
}

const QStringList& noLowerGridCallers() { return tables().noLowerGrid; }

bool hidesLowerGrid(const QSet<QString>& open)
{
    for (const QString& f : noLowerGridCallers())
        if (open.contains(f))
            return true;
    return false;
}

bool hidesGridOnShow(const QSet<QString>& open)
{
    for (const QString& f : tables().gridHiddenOnShow)
        if (open.contains(f))
            return true;
    return false;
}

bool showsAddDelete(const QSet<QString>& open)
{
    for (const QString& f : tables().addDelete)
        if (open.contains(f))
            return true;
    return false;
}

const QList<SetRow>& productSetTable() { return tables().set; }

ProductSet setFor(SetRule rule, const QString& code)
{
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");
    // Asks for a quantity above 0, unlike StockRow below, which accepts any stock row of the
    // warehouse. The placeholder takes the warehouse code and must be bound at its position in the
    // whole statement.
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
        // Each matching row overwrites the one before, so the last in place order decides. Without
        // a caller or an edit name the rule runs with an empty code. If no row matches, all
        // products are listed.
        set = setFor(r.rule, c && !r.edit.isEmpty() ? c->pickerEditCode(r.edit) : QString());
    }
    return set.value_or(ProductQueries::all());
}

const QList<ChooseRow>& chooseTable() { return tables().choose; }

QList<ChooseRow> chooseSequence(const PickerCallers& callers)
{
    const QList<ChooseRow>& table = chooseTable();
    for (const ChooseRow& r : table)
        if (r.group == ChooseGroup::Head && applies(r, callers))
            return {r};
    QList<ChooseRow> out;
    // Without a head row, all applying tail rows run, followed by at most one row of the last
    // group. Two tails and two last rows that apply give three steps.
    for (const ChooseRow& r : table)
        if (r.group == ChooseGroup::Tail && applies(r, callers))
            out << r;
    for (const ChooseRow& r : table)
        if (r.group == ChooseGroup::Last && applies(r, callers)) {
            out << r;
            break;
        }
    return out;
}

Chosen choose(const PickerCallers& callers, const QString& productCode, const ChooseEffects& effects)
{
    // The sequence is a copy, so a rebuild of the tables while a dialog is open does not disturb
    // the loop below. It is tested first, so a double-click that concerns no open form reads
    // nothing.
    const QList<ChooseRow> sequence = chooseSequence(callers);
    if (sequence.isEmpty())
        return Chosen::Nothing;
    // The list may be older than the product: read it as stored now.
    const std::optional<Product> p = loadProduct(productCode);
    if (!p) {
        Prompt::show(QStringLiteral("此商品已经被删除，请重新选择"));
        return Chosen::Missing;
    }
    // A row that stops the run does not undo the rows before it: their dialogs have been shown and
    // their edits filled.
    for (const ChooseRow& r : sequence)
        if (!runRow(r, callers, *p, effects))
            return Chosen::Stopped;
    return Chosen::Acted;
}

const QStringList& takeBackCallers() { return tables().takeBack; }

bool takeBack(const PickerCallers& callers, int& priorLineCount)
{
    bool closes = false;
    for (const QString& form : takeBackCallers()) {
        if (!callers.open.contains(form))
            continue;
        // An open form counts even when its caller cannot be reached; its lines then stay as they
        // are.
        closes = true;
        ProductPickerCaller* c = callers.caller(form);
        if (!c)
            continue;
        const int n = c->lineCount();
        // The index stays the same because later lines move up after each removal: with 2 earlier
        // lines and 5 now, index 2 is removed three times.
        for (int i = priorLineCount; i < n; ++i)
            c->removeLine(priorLineCount);
        priorLineCount = n;
    }
    return closes;
}

QString lineDeleteRefusal(bool pickerOpen, int row, int priorLineCount)
{
    // Rows count from 0: with 3 earlier lines, rows 0 to 2 are refused and row 3 may go. With the
    // picker closed nothing is refused.
    return pickerOpen && row < priorLineCount ? QStringLiteral("不能在此窗口删除上次记录") : QString();
}

const QStringList& linesDrawnFor() { return tables().drawsOwnLines; }

bool drawnAsOnDocument(const PickerCallers& callers, const QString& productCode)
{
    for (const QString& form : linesDrawnFor())
        if (const ProductPickerCaller* c = callers.caller(form); c && c->hasLineOf(productCode, Qt::CaseSensitive))
            return true;
    return false;
}

}
