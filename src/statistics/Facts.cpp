#include "Facts.h"

#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/Category.h"
#include "stock/StockQueries.h"

#include <QSqlQuery>

namespace Statistics {
namespace {

// A value rounded to ten-thousandths, as the lists and footers count money.
QString rounded4(const QString& expression)
{
    return QStringLiteral("round((%1) * 10000) / 10000.0").arg(expression);
}

// A name by sub-select on the facts' row u: the column of the master row whose bianhao is the
// fact's code.
QString nameOf(const QString& table, const QString& column, const QString& code, const QString& alias)
{
    return QStringLiteral("(SELECT n.%1 FROM %2 n WHERE n.bianhao = u.%3) AS %4").arg(column, table, code, alias);
}

QStringList nameColumns(const FactSource& source, Names names)
{
    const bool report = names == Names::Report;
    return {
        nameOf(QStringLiteral("sp"), QStringLiteral("mingcheng"), QStringLiteral("spbianhao"),
               report ? QStringLiteral("spmingcheng") : QStringLiteral("czspmc")),
        nameOf(QStringLiteral("sp"), QStringLiteral("guige"), QStringLiteral("spbianhao"),
               report ? QStringLiteral("spguige") : QStringLiteral("czspguige")),
        nameOf(QStringLiteral("sp"), QStringLiteral("xinghao"), QStringLiteral("spbianhao"),
               report ? QStringLiteral("spxinghao") : QStringLiteral("czspxh")),
        nameOf(QStringLiteral("sp"), QStringLiteral("yanse"), QStringLiteral("spbianhao"),
               report ? QStringLiteral("spyanse") : QStringLiteral("czspyanse")),
        nameOf(QStringLiteral("ck"), QStringLiteral("mingcheng"), QStringLiteral("ckbianhao"),
               report ? QStringLiteral("ckmingcheng") : QStringLiteral("czckmc")),
        nameOf(source.partyTable, QStringLiteral("mingcheng"), QStringLiteral("khbianhao"),
               report ? QStringLiteral("khmingcheng") : QStringLiteral("czkhmc")),
        nameOf(QStringLiteral("yewuyuan"), QStringLiteral("mingcheng"), QStringLiteral("ywybianhao"),
               report ? QStringLiteral("czywy") : QStringLiteral("czywymc")),
    };
}

// The summed measures of one half, the return's signed. The casts give both halves the same
// type affinity column by column: only then does SQLite merge the halves of an ordered select
// (each read in its date index's order) instead of sorting all their rows.
QStringList measureColumns(const FactSource& source, const Half& half)
{
    const QString sign = half.negated ? QStringLiteral("0 - ") : QString();
    QStringList c{
        QStringLiteral("CAST(%1f.shuliang AS REAL) AS shuliang").arg(sign),
        QStringLiteral("CAST(%1f.xjjine AS REAL) AS xjjine").arg(sign),
    };
    if (source.hasCost)
        c << sign + rounded4(QStringLiteral("COALESCE(f.xjjine, 0) - COALESCE(f.avgprice, 0) * COALESCE(f.shuliang, 0)"))
                 + QStringLiteral(" AS mltj")
          << sign + rounded4(QStringLiteral("COALESCE(f.tcds, 0) * COALESCE(f.shuliang, 0)")) + QStringLiteral(" AS khjf");
    return c;
}

// The columns of one half, the return's signed.
QString halfColumns(const FactSource& source, const Half& half)
{
    const QString sign = half.negated ? QStringLiteral("0 - ") : QString();
    const QStringList measures = measureColumns(source, half);
    QStringList c{
        QStringLiteral("CAST(%1f.rowid AS INTEGER) AS lineid").arg(sign),
        // the rows' order as one unique key: date, document number, line (char(1) ends the
        // number, so "S1" comes before "S10")
        QStringLiteral("printf('%s%s%s%s%012d', f.%1, char(1), COALESCE(f.liushuihao, ''), char(1), '%2', f.rowid) AS factkey")
            .arg(half.date, half.negated ? QStringLiteral("R") : QStringLiteral("L")),
        QStringLiteral("f.liushuihao AS liushuihao"),
        QStringLiteral("f.spbianhao AS spbianhao"),
        QStringLiteral("f.ckbianhao AS ckbianhao"),
        QStringLiteral("f.%1 AS %2").arg(half.price, source.priceField),
        measures.at(0),
        QStringLiteral("f.zhekou AS zhekou"),
        measures.at(1),
        QStringLiteral("f.ywybianhao AS ywybianhao"),
        QStringLiteral("f.khbianhao AS khbianhao"),
    };
    if (source.hasCost)
        c << QStringLiteral("f.avgprice AS avgprice");
    c << QStringLiteral("f.%1 AS %2").arg(half.date, source.dateField) << QStringLiteral("f.ch1 AS ch1");
    if (source.hasCost)
        c << QStringLiteral("f.sfpf AS sfpf") << QStringLiteral("f.tcds AS tcds") << QStringLiteral("f.zdyms AS zdyms")
          << measures.mid(2);
    return c.join(QStringLiteral(", "));
}

// The filter's condition on the fact alias f, or empty for none. A product filter keeps the
// period's date index (the unary + takes the product code's index out of the planner's choice):
// through the code's index a broad attribute (every phone) read all years' lines of each product
// (a year of the full-size shop: 1 s against 0.2 s by the dates).
QString filterCondition(const Filter& filter, QVariantList& binds)
{
    if (filter.value.isEmpty())
        return {};
    switch (filter.kind) {
    case Filter::Kind::None:
        return {};
    case Filter::Kind::Category: {
        // a node whose category was removed meanwhile narrows nothing
        if (!Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM spfl WHERE keyid = ?"), {filter.value}))
            return {};
        const Category::Filter f = Category::keyFilter(QStringLiteral("spfl"), filter.value);
        binds << f.binds;
        return QStringLiteral("+f.spbianhao IN (SELECT bianhao FROM sp WHERE ") + f.sql + QLatin1Char(')');
    }
    case Filter::Kind::Attribute: {
        // the column is checked against the fixed grouping list (AppError otherwise)
        const StockQueries::Filter g = StockQueries::groupingFilter(filter.column, filter.value);
        binds << g.text;
        return QStringLiteral("+f.spbianhao IN (SELECT bianhao FROM sp WHERE %1 = ?)").arg(g.column);
    }
    case Filter::Kind::Party:
        binds << filter.value;
        return QStringLiteral("f.khbianhao = ?");
    case Filter::Kind::Salesperson:
        binds << filter.value;
        return QStringLiteral("f.ywybianhao = ?");
    }
    return {};
}

// measuresOnly: the summed measures alone (the totals' statement, which the covering date index
// of the lines answers without reading them).
QString halfSelect(const FactSource& source, const Half& half, const Period& period, const Filter& filter,
                   QVariantList& binds, bool measuresOnly = false)
{
    const QString columns = measuresOnly ? measureColumns(source, half).join(QStringLiteral(", ")) : halfColumns(source, half);
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + half.table
                  + QStringLiteral(" f WHERE ") + periodCondition(QStringLiteral("f.") + half.date, period, binds);
    const QString c = filterCondition(filter, binds);
    if (!c.isEmpty())
        sql += QStringLiteral(" AND ") + c;
    return sql;
}
}

const FactSource& sales()
{
    static const FactSource s{Side::Sales,
                              {QStringLiteral("yewuc"), QStringLiteral("xsrq"), QStringLiteral("danjia"), false},
                              {QStringLiteral("thc"), QStringLiteral("thrq"), QStringLiteral("danjia"), true},
                              true,
                              QStringLiteral("khinfo"),
                              QStringLiteral("xsrq"),
                              QStringLiteral("danjia"),
                              QStringLiteral("temp")};
    return s;
}

const FactSource& purchases()
{
    static const FactSource s{Side::Purchases,
                              {QStringLiteral("jhc"), QStringLiteral("jhrq"), QStringLiteral("jinjia"), false},
                              {QStringLiteral("gsthc"), QStringLiteral("rq"), QStringLiteral("danjia"), true},
                              false,
                              QStringLiteral("gy"),
                              QStringLiteral("jhrq"),
                              QStringLiteral("jinjia"),
                              QStringLiteral("tempjh")};
    return s;
}

QString periodCondition(const QString& column, const Period& period, QVariantList& binds)
{
    const DateUtil::Range r = DateUtil::dayRange(period.from, period.to);
    binds << r.from << r.toExclusive;
    return QStringLiteral("%1 >= ? AND %1 < ?").arg(column);
}

QString exactSum(const QString& expression)
{
    return QStringLiteral("(SUM(CAST(round((%1) * 10000) AS INTEGER)) / 10000.0)").arg(expression);
}

// The names stand in a select over the halves, not in each half: the grid's COUNT and footer
// wrap the rows in an aggregate, which SQLite cannot merge with a UNION ALL; it then reads every
// column of the halves for each row, the names' lookups included. Over the outer select it drops
// the unused names and reads only the lines.
Select factRows(const FactSource& source, Kind kind, const Period& period, const Filter& filter, Names names)
{
    Select s;
    s.keyColumn = QStringLiteral("factkey");
    s.order = QStringList{source.dateField};
    const auto halves = [&](QVariantList& binds, bool measuresOnly) {
        switch (kind) {
        case Kind::Lines:
            return halfSelect(source, source.lines, period, filter, binds, measuresOnly);
        case Kind::Returns:
            return halfSelect(source, source.returns, period, filter, binds, measuresOnly);
        case Kind::Both:
            break;
        }
        const QString lines = halfSelect(source, source.lines, period, filter, binds, measuresOnly);
        return lines + QStringLiteral(" UNION ALL ") + halfSelect(source, source.returns, period, filter, binds, measuresOnly);
    };
    s.sql = QStringLiteral("SELECT u.*, ") + nameColumns(source, names).join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
            + halves(s.binds, false) + QStringLiteral(") u");
    s.totalsSql = halves(s.totalsBinds, true);
    return s;
}

QStringList orderFields(const FactSource& source)
{
    // factkey begins with the date: the same order, and the date's index gives its first part
    return {source.dateField, QStringLiteral("factkey")};
}

Totals totals(const FactSource& source, const Select& facts)
{
    const auto units = [](const char* column) {
        return QStringLiteral("SUM(CAST(round(%1 * 10000) AS INTEGER))").arg(QLatin1String(column));
    };
    const QString sql = QStringLiteral("SELECT COUNT(*), ") + units("shuliang") + QStringLiteral(", ") + units("xjjine")
                        + (source.hasCost ? QStringLiteral(", ") + units("mltj") + QStringLiteral(", ") + units("khjf")
                                          : QStringLiteral(", 0, 0"))
                        + QStringLiteral(" FROM (") + facts.sql + QLatin1Char(')');
    QSqlQuery q = Sql::query(dm().db(), sql, facts.binds);
    Totals t;
    if (q.next()) {
        t.rows = q.value(0).toLongLong();
        t.quantity = double(q.value(1).toLongLong()) / Money::Scale;
        t.amount = Money::fromUnits(q.value(2).toLongLong());
        t.profit = Money::fromUnits(q.value(3).toLongLong());
        t.commission = Money::fromUnits(q.value(4).toLongLong());
    }
    return t;
}

ReportVariables reportVariables(ReportMode mode, const Period& dates, const QString& company, const QString& salesperson)
{
    ReportVariables v;
    if (mode == ReportMode::Month) {
        v.insert(QStringLiteral("开始日期"), QStringLiteral("从： ") + DateUtil::toDb(dates.from));
        v.insert(QStringLiteral("结束日期"), QStringLiteral("到： ") + DateUtil::toDb(dates.to));
    } else {
        v.insert(QStringLiteral("开始日期"), DateUtil::toDb(dates.from));
        v.insert(QStringLiteral("结束日期"), QString());
    }
    v.insert(QStringLiteral("公司名称"), company);
    v.insert(QStringLiteral("业务员名称"), salesperson);
    return v;
}
}
