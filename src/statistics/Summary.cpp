#include "Summary.h"

#include "core/AppError.h"
#include "core/Schema.h"
#include "core/SchemaTotals.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QHash>

using Statistics::FactSource;
using Statistics::Half;
using Statistics::Select;

namespace Summary {
namespace {

QString insertHalf(const FactSource& source, const Half& half, const Statistics::Period& period, QVariantList& binds)
{
    const QString sign = half.negated ? QStringLiteral("0 - ") : QString();
    QString columns = QStringLiteral("liushuihao, spbianhao, ckbianhao, danjia, shuliang, zhekou, xjjine, ywybianhao, khbianhao");
    QString values = QStringLiteral("liushuihao, spbianhao, ckbianhao, %1, %2shuliang, zhekou, %2xjjine, ywybianhao, khbianhao")
                         .arg(half.price, sign);
    if (source.hasCost) {
        columns += QStringLiteral(", avgprice");
        values += QStringLiteral(", avgprice");
    }
    return QStringLiteral("INSERT INTO temp.%1 (%2, rq) SELECT %3, %4 FROM %5 WHERE ")
               .arg(source.workTable, columns, values, half.date, half.table)
           + Statistics::periodCondition(half.date, period, binds);
}

// The side's work table on the connection's own TEMP database, shaped as the file's table of
// that name, which it hides from this connection: a search writes nothing to the shop's file (no
// write lock taken, no commit to wait for, no checkpoint), and no other desk sees its facts.
void createWorkTable(const QSqlDatabase& db, const FactSource& source)
{
    const Schema::Table* table = Schema::table(source.workTable);
    if (!table)
        throw AppError(QStringLiteral("没有汇总的工作表：") + source.workTable);
    QStringList columns;
    for (const Schema::Column& c : table->columns)
        columns << Schema::columnSql(c);
    Sql::exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (%2)")
                      .arg(Schema::quoted(table->name), columns.join(QStringLiteral(", "))));
}

// A change of the work table under a savepoint of its own: undone unless released.
class WorkTableChange {
public:
    explicit WorkTableChange(const QSqlDatabase& db) : m_db(db) { Sql::exec(m_db, QStringLiteral("SAVEPOINT summary_work")); }
    ~WorkTableChange()
    {
        if (!m_released) {
            Sql::tryExec(m_db, QStringLiteral("ROLLBACK TO summary_work"));
            Sql::tryExec(m_db, QStringLiteral("RELEASE summary_work"));
        }
    }
    WorkTableChange(const WorkTableChange&) = delete;
    WorkTableChange& operator=(const WorkTableChange&) = delete;
    void release()
    {
        Sql::exec(m_db, QStringLiteral("RELEASE summary_work"));
        m_released = true;
    }

private:
    QSqlDatabase m_db;
    bool m_released = false;
};

// The amount less the cost of the lines that have one; NULL where no line of the group has a
// cost (a sum over none is NULL), as the grouping always gave.
QString profitExpression()
{
    return QStringLiteral("(SUM(CAST(round(xjjine * 10000) AS INTEGER)) "
                          "- SUM(CAST(round(avgprice * shuliang * 10000) AS INTEGER)))");
}

// The column of the built groups holding a measure in ten-thousandths (ranking without rounding
// ties apart).
QString measureUnits(Measure measure)
{
    switch (measure) {
    case Measure::Amount:
        return QStringLiteral("g.a");
    case Measure::Quantity:
        return QStringLiteral("g.q");
    case Measure::Profit:
        return QStringLiteral("g.p");
    }
    return {};
}

// The names of a key's groups by sub-selects on the grouped row g.
QStringList nameColumns(const FactSource& source, Key key)
{
    const QString k = keyColumn(key);
    const QString caption = keyCaption(source, key);
    const auto name = [&](const QString& table, const QString& column, const QString& alias) {
        return QStringLiteral("(SELECT n.%1 FROM %2 n WHERE n.bianhao = g.%3) AS \"%4\"").arg(column, table, k, alias);
    };
    switch (key) {
    case Key::Party:
        return {name(source.partyTable, QStringLiteral("mingcheng"), caption)};
    case Key::Warehouse:
        return {name(QStringLiteral("ck"), QStringLiteral("mingcheng"), caption)};
    case Key::Product:
        return {name(QStringLiteral("sp"), QStringLiteral("mingcheng"), caption),
                name(QStringLiteral("sp"), QStringLiteral("leixing"), QStringLiteral("类型"))};
    case Key::Salesperson:
        return {name(QStringLiteral("yewuyuan"), QStringLiteral("mingcheng"), caption)};
    case Key::Date:
        break;
    }
    return {};
}

// The groups of the work table by one key, built once per fill and key on the connection's own
// table of that key, temp.summary_<work table>_<key> (TEMP tables: no other connection sees them,
// nothing of the shop's file is written): the key k and the measures as exact sums in
// ten-thousandths (q quantity, a amount, p gross profit). The grid's fields, count, footer and page
// and the chart then read a row per group instead of grouping a year's facts each time. One table
// per key: printing or designing another grouping leaves the rows behind the grid alone.
constexpr int kKeys = 5;
struct BuiltGroups {
    QString connection;
    bool key[kKeys] = {};
};
BuiltGroups& built(const FactSource& source)
{
    static QHash<QString, BuiltGroups> b;
    return b[source.workTable];
}

// The name of a key's groups (the work table's name comes from the fixed fact sources), and the
// table as the statements name it.
QString groupsName(const FactSource& source, Key key)
{
    return QStringLiteral("summary_%1_%2").arg(source.workTable).arg(int(key));
}
QString groupsTable(const FactSource& source, Key key) { return QStringLiteral("temp.") + groupsName(source, key); }

// What the groups are read from: the work table, or the day totals of a period (prepare).
struct Source {
    bool totals = false;
    Statistics::Period period;
    bool withReturns = false;
};
Source& lastSource()
{
    static Source s;
    return s;
}

// The groups of the day totals, in the shape the work table's grouping gives: a sum over lines
// whose values are all NULL is NULL (nq, na count the others); the profit is the amount less the
// cost, NULL with the amount. The rows of a kind lie in key order: no sort.
QString groupsFromTotals(Key key, QVariantList& binds)
{
    const Source& s = lastSource();
    binds << int(key);   // the totals' kinds are the keys in the order of Key (SchemaTotals)
    return QStringLiteral("SELECT CASE WHEN t.kn = 0 THEN t.k END, CASE WHEN SUM(t.nq) > 0 THEN SUM(t.q) END, "
                          "CASE WHEN SUM(t.na) > 0 THEN SUM(t.a) END, "
                          "CASE WHEN SUM(t.na) > 0 AND SUM(t.nc) > 0 THEN SUM(t.a) - SUM(t.c) END "
                          "FROM tjxsri t WHERE t.kind = ? AND ")
           + Statistics::periodCondition(QStringLiteral("t.rq"), s.period, binds)
           + (s.withReturns ? QString() : QStringLiteral(" AND t.th = 0")) + QStringLiteral(" GROUP BY t.k, t.kn");
}

// Whether the period has a day total at all, from the date kind's rows, whose key is the day: a
// few rows through the key index, where another kind's groups read every row of the kind.
bool totalsInPeriod(const QSqlDatabase& db)
{
    const Source& s = lastSource();
    QVariantList binds{int(Key::Date)};
    const QString sql = QStringLiteral("SELECT 1 FROM tjxsri t WHERE t.kind = ? AND t.kn = 0 AND ")
                        + Statistics::periodCondition(QStringLiteral("t.k"), s.period, binds)
                        + (s.withReturns ? QString() : QStringLiteral(" AND t.th = 0")) + QStringLiteral(" LIMIT 1");
    return Sql::exists(db, sql, binds);
}

void buildGroups(const FactSource& source, Key key)
{
    const QSqlDatabase db = dm().db();
    BuiltGroups& b = built(source);
    const QString table = groupsTable(source, key);
    // A connection opened again under the same name has no groups: its TEMP tables went with the old one.
    if (b.connection != db.connectionName())
        b = {};
    if (b.key[int(key)]
        && Sql::exists(db, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = ?"), {groupsName(source, key)}))
        return;
    // No transaction: only the connection's own TEMP table is written (a posting on another desk
    // is not kept waiting); a failure leaves nothing marked as built.
    b.key[int(key)] = false;
    Sql::exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (k, q INTEGER, a INTEGER, p INTEGER)").arg(groupsName(source, key)));
    Sql::exec(db, QStringLiteral("DELETE FROM ") + table);
    if (source.side == Statistics::Side::Sales && lastSource().totals) {
        if (totalsInPeriod(db)) {
            QVariantList binds;
            const QString groups = groupsFromTotals(key, binds);
            Sql::exec(db, QStringLiteral("INSERT INTO %1 (k, q, a, p) ").arg(table) + groups, binds);
        }
    } else {
        // a connection opened again since the fill has an empty work table: no groups
        createWorkTable(db, source);
        Sql::exec(db, QStringLiteral("INSERT INTO %4 (k, q, a, p) SELECT t.%1, "
                                     "SUM(CAST(round(shuliang * 10000) AS INTEGER)), SUM(CAST(round(xjjine * 10000) AS INTEGER)), %2 "
                                     "FROM temp.%3 t GROUP BY t.%1")
                          .arg(keyColumn(key), source.hasCost ? profitExpression() : QStringLiteral("NULL"), source.workTable,
                               table));
    }
    b.connection = db.connectionName();
    b.key[int(key)] = true;
}

// The built groups aliased as the key: the key and the measures as the grid shows them.
QString groupedSelect(const FactSource& source, Key key, const QString& extra = {}, const QString& rest = {})
{
    const QString k = keyColumn(key);
    QStringList c{QStringLiteral("g.k AS %1").arg(k)};
    c << QStringLiteral("g.q / 10000.0 AS \"数量\"") << QStringLiteral("g.a / 10000.0 AS \"金额\"");
    if (source.hasCost)
        c << QStringLiteral("g.p / 10000.0 AS \"毛利\"");
    if (!extra.isEmpty())
        c << extra;
    return QStringLiteral("SELECT ") + c.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + groupsTable(source, key)
           + QStringLiteral(" g") + rest;
}

// The groups with their names. The names stand outside the grouping: the grid's COUNT and
// footer then read the groups without looking a name up for each.
QString namedGroups(const FactSource& source, Key key, const QString& grouped)
{
    QStringList names = nameColumns(source, key);
    return QStringLiteral("SELECT g.*") + (names.isEmpty() ? QString() : QStringLiteral(", ") + names.join(QStringLiteral(", ")))
           + QStringLiteral(" FROM (") + grouped + QStringLiteral(") g");
}
}

int fill(const FactSource& source, const Statistics::Period& period, bool withReturns)
{
    const QSqlDatabase db = dm().db();
    createWorkTable(db, source);
    // Under a savepoint: outside a transaction of the caller it begins one that writes the
    // connection's TEMP database alone and only reads the shop's file, one state of it (the file
    // logs ahead: a posting on another desk goes on meanwhile).
    WorkTableChange change(db);
    Sql::exec(db, QStringLiteral("DELETE FROM temp.") + source.workTable);
    QVariantList binds;
    int n = Sql::exec(db, insertHalf(source, source.lines, period, binds), binds);
    if (withReturns) {
        binds.clear();
        n += Sql::exec(db, insertHalf(source, source.returns, period, binds), binds);
    }
    change.release();
    built(source) = {};   // the groups of the facts before are gone with them
    if (source.side == Statistics::Side::Sales)
        lastSource() = {};
    return n;
}

bool prepare(const FactSource& source, const Statistics::Period& period, bool withReturns)
{
    const QSqlDatabase db = dm().db();
    if (source.side != Statistics::Side::Sales || !SalesTotals::kept(db)) {
        fill(source, period, withReturns);
        return false;
    }
    // The work table holds the facts of the last search and nothing else: none now.
    createWorkTable(db, source);
    if (Sql::exists(db, QStringLiteral("SELECT 1 FROM temp.") + source.workTable)) {
        WorkTableChange change(db);
        Sql::exec(db, QStringLiteral("DELETE FROM temp.") + source.workTable);
        change.release();
    }
    built(source) = {};
    lastSource() = {true, period, withReturns};
    return true;
}

QString keyColumn(Key key)
{
    switch (key) {
    case Key::Party:
        return QStringLiteral("khbianhao");
    case Key::Warehouse:
        return QStringLiteral("ckbianhao");
    case Key::Product:
        return QStringLiteral("spbianhao");
    case Key::Salesperson:
        return QStringLiteral("ywybianhao");
    case Key::Date:
        return QStringLiteral("rq");
    }
    return {};
}

QString keyCaption(const FactSource& source, Key key)
{
    switch (key) {
    case Key::Party:
        return source.side == Statistics::Side::Sales ? QStringLiteral("客户名称") : QStringLiteral("供货商");
    case Key::Warehouse:
        return QStringLiteral("仓库");
    case Key::Product:
        return QStringLiteral("商品名称");
    case Key::Salesperson:
        return QStringLiteral("业务员");
    case Key::Date:
        return QStringLiteral("日期");
    }
    return {};
}

QString measureField(Measure measure)
{
    switch (measure) {
    case Measure::Amount:
        return QStringLiteral("金额");
    case Measure::Quantity:
        return QStringLiteral("数量");
    case Measure::Profit:
        return QStringLiteral("毛利");
    }
    return {};
}

QString rankOrderFor(Measure measure)
{
    return QStringLiteral("ORDER BY \"%1\" DESC").arg(measureField(measure));
}

Select group(const FactSource& source, Key key, const QString& order)
{
    buildGroups(source, key);
    Select s;
    s.keyColumn = keyColumn(key);
    s.sql = namedGroups(source, key, groupedSelect(source, key));
    if (!order.isEmpty())
        s.sql += QLatin1Char(' ') + order;
    return s;
}

Select topTen(const FactSource& source, Key key, Measure measure)
{
    if (measure == Measure::Profit && !source.hasCost)
        measure = Measure::Amount;
    buildGroups(source, key);
    Select s;
    s.keyColumn = keyColumn(key);
    // Only the groups at or above the tenth largest measure are ranked (NULL, the smallest, when
    // there is no tenth or it is NULL: then every group is): a rank counts the greater groups,
    // and those of a kept group are all kept, so the ranks are those over every group, without
    // sorting them all.
    const QString m = measureUnits(measure);
    const QString tenth =
        QStringLiteral("(SELECT %1 FROM %2 g ORDER BY %1 DESC LIMIT 1 OFFSET 9)").arg(m, groupsTable(source, key));
    const QString ranked = groupedSelect(source, key,
                                         QStringLiteral("RANK() OVER (ORDER BY ") + m + QStringLiteral(" DESC) AS paiming"),
                                         QStringLiteral(", (SELECT %1 AS v) t WHERE t.v IS NULL OR %2 >= t.v").arg(tenth, m));
    s.sql = namedGroups(source, key, ranked) + QStringLiteral(" WHERE g.paiming <= 10 ORDER BY g.paiming, g.")
            + keyColumn(key);
    return s;
}
}
