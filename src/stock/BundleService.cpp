#include "BundleService.h"

#include "stock/PlainQuantity.h"
#include "StockLedger.h"
#include "TransferDraft.h"
#include "core/AppError.h"
#include "core/Quantity.h"
#include "core/NumberText.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "core/MoneyInput.h"
#include "core/TypedNumber.h"
#include "masterdata/ProductService.h"

#include <QSqlQuery>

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

QString refusal(const QString& bundle, const QString& warehouse, const QString& missing, const QString& notBundle)
{
    if (bundle.isEmpty() || warehouse.isEmpty())
        return missing;
    if (!isBundle(bundle))
        return notBundle;
    return {};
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

// Split (sign -1 for the bundle) or assembly (+1): one transaction.
void moveBundles(const QString& bundle, double count, const QString& warehouse, int sign, const QString& refusalText)
{
    if (!refusalText.isEmpty())
        throw AppError(refusalText);
    const double n = storedAboveZero(count);
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const QList<Component> rows = components(bundle);
    StockLedger::move(bundle, warehouse, sign * n);
    for (const Component& c : rows) {
        StockLedger::move(c.product, warehouse, -sign * n * c.units);
        Sql::exec(db, QStringLiteral("UPDATE dbsp SET chushi = round(COALESCE(chushi, 0) + ?, %1) WHERE bianhao = ?").arg(Quantity::Places),
                  {sign * n, c.id});
    }
    t.commit();
}
}

NewComponent componentOf(const QString& product, double units)
{
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT jinjia, avgPrice FROM sp WHERE bianhao = ?"), {product});
    if (!q.next())
        throw AppError(QStringLiteral("此商品已经被删除，请重新选择"));
    return {product, units, Money::fromVariant(q.value(0)), Money::fromVariant(q.value(1))};
}

QList<Component> components(const QString& bundle)
{
    QList<Component> out;
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT d.bianhao, d.spbianhao, COALESCE(s.mingcheng, ''), COALESCE(d.spshuliang, 0), "
                                            "d.avgprice, COALESCE(d.kbchangku, ''), COALESCE(d.chushi, 0) "
                                            "FROM dbsp d LEFT JOIN sp s ON s.bianhao = d.spbianhao WHERE d.sp = ? ORDER BY d.bianhao"),
                             {bundle});
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                    Money::fromVariant(q.value(4)), q.value(5).toString(), q.value(6).toDouble()});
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
    Money cost;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const NewComponent& c = parts.at(i);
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
    return refusal(bundle, warehouse, QStringLiteral("请填写拆分仓库和商品"), QStringLiteral("您选择的不是捆绑商品，不能进行拆分操作"));
}

QString assemblyRefusal(const QString& bundle, const QString& warehouse)
{
    return refusal(bundle, warehouse, QStringLiteral("请填写打包仓库和商品"), QStringLiteral("您选择的不是捆绑商品，不能进行增加操作"));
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
    moveBundles(bundle, n, warehouse, -1, splitRefusal(bundle, warehouse));
}

void assemble(const QString& bundle, double n, const QString& warehouse)
{
    moveBundles(bundle, n, warehouse, +1, assemblyRefusal(bundle, warehouse));
}

void handBack(const QString& bundle)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    for (const Component& c : components(bundle))
        if (c.made * c.units != 0)
            StockLedger::move(c.product, c.warehouse, c.made * c.units);
    // The bundle's own stock rows need no delete: a product with any stock row (even of 0) is
    // in use and never reaches its delete.
    Sql::exec(db, QStringLiteral("DELETE FROM dbsp WHERE sp = ?"), {bundle});
    t.commit();
}

void installHandBack() { ProductService::bundleHandBack() = &handBack; }
}
