#include "BundleService.h"

#include "stock/PlainQuantity.h"
#include "StockLedger.h"
#include "TransferDraft.h"
#include "core/AppError.h"
#include "core/Quantity.h"
#include "core/NoCase.h"
#include "core/NumberText.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "core/MoneyInput.h"
#include "core/TypedNumber.h"
#include "masterdata/ProductKind.h"
#include "masterdata/ProductService.h"

#include <QSet>

namespace BundleService {
namespace {
const QString kYes = QStringLiteral("是");

// A stored quantity as the questions show it: no trailing zeros.
QString quantityText(double q) { return NumberText::trimZeros(QString::number(q, 'f', 4)); }

void setCost(const QSqlDatabase& db, const QString& bundle, Money cost)
{
    if (Sql::exec(db, QStringLiteral("UPDATE sp SET avgPrice = ? WHERE bianhao = ?"), {cost.toDb(), bundle}) == 0)
        throw AppError(QStringLiteral("此商品已经被删除，请重新选择"));
}

// The one rule of a component, from the product as read (none when it is gone).
QString refusalOf(std::optional<ProductKind::Kind> kind, bool serialised)
{
    if (!kind)
        return QStringLiteral("此商品已经被删除，请重新选择");
    if (*kind == ProductKind::Kind::Bundle)
        return QStringLiteral("不能选择是捆绑商品的类型");
    // A service keeps no stock, so no unit could stand behind it.
    if (*kind == ProductKind::Kind::Stocked && serialised)
        return QStringLiteral("串号商品不能作为捆绑明细");
    return {};
}

// A component's refusal led by its name (its code when it has none left), so that the clerk
// knows which of the bundle's components it is.
QString named(const QString& name, const QString& product, const QString& refusal)
{
    return (name.isEmpty() ? product : name) + QStringLiteral("：") + refusal;
}

// A bundle moves by quantities alone, so a product that holds a unit row (in stock or not) cannot
// be one: "<name>已有串号库存，不能作为捆绑商品". Read as stored now.
QString heldUnitsRefusal(const QString& bundle)
{
    static const QString sql = QStringLiteral("SELECT COALESCE((SELECT NULLIF(mingcheng, '') FROM sp WHERE bianhao = ?), ?) "
                                              "FROM spch WHERE spbianhao = ? LIMIT 1");
    const QVariantList row = Sql::firstRow(dm().db(), sql, {bundle, bundle, bundle});
    return row.isEmpty() ? QString() : row.at(0).toString() + QStringLiteral("已有串号库存，不能作为捆绑商品");
}

// The first component that may not be one, named; empty when every one may.
QString componentsRefusal(const QList<Component>& rows)
{
    for (const Component& c : rows)
        if (!c.refusal.isEmpty())
            return named(c.name, c.product, c.refusal);
    return {};
}

// The refusals of a split or an assembly in their own words.
struct Words {
    QString missing;     // no bundle or no warehouse
    QString notBundle;   // the product is no bundle
};
const Words& splitWords()
{
    static const Words w{QStringLiteral("请填写拆分仓库和商品"), QStringLiteral("您选择的不是捆绑商品，不能进行拆分操作")};
    return w;
}
const Words& assemblyWords()
{
    static const Words w{QStringLiteral("请填写打包仓库和商品"), QStringLiteral("您选择的不是捆绑商品，不能进行增加操作")};
    return w;
}

QString refusal(const QString& bundle, const QString& warehouse, const Words& words)
{
    if (bundle.isEmpty() || warehouse.isEmpty())
        return words.missing;
    if (!isBundle(bundle))
        return words.notBundle;
    if (const QString why = heldUnitsRefusal(bundle); !why.isEmpty())
        return why;
    return componentsRefusal(components(bundle));
}

// A count or a component's units by the quantity rule: above 0 once stored to the stock's
// places, given back as stored; otherwise AppError. A count that rounds to 0 would move no stock
// and still be added to chushi.
double storedAboveZero(double q)
{
    if (const QString why = PlainQuantity::aboveZeroRefusal(q); !why.isEmpty())
        throw AppError(why);
    return Quantity::stored(q);
}

// Split (sign -1 for the bundle) or assembly (+1): one transaction that reads the bundle and its
// components once, as stored now, and refuses before the first move.
void moveBundles(const QString& bundle, double count, const QString& warehouse, int sign, const Words& words)
{
    if (bundle.isEmpty() || warehouse.isEmpty())
        throw AppError(words.missing);
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    if (!isBundle(bundle))
        throw AppError(words.notBundle);
    if (const QString why = heldUnitsRefusal(bundle); !why.isEmpty())
        throw AppError(why);
    const double n = storedAboveZero(count);
    const QList<Component> rows = components(bundle);
    if (const QString why = componentsRefusal(rows); !why.isEmpty())
        throw AppError(why);
    StockLedger::move(bundle, warehouse, sign * n);
    for (const Component& c : rows)
        StockLedger::move(c.product, warehouse, -sign * n * c.units);
    if (!rows.isEmpty()) {
        static const QString made =
            QStringLiteral("UPDATE dbsp SET chushi = round(COALESCE(chushi, 0) + ?, %1) WHERE sp = ?").arg(Quantity::Places);
        Sql::exec(db, made, {sign * n, bundle});
    }
    t.commit();
}
}

QString componentRefusal(const QString& product)
{
    const std::optional<ProductKind::Kind> kind = ProductKind::read(product);
    return refusalOf(kind, kind == ProductKind::Kind::Stocked && ProductKind::serialised(product));
}

QString serialRefusal(const QString& product)
{
    // The mark and both indexes of dbsp answer it; kept prepared, as a purchase asks it per
    // product. A product marked as a bundle takes no unit before its definition is saved either.
    static const QString sql =
        QStringLiteral("SELECT COALESCE((SELECT NULLIF(mingcheng, '') FROM sp WHERE bianhao = ?), ?), "
                       "EXISTS (SELECT 1 FROM sp WHERE bianhao = ? AND sfkb = ?) OR EXISTS (SELECT 1 FROM dbsp WHERE sp = ?), "
                       "EXISTS (SELECT 1 FROM dbsp WHERE spbianhao = ?)");
    const QVariantList row = Sql::firstRow(dm().db(), sql, {product, product, product, kYes, product, product});
    if (row.isEmpty())
        return {};
    if (row.at(1).toBool())
        return row.at(0).toString() + QStringLiteral("：捆绑商品不能录入串号");
    if (row.at(2).toBool())
        return row.at(0).toString() + QStringLiteral("：捆绑明细不能录入串号");
    return {};
}

void refuseUnitsOf(const QStringList& products)
{
    QSet<QString> asked;
    for (const QString& p : products) {
        if (asked.contains(noCaseFolded(p)))
            continue;
        asked.insert(noCaseFolded(p));
        if (const QString why = serialRefusal(p); !why.isEmpty())
            throw AppError(why);
    }
}

NewComponent componentOf(const QString& product, double units)
{
    if (const QString why = componentRefusal(product); !why.isEmpty())
        throw AppError(why);
    const QVariantList row = Sql::firstRow(dm().db(), QStringLiteral("SELECT jinjia, avgPrice FROM sp WHERE bianhao = ?"), {product});
    if (row.isEmpty())
        throw AppError(QStringLiteral("此商品已经被删除，请重新选择"));
    return {product, units, Money::fromVariant(row.at(0)), Money::fromVariant(row.at(1))};
}

QList<Component> components(const QString& bundle)
{
    // The product's kind and whether it has a unit row (ProductKind::serialised) come with the
    // row, so that a split or an assembly checks its components without a statement per product;
    // kept prepared, as every split and assembly reads it.
    static const QString sql =
        QStringLiteral("SELECT d.bianhao, d.spbianhao, COALESCE(s.mingcheng, ''), COALESCE(d.spshuliang, 0), d.avgprice, "
                       "COALESCE(d.kbchangku, ''), COALESCE(d.chushi, 0), s.bianhao IS NOT NULL, s.sfkb, s.sfjkc, "
                       "EXISTS (SELECT 1 FROM spch c WHERE c.spbianhao = d.spbianhao) "
                       "FROM dbsp d LEFT JOIN sp s ON s.bianhao = d.spbianhao WHERE d.sp = ? ORDER BY d.bianhao");
    QList<Component> out;
    for (const QVariantList& r : Sql::rows(dm().db(), sql, {bundle})) {
        std::optional<ProductKind::Kind> kind;
        if (r.at(7).toBool())
            kind = ProductKind::of(r.at(8).toString(), r.at(9).toString());
        out.append({r.at(0).toLongLong(), r.at(1).toString(), r.at(2).toString(), r.at(3).toDouble(), Money::fromVariant(r.at(4)),
                    r.at(5).toString(), r.at(6).toDouble(), refusalOf(kind, r.at(10).toBool())});
    }
    return out;
}

bool isBundle(const QString& product)
{
    return Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM sp WHERE bianhao = ? AND sfkb = ?"), {product, kYes});
}

void define(const QString& bundle, const QList<NewComponent>& parts, double count, const QString& warehouse)
{
    if (bundle.isEmpty())
        throw AppError(QStringLiteral("没有选中商品"));
    if (!parts.isEmpty() && warehouse.isEmpty())
        throw AppError(QStringLiteral("请您先选择要选择的仓库"));
    if (const QString why = Quantity::refusal(count); !why.isEmpty())
        throw AppError(why);
    const double made = Quantity::stored(count);   // 0: nothing is taken out of stock
    if (made < 0)
        throw AppError(QStringLiteral("数量必须大于0"));
    QList<double> units;
    for (const NewComponent& c : parts)
        units << storedAboveZero(c.units);
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    if (const QString why = heldUnitsRefusal(bundle); !why.isEmpty())
        throw AppError(why);
    Money cost;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const NewComponent& c = parts.at(i);
        // As stored now: the product may have been deleted or got units since it was added.
        if (const QString why = componentRefusal(c.product); !why.isEmpty())
            throw AppError(named(Sql::scalar(db, QStringLiteral("SELECT mingcheng FROM sp WHERE bianhao = ?"), {c.product}).toString(),
                                 c.product, why));
        Sql::exec(db, QStringLiteral("INSERT INTO dbsp (sp, spbianhao, spshuliang, danjia, zhekou, avgprice, kbchangku, chushi) "
                                     "VALUES (?, ?, ?, ?, 1, ?, ?, ?)"),
                  {bundle, c.product, units.at(i), c.price.toDb(), c.cost.toDb(), warehouse, made});
        cost += c.cost * units.at(i);
        if (made != 0)
            StockLedger::move(c.product, warehouse, -made * units.at(i));
    }
    setCost(db, bundle, cost);
    t.commit();
}

