#include "BusinessReport.h"

#include "core/DateUtil.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "stock/StockQueries.h"

#include <ranges>

namespace BusinessReport {
namespace {

// One source: its table, its date column (none for the stock) and the column of temp_baobiao
// its quantity and amount go to.
struct Source {
    const char* table;
    const char* date;
    const char* quantityColumn;
    const char* quantity;
    const char* amountColumn;
};

const Source kSources[] = {
    {"jhc", "jhrq", "gsjh", "shuliang", "gsjhje"},
    {"gsthc", "rq", "gsth", "shuliang", "gsthje"},
    {"yewuc", "xsrq", "khxf", "shuliang", "khxfje"},
    {"thc", "thrq", "khth", "shuliang", "khthje"},
    {"kc", nullptr, "kc", "kcshuliang", nullptr},
};

// The work table's columns after the product's code.
const QStringList& workColumns()
{
    static const QStringList c{QStringLiteral("gsjh"), QStringLiteral("gsjhje"), QStringLiteral("gsth"),
                               QStringLiteral("gsthje"), QStringLiteral("khxf"), QStringLiteral("khxfje"),
                               QStringLiteral("khth"), QStringLiteral("khthje"), QStringLiteral("kc")};
    return c;
}

// A sum in ten-thousandths, 0 where nothing was summed.
QString units(const QString& column)
{
    return QStringLiteral("COALESCE(SUM(CAST(round(%1 * 10000) AS INTEGER)), 0) / 10000.0").arg(column);
}
}

QList<Choice> warehouseChoices()
{
    QList<Choice> c{{QStringLiteral("全部"), AllWarehouses}};
    for (const StockQueries::Warehouse& w : StockQueries::warehousesWithStock())
        c << Choice{w.name, w.code};
    return c;
}

Statistics::Select build(const Statistics::Period& period, const QString& warehouse)
{
    const QSqlDatabase db = dm().db();
    const bool one = warehouse != AllWarehouses;
    const QStringList& targets = workColumns();
    // A period of a month or less (the form's first query is today's) reads its few lines through
    // the date index and sorts them; a longer one reads the product index in its order, where the
    // unary + keeps the planner off the date index (every line of a year looked up by rowid).
    const bool fewDays = period.from.isValid() && period.to.isValid() && period.from.daysTo(period.to) < 31;
    // One source grouped per product: its lines with a product code or those without.
    const auto grouped = [&](const Source& s, bool withCode, QVariantList& binds) {
        QStringList where{withCode ? QStringLiteral("spbianhao IS NOT NULL") : QStringLiteral("spbianhao IS NULL")};
        // the product index holds the date, warehouse and sums too and gives the lines in the
        // grouping's order; the + keeps the planner off the warehouse index as well
        if (s.date)
            where << Statistics::periodCondition((fewDays ? QString() : QStringLiteral("+")) + QLatin1String(s.date), period, binds);
        if (one) {
            where << (s.date ? QStringLiteral("+ckbianhao = ?") : QStringLiteral("ckbianhao = ?"));
            binds << warehouse;
        }
        QStringList values;
        for (const QString& target : targets)
            values << (target == QLatin1String(s.quantityColumn) ? units(QLatin1String(s.quantity))
                       : s.amountColumn && target == QLatin1String(s.amountColumn) ? units(QStringLiteral("xjjine"))
                                                                                   : QStringLiteral("NULL"))
                          + QStringLiteral(" AS ") + target;
        return QStringLiteral("SELECT spbianhao AS cpbh, %1 FROM %2 WHERE %3 GROUP BY spbianhao")
            .arg(values.join(QStringLiteral(", ")), QLatin1String(s.table), where.join(QStringLiteral(" AND ")));
    };
    QStringList columns;
    for (const QString& target : targets)
        columns << target + QStringLiteral(" REAL");
    // Built on the connection's own TEMP tables: a query writes nothing to the shop's file (no
    // commit to wait for, no checkpoint). The rows are summed per product in business_rows, then
    // copied in the product's order to this connection's temp_baobiao, which hides the file's own
    // table from it; shareForPrint() hands them to the file's table for the print.
    Sql::exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS business_rows (cpbh TEXT COLLATE NOCASE PRIMARY KEY, %1)")
                      .arg(columns.join(QStringLiteral(", "))));
    Sql::exec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY, cpbh TEXT COLLATE NOCASE, %2)")
                      .arg(workTable(), columns.join(QStringLiteral(", "))));
    const QString rows = QStringLiteral("temp.business_rows");
    Transaction t(db);
    Sql::exec(db, QStringLiteral("DELETE FROM ") + rows);
    // Each source's groups, in the product index's order, added to the product's row (the stock
    // first, the most rows): a row per product without sorting the sources' groups together.
    for (const Source& s : kSources | std::views::reverse) {
        QVariantList binds;
        QStringList set{QStringLiteral("%1 = excluded.%1").arg(QLatin1String(s.quantityColumn))};
        if (s.amountColumn)
            set << QStringLiteral("%1 = excluded.%1").arg(QLatin1String(s.amountColumn));
        Sql::exec(db, QStringLiteral("INSERT INTO %1 (cpbh, %2) %3 ON CONFLICT (cpbh) DO UPDATE SET %4")
                          .arg(rows, targets.join(QStringLiteral(", ")), grouped(s, true, binds), set.join(QStringLiteral(", "))),
                  binds);
    }
    // The lines without a product code (a NULL key is never a conflict): one row of all sources.
    QVariantList binds;
    QStringList groups, sums;
    for (const Source& s : kSources)
        groups << grouped(s, false, binds);
    for (const QString& target : targets)
        sums << QStringLiteral("SUM(%1)").arg(target);   // one value per source, or none
    Sql::exec(db, QStringLiteral("INSERT INTO %1 (cpbh, %2) SELECT cpbh, %3 FROM (%4) GROUP BY cpbh")
                      .arg(rows, targets.join(QStringLiteral(", ")), sums.join(QStringLiteral(", ")),
                           groups.join(QStringLiteral(" UNION ALL "))),
              binds);
    Sql::exec(db, QStringLiteral("DELETE FROM temp.") + workTable());
    Sql::exec(db, QStringLiteral("INSERT INTO temp.%1 (cpbh, %2) SELECT cpbh, %2 FROM %3 ORDER BY cpbh")
                      .arg(workTable(), targets.join(QStringLiteral(", ")), rows));
    t.commit();
    return result();
}

