/*
 * Turns a choice of stock view into SQL text plus bound values, and answers the small lookups
 * around that view. stockRows() starts from one fixed select over kc, adds the conditions of the
 * query and then those of the filter, and returns the Select without running it. searchFilter()
 * and groupingFilter() prepare the filter it takes, and productOfSerial() leads from a serial to
 * its product through StockLedger. The code only reads. Values travel as binds, while attribute
 * names, which SQL cannot bind, must pass checkedColumn() first.
 */
#include "StockQueries.h"

#include "StockLedger.h"
#include "core/AppError.h"
#include "core/Rights.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/Category.h"

#include <QSqlQuery>

namespace StockQueries {
namespace {

// The stock rows with what the view shows of product and warehouse. Each shown attribute is a
// sub-select, not a join: the list's COUNT reads the stock rows alone (SQLite keeps an unused
// LEFT JOIN inside an aggregate). The amount's cost comes through the index on (bianhao,
// avgPrice), reached by a range on the code so the planner does not take the product's unique
// index and read the whole product row for every stock row; the amount is rounded to
// ten-thousandths on whole units (the footer sums it in those units).
QString rowsSelect(bool withAmounts)
{
    // A stock row whose code has no product stays in the list, with NULL in these columns. Each
    // piece ends in a comma, so the amount has to remain the last column.
    const auto product = [](const char* column, const char* alias) {
        return QStringLiteral("(SELECT p.%1 FROM sp p WHERE p.bianhao = k.spbianhao) AS %2, ")
            .arg(QLatin1String(column), QLatin1String(alias));
    };
    // Without amounts kcjine is still selected, as NULL, so the columns are the same either way.
    // With them, 3 pieces at 12.34567 make 37.03701, times 10000 is 370370.1, rounded 370370,
    // shown as 37.037.
    return QStringLiteral("SELECT k.rowid AS kcid, k.spbianhao, k.ckbianhao, k.kcshuliang, "
                          "(SELECT ck.mingcheng FROM ck WHERE ck.bianhao = k.ckbianhao) AS ckmingcheng, ")
        + product("tiaoxingma", "sptiaoxingma") + product("mingcheng", "spmingcheng") + product("guige", "spguige")
        + product("xinghao", "spxinghao") + product("avgPrice", "spavgprice") + product("leixing", "leixing")
        + product("yanse", "spyanse") + product("danwei", "spdanwei") + product("lsjia", "czsj")
        + (withAmounts ? QStringLiteral("round(k.kcshuliang * COALESCE((SELECT a.avgPrice FROM sp a WHERE a.bianhao >= k.spbianhao "
                                        "AND a.bianhao <= k.spbianhao), 0) * 10000) / 10000.0")
                       : QStringLiteral("NULL"))
        + QStringLiteral(" AS kcjine FROM kc k");
}

QString checkedColumn(const QList<Attribute>& fields, const QString& column)
{
    // Returns the list's own spelling, not the caller's, so only text from the fixed lists is
    // pasted into a statement.
    for (const Attribute& a : fields)
        if (a.column.compare(column, Qt::CaseInsensitive) == 0)
            return a.column;
    throw AppError(QStringLiteral("无效的商品属性：%1").arg(column));
}

// Where the products of the search are: the condition inside the sub-select on sp.
QString searchCondition(const QString& column, const QString& text, QVariantList& binds)
{
    // An empty text asks for products that have the attribute filled in. This branch has no
    // placeholder and therefore adds no bind.
    if (text.isEmpty())
        return QStringLiteral("COALESCE(%1, '') <> ''").arg(column);
    binds << Sql::containsPattern(text);
    return QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column);
}
}

const QList<Attribute>& searchFields()
{
    static const QList<Attribute> fields{
        {QStringLiteral("mingcheng"), QStringLiteral("商品名称")}, {QStringLiteral("guige"), QStringLiteral("规格")},
        {QStringLiteral("xinghao"), QStringLiteral("型号")},       {QStringLiteral("yanse"), QStringLiteral("颜色")},
        {QStringLiteral("tiaoxingma"), QStringLiteral("条形码")},  {QStringLiteral("pinyin"), QStringLiteral("拼音简码")},
    };
    return fields;
}

const QList<Attribute>& groupingFields()
{
    static const QList<Attribute> fields{
        {QStringLiteral("leixing"), QStringLiteral("类型")},
        {QStringLiteral("scchangjia"), QStringLiteral("厂家")},
        {QStringLiteral("candi"), QStringLiteral("产地")},
        {QStringLiteral("danwei"), QStringLiteral("单位")},
    };
    return fields;
}