Money recomputeCost(const QString& bundle)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    Money cost;
    for (const Component& c : components(bundle))
        cost += c.cost * c.units;
    setCost(db, bundle, cost);
    t.commit();
    return cost;
}

Money retailAmount(const QString& text)
{
    // A blank or negative price is refused like a text that is no amount.
    const std::optional<Money> m = text.trimmed().isEmpty() ? std::nullopt : MoneyInput::read(text);
    if (!m || *m < Money())
        throw AppError(MoneyInput::refusal(text));
    return *m;
}

void setRetailPrice(const QString& bundle, Money amount)
{
    if (Sql::exec(dm().db(), QStringLiteral("UPDATE sp SET lsjia = ? WHERE bianhao = ?"), {amount.toDb(), bundle}) == 0)
        throw AppError(QStringLiteral("此商品已经被删除，请重新选择"));
    dm().refreshLookups(TdmLookups::Lookup::Product);
}

double count(const QString& text)
{
    QString why;
    const std::optional<double> n = PlainQuantity::aboveZero(text, &why);
    if (!n)
        throw AppError(why);
    return *n;
}

QString splitRefusal(const QString& bundle, const QString& warehouse)
{
    return refusal(bundle, warehouse, splitWords());
}

QString assemblyRefusal(const QString& bundle, const QString& warehouse)
{
    return refusal(bundle, warehouse, assemblyWords());
}