QString workTable() { return QStringLiteral("temp_baobiao"); }

void shareForPrint()
{
    const QSqlDatabase db = dm().db();
    if (!Sql::exists(db, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = ?"), {workTable()}))
        return;
    const QString columns = QStringLiteral("cpbh, ") + workColumns().join(QStringLiteral(", "));
    Transaction t(db);
    Sql::exec(db, QStringLiteral("DELETE FROM main.") + workTable());
    Sql::exec(db, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM temp.%1 ORDER BY id").arg(workTable(), columns));
    t.commit();
}

Statistics::Select result()
{
    // a row per product already, each sum a whole number of ten-thousandths: shown as it is, 0 where
    // no line was summed
    const auto value = [](const char* column, const char* alias) {
        return QStringLiteral(", COALESCE(b.%1, 0.0) AS \"%2\"").arg(QLatin1String(column), QString::fromUtf8(alias));
    };
    Statistics::Select s;
    s.keyColumn = QStringLiteral("cpbh");
    // the name outside: the grid's COUNT and footer look no name up
    s.sql = QStringLiteral("SELECT g.*, (SELECT p.mingcheng FROM sp p WHERE p.bianhao = g.cpbh) AS czspmc "
                           "FROM (SELECT b.cpbh AS cpbh")
            + value("gsjh", "进货") + value("gsjhje", "进货金额") + value("gsth", "公司退货") + value("gsthje", "退货金额")
            + value("khxf", "销售") + value("khxfje", "销售金额") + value("khth", "客户退货") + value("khthje", "客户退货金额")
            + value("kc", "库存") + QStringLiteral(" FROM ") + workTable() + QStringLiteral(" b) g");
    return s;
}

ReportVariables reportVariables(const Statistics::Period& period, const QString& warehouseText)
{
    ReportVariables v;
    v.insert(QStringLiteral("开始日期"), QStringLiteral("从： ") + DateUtil::toDb(period.from));
    v.insert(QStringLiteral("结束日期"), QStringLiteral("到： ") + DateUtil::toDb(period.to));
    v.insert(QStringLiteral("公司名称"), QStringLiteral("仓库：") + warehouseText);
    return v;
}
}