// The binds are positional: each condition must append its values in the same order as its
// placeholders enter `where`, the query's before the filter's. No order of rows is set here.
Select stockRows(const Query& query, const Filter& filter, bool withAmounts)
{
    Select s;
    s.sql = rowsSelect(withAmounts);
    QStringList where;
    switch (query.kind) {
    case Query::Kind::All:
        break;
    case Query::Kind::CategoryAndWarehouse:
        // An empty category or warehouse sets no limit; with both empty the result is the same as
        // for All.
        if (!query.categoryKey.isEmpty()) {
            const Category::Filter f = Category::keyFilter(QStringLiteral("spfl"), query.categoryKey);
            where << QStringLiteral("k.spbianhao IN (SELECT bianhao FROM sp WHERE ") + f.sql + QLatin1Char(')');
            s.binds << f.binds;
        }
        if (!query.warehouseCode.isEmpty()) {
            where << QStringLiteral("k.ckbianhao = ?");
            s.binds << query.warehouseCode;
        }
        break;
    case Query::Kind::ProductOfSerial:
        // every warehouse's row of the serial's product; an unknown serial reads nothing
        where << QStringLiteral("k.spbianhao = ?");
        // The serial is looked up now, while the Select is built, so the statement keeps this
        // product even if the serial's unit changes before it runs.
        s.binds << productOfSerial(query.serial);
        break;
    }
    switch (filter.kind) {
    case Filter::Kind::None:
        break;
    case Filter::Kind::Search: {
        // Checked again although searchFilter() did so, because a Filter can also be filled in
        // directly.
        const QString column = checkedColumn(searchFields(), filter.column);
        where << QStringLiteral("k.spbianhao IN (SELECT bianhao FROM sp WHERE ")
                     + searchCondition(column, filter.text, s.binds) + QLatin1Char(')');
        break;
    }
    case Filter::Kind::Grouping:
        where << QStringLiteral("k.spbianhao IN (SELECT bianhao FROM sp WHERE %1 = ?)")
                     .arg(checkedColumn(groupingFields(), filter.column));
        // Grouping compares the whole value, unlike the search, which finds the text anywhere in
        // the attribute.
        s.binds << filter.text;
        break;
    }
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return s;
}

Filter searchFilter(const QString& column, const QString& text)
{
    const QString checked = checkedColumn(searchFields(), column);
    QVariantList binds;
    const QString cond = searchCondition(checked, text, binds);
    // The probe reads products, not stock. Where no product matches, the list stays unfiltered;
    // where one matches but has no stock row, the filter holds and the list is empty.
    if (!Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM sp WHERE ") + cond, binds))
        return Filter::none();
    return {Filter::Kind::Search, checked, text};
}

Filter groupingFilter(const QString& column, const QString& value)
{
    return {Filter::Kind::Grouping, checkedColumn(groupingFields(), column), value};
}

QStringList groupingValues(const QString& column)
{
    const QString checked = checkedColumn(groupingFields(), column);
    // Blank and NULL values are left out, and the order is whatever the database gives.
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT DISTINCT %1 FROM sp WHERE COALESCE(%1, '') <> ''").arg(checked));
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

QList<Warehouse> warehousesWithStock()
{
    // A stock row is enough, whatever its quantity: a warehouse holding only zero rows is listed
    // until StockLedger::purgeZeroRows() deletes them.
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT ck.bianhao, ck.mingcheng FROM ck WHERE EXISTS "
                                            "(SELECT 1 FROM kc WHERE kc.ckbianhao = ck.bianhao) ORDER BY ck.bianhao"));
    QList<Warehouse> list;
    while (q.next())
        list << Warehouse{q.value(0).toString(), q.value(1).toString()};
    return list;
}

QString productOfSerial(const QString& serial)
{
    // A sold or lent unit still leads to its product, since unitOf() merely prefers a unit in
    // stock.
    const auto unit = StockLedger::unitOf(serial);
    return unit ? unit->productCode : QString();
}

Select serialsInStock(const QString& productCode, const QString& warehouseCode)
{
    return {QStringLiteral("SELECT rowid AS chid, ch1, ch2, rq, spbianhao, ckbianhao FROM spch "
                           "WHERE spbianhao = ? AND ckbianhao = ? AND sl = 1"),
            {productCode, warehouseCode}};
}

bool hasDetailHead(const QString& productCode)
{
    // A floor row with a blank warehouse is the product's head; detailRows() reads the rows that
    // name one.
    return Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM floor WHERE COALESCE(ckbianhao, '') = '' AND spbianhao = ?"),
                       {productCode});
}

Select detailRows(const QString& productCode)
{
    // The left joins keep a detail row whose warehouse or product no longer exists, with NULL for
    // the name.
    return {QStringLiteral("SELECT f.id, f.spbianhao, f.ckbianhao, ck.mingcheng AS ckmingcheng, "
                           "p.mingcheng AS spmingcheng, f.guige, f.sl FROM floor f "
                           "LEFT JOIN ck ON ck.bianhao = f.ckbianhao LEFT JOIN sp p ON p.bianhao = f.spbianhao "
                           "WHERE COALESCE(f.ckbianhao, '') <> '' AND f.spbianhao = ?"),
            {productCode}};
}

bool mayShowAmounts()
{
    // stockRows() does not ask this itself; its caller decides through withAmounts.
    return HasPermission(dm().CurrentUserId, PermissionIdOf(QStringLiteral("kcjine")));
}
}