std::optional<QString> splitShortfall(const QString& bundle, double n, const QString& warehouse)
{
    const std::optional<double> k = StockLedger::stockRow(bundle, warehouse);
    if (n <= k.value_or(0))
        return std::nullopt;
    return k ? quantityText(*k) : QString();
}

QString splitQuestion(const QString& shortfall)
{
    return QStringLiteral("仓库中只有") + shortfall + QStringLiteral("件商品供拆分. 是否继续操作");
}

QStringList assemblyShortages(const QString& bundle, double n, const QString& warehouse)
{
    QStringList out;
    for (const Component& c : components(bundle)) {
        const std::optional<double> k = StockLedger::stockRow(c.product, warehouse);
        if (!k)
            out << c.name + QStringLiteral("无库存");
        else if (*k < n * c.units)
            out << c.name + QStringLiteral("库存数量为") + quantityText(*k) + QStringLiteral("数量不足");
    }
    return out;
}

QString assemblyQuestion(const QStringList& shortages)
{
    QString text;
    for (const QString& line : shortages)
        text += QStringLiteral("\r\n") + line;
    return text + QStringLiteral("是否继续添加");
}

void split(const QString& bundle, double n, const QString& warehouse)
{
    moveBundles(bundle, n, warehouse, -1, splitWords());
}

void assemble(const QString& bundle, double n, const QString& warehouse)
{
    moveBundles(bundle, n, warehouse, +1, assemblyWords());
}
}
