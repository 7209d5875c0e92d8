/*
 * Moves stock between a product and its detail product at a fixed ratio. refusal() runs the checks
 * without writing; post() calls it first, then creates the detail product if no pair is recorded,
 * moves both stocks and records the pair in one transaction. The pair in cfptsp decides the path:
 * once it exists, its detail product and ratio replace whatever the request carries. detailTexts()
 * and detailRefusal() serve the entry of a new detail product before that.
 */
#include "ProductSplit.h"

#include "StockLedger.h"
#include "core/AppError.h"
#include "core/Money.h"
#include "core/Quantity.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "core/TypedNumber.h"
#include "masterdata/ProductKind.h"

#include <QSqlQuery>
#include <cmath>

namespace ProductSplit {
namespace {
const QString kYes = QStringLiteral("是");

// Column names are compared regardless of case, so a linear search stands in for a keyed lookup; a
// column that is absent reads as empty.
QString textOf(const ProductService::Texts& t, const QString& column)
{
    for (auto it = t.cbegin(); it != t.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    return {};
}

bool sameCode(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// N and M as the stock keeps them (the quantity rule's places), so that what leaves P and what
// reaches S agree with what was checked.
std::optional<double> storedQuantity(const QString& text)
{
    const std::optional<double> q = TypedNumber::parseQuantity(text);
    if (!q)
        return std::nullopt;
    return Quantity::stored(*q);
}
}

std::optional<Pair> recordedPair(const QString& product)
{
    // Of several rows for a product the oldest by rowid counts. A NULL mxsl reads as 0, which
    // refusal() later turns down.
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT sp, COALESCE(mxsl, 0) FROM cfptsp WHERE spbianhao = ? ORDER BY rowid LIMIT 1"),
                             {product});
    if (!q.next())
        return std::nullopt;
    return Pair{q.value(0).toString(), q.value(1).toDouble()};
}

double perUnit(const QString& text)
{
    const std::optional<double> m = storedQuantity(text);
    if (!m || *m <= 0)
        throw AppError(QStringLiteral("请填写正确的明细数量"));
    return *m;
}

ProductService::Texts detailTexts(const QString& product, double perUnit)
{
    ProductService::Texts t = ProductService::textsOf(product);
    const QVariantMap row = ProductService::load(product);
    t[QStringLiteral("tiaoxingma")] = QString();
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (!ProductService::isMoneyColumn(it.key()))
            continue;
        // A price of 120 with 12 detail units becomes 10. A perUnit of 0 or less divides by 1 and
        // so leaves the price as it is.
        const Money m = Money::fromVariant(it.value()) / (perUnit > 0 ? perUnit : 1.0);
        for (auto tt = t.begin(); tt != t.end(); ++tt)
            if (tt.key().compare(it.key(), Qt::CaseInsensitive) == 0)
                tt.value() = ProductService::editText(tt.key(), m.toDb());
    }
    return t;
}

QString detailRefusal(const ProductService::Texts& texts)
{
    if (const QString r = ProductService::requiredRefusal(ProductService::Dialog::Full, texts); !r.isEmpty())
        return r;
    for (const QString& c : ProductService::editColumns()) {
        const QString text = textOf(texts, c);
        if (text.trimmed().isEmpty())
            continue;
        if (ProductService::isMoneyColumn(c) && !TypedNumber::parseMoney(text))
            return TypedNumber::refusal(text);
        if (ProductService::isNumberColumn(c) && !TypedNumber::parseQuantity(text))
            return TypedNumber::refusal(text);
    }
    return {};
}

QString refusal(const Request& r)
{
    if (r.product.trimmed().isEmpty() || r.warehouse.trimmed().isEmpty())
        return QStringLiteral("请先选择商品");
    const std::optional<double> n = storedQuantity(r.countText);
    if (!n)
        return TypedNumber::refusal(r.countText);
    const std::optional<Pair> pair = recordedPair(r.product);
    // Both stocks move by a quantity alone: no unit could follow them.
    if (ProductKind::serialised(r.product) || (pair && ProductKind::serialised(pair->detail)))
        return QStringLiteral("串号商品不能拆分");
    if (*n < 0 && !pair)
        return QStringLiteral("此商品尚未有拆分记录，不能重新组合");
    // With a pair, the request must name the recorded detail product; without one, it must bring a
    // new one. The dereferences of newDetail below and in post() rely on this.
    if (pair ? !sameCode(r.detail, pair->detail) : !r.newDetail)
        return QStringLiteral("请先填写拆分的明细商品");
    if (!pair)
        if (const QString d = detailRefusal(*r.newDetail); !d.isEmpty())
            return d;
    // An M that cannot be read stays 0 and is refused further down, after the stock row of the
    // product has been looked for.
    double m = 0;
    if (pair)
        m = pair->perUnit;
    else if (const auto typed = storedQuantity(r.perUnitText))
        m = *typed;
    // A negative N without a pair has already been refused, so pair holds a value here.
    if (*n < 0) {
        const std::optional<double> detailStock = StockLedger::stockRow(pair->detail, r.warehouse);
        if (!detailStock)
            return QStringLiteral("库存中不存在重新组合商品");
        if (m <= 0)
            return QStringLiteral("请填写正确的重新组合数量");
        // Recombining 2 boxes of 12 (N = -2, M = 12) needs 24 detail units in this warehouse.
        if (*detailStock < std::abs(m * *n))
            return QStringLiteral("库存数量小于重新组合的商品数量");
    }
    const std::optional<double> stock = StockLedger::stockRow(r.product, r.warehouse);
    if (!stock)
        return QStringLiteral("库存中不存在此商品");
    if (m <= 0)
        return QStringLiteral("请填写正确的明细数量");
    if (*stock < *n)
        return QStringLiteral("库存数量小于拆分数量");
    return {};
}

QString post(const Request& r)
{
    if (const QString why = refusal(r); !why.isEmpty())
        throw AppError(why);
    const double n = *storedQuantity(r.countText);
    const std::optional<Pair> pair = recordedPair(r.product);
    // perUnit() throws on a bad M, but refusal() has already turned that case down.
    const double m = pair ? pair->perUnit : perUnit(r.perUnitText);
    const QSqlDatabase db = dm().db();
    QString detail;
    try {
        Transaction t(db);
        if (pair) {
            detail = pair->detail;
        } else {
            ProductService::Draft d;
            d.texts = *r.newDetail;
            const ProductService::Saved saved =
                ProductService::save(ProductService::Dialog::Full, ProductService::Mode::Add, {}, d);
            // Throwing here leaves the transaction without its commit, so a refused product ends
            // the whole split.
            if (!saved.ok())
                throw AppError(saved.refusal);
            detail = saved.code;
            Sql::exec(db, QStringLiteral("UPDATE sp SET cfptsp = ? WHERE bianhao = ?"), {kYes, detail});
        }
        // N = 0 moves no stock, yet a first split still creates the detail product and records the
        // pair.
        if (n != 0) {
            StockLedger::move(r.product, r.warehouse, -n);
            // With M = 12, N = 2 takes 2 from the product and adds 24 details; N = -2 adds 2 and
            // takes 24.
            StockLedger::move(detail, r.warehouse, n * m);
        }
        if (!pair)
            Sql::exec(db, QStringLiteral("INSERT INTO cfptsp (spbianhao, sp, mxsl) VALUES (?, ?, ?)"), {r.product, detail, m});
        t.commit();
    } catch (...) {
        // The Transaction is destroyed before this handler runs, so the lookups are reread without
        // the uncommitted product.
        dm().refreshLookups(TdmLookups::Lookup::Product);
        throw;
    }
    dm().refreshLookups(TdmLookups::Lookup::Product);
    return detail;
}
}
