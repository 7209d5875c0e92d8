// The statistics against a real shop: the facts of a period (kind × period × filter) with their
// exact rows and sums, the summaries with and without returns, the top ten with ties, the
// business report, and the work tables kept whole when a fill fails.
#include "StatisticsShop.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/DataClearing.h"
#include "core/Money.h"
#include "core/SchemaTotals.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "statistics/BusinessReport.h"
#include "statistics/Facts.h"
#include "statistics/Summary.h"
#include "support/DbFixture.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <functional>
#include <sqlite3.h>

using namespace Statistics;

namespace {
const Period kMarch{QDate(2026, 3, 1), QDate(2026, 3, 31)};

// "count qty amount profit commission", the money as cents text.
QString sums(const FactSource& source, const Select& s)
{
    const Totals t = totals(source, s);
    return QString("%1 %2 %3 %4 %5")
        .arg(t.rows)
        .arg(t.quantity)
        .arg(t.amount.toString(4), t.profit.toString(4), t.commission.toString(4));
}

QStringList ordered(const FactSource& source, const Select& s, const QString& columns)
{
    return Db::rows("SELECT " + columns + " FROM (" + s.sql + ") ORDER BY " + orderFields(source).join(", "), s.binds);
}

QStringList grouped(const Select& s, const QString& columns)
{
    return Db::rows("SELECT " + columns + " FROM (" + s.sql + ")", s.binds);
}

// Every grouping of the sales summary and its charts, as text, from the work table (fill) or from
// the day totals (prepare).
QStringList everyGrouping(const Period& p, bool withReturns, bool fromTotals)
{
    if (fromTotals) {
        if (!Summary::prepare(Statistics::sales(), p, withReturns))
            return {QStringLiteral("the day totals were not used")};
    } else {
        Summary::fill(Statistics::sales(), p, withReturns);
    }
    QStringList out;
    for (int k = 0; k <= int(Summary::Key::Date); ++k) {
        const Summary::Key key = Summary::Key(k);
        const QString c = Summary::keyColumn(key);
        out << grouped(Summary::group(Statistics::sales(), key, QStringLiteral("ORDER BY ") + c),
                       "upper(" + c + "), typeof(" + c + "), 数量, 金额, 毛利");
        for (const Summary::Measure m : {Summary::Measure::Amount, Summary::Measure::Quantity, Summary::Measure::Profit})
            out << grouped(Summary::topTen(Statistics::sales(), key, m), "upper(" + c + "), paiming");
    }
    return out;
}

// Another desk that writes while a statistic reads: on a step of a statement of the watched
// connections that begins with `watched` (the first such step only), `deskSql` is run on a
// connection of its own, waiting for the file at most 3 s. The business report's readers are
// watched from their opening (watchSteps, an engine extension: their connections are opened after
// it is set); the summary's fill on the program's connection (watch).
namespace OtherDesk {
QString file;
QByteArray watched;
QByteArray deskSql;
std::atomic<bool> armed{false};
std::atomic<bool> wrote{false};
int result = -1;       // the engine's code of the write
qint64 waitedMs = -1;

void arm(const char* watchedStart, const char* sql)
{
    file = Database::fileOf(dm().db().databaseName());
    watched = watchedStart;
    deskSql = sql;
    wrote = false;
    result = -1;
    waitedMs = -1;
    armed = true;
}

bool runningWatched(sqlite3* db)
{
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (sqlite3_stmt_busy(s) && qstrncmp(sqlite3_sql(s), watched.constData(), watched.size()) == 0)
            return true;
    return false;
}

int onStep(void* db)
{
    if (!armed || wrote || !runningWatched(static_cast<sqlite3*>(db)) || wrote.exchange(true))
        return 0;
    sqlite3* desk = nullptr;
    QElapsedTimer waited;
    waited.start();
    result = sqlite3_open_v2(file.toUtf8().constData(), &desk, SQLITE_OPEN_READWRITE, nullptr);
    if (result == SQLITE_OK) {
        sqlite3_busy_timeout(desk, 3000);
        result = sqlite3_exec(desk, deskSql.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(desk);
    waitedMs = waited.elapsed();
    return 0;
}

int watchSteps(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_progress_handler(db, 1, &onStep, db);
    return SQLITE_OK;
}

// Watches the program's own connection until the guard goes.
auto watch()
{
    sqlite3* h = Database::handleOf(dm().db());
    sqlite3_progress_handler(h, 1, &onStep, h);
    return qScopeGuard([h] {
        armed = false;
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
    });
}
}

// The file's count of changes as another connection sees it (PRAGMA data_version): it moves
// when any other connection commits a change to the file.
class FileChanges {
public:
    FileChanges()
    {
        sqlite3_open_v2(Database::fileOf(dm().db().databaseName()).toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY,
                        nullptr);
    }
    ~FileChanges() { sqlite3_close(m_db); }
    FileChanges(const FileChanges&) = delete;
    FileChanges& operator=(const FileChanges&) = delete;
    qint64 now() const
    {
        sqlite3_stmt* s = nullptr;
        qint64 v = -1;
        if (sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return v;
    }

private:
    sqlite3* m_db = nullptr;
};

// A summary's groups of one key counted straight from the stored lines of the period (the
// returns negated when asked): the key, then quantity and amount (and for sales the profit: the
// amount less the cost) as exact sums, in key order; the shape of summaryGroups().
QStringList directGroups(const FactSource& s, Summary::Key key, bool withReturns)
{
    const QString k = Summary::keyColumn(key);
    const auto half = [&](const Half& h) {
        const QString sign = h.negated ? "-" : "";
        return QString("SELECT %1 AS k, %2shuliang AS q, %2xjjine AS a, %3 AS c FROM %4 "
                       "WHERE %5 >= '2026-03-01' AND %5 < '2026-04-01'")
            .arg(key == Summary::Key::Date ? h.date : k, sign, s.hasCost ? sign + "avgprice * shuliang" : "NULL", h.table,
                 h.date);
    };
    const auto exact = [](const char* v) { return QString("SUM(CAST(round(%1 * 10000) AS INTEGER))").arg(v); };
    QString facts = half(s.lines);
    if (withReturns)
        facts += " UNION ALL " + half(s.returns);
    return Db::rows(QString("SELECT k, %1 / 10000.0, %2 / 10000.0%3 FROM (%4) GROUP BY k ORDER BY k")
                        .arg(exact("q"), exact("a"),
                             s.hasCost ? QString(", (%1 - %2) / 10000.0").arg(exact("a"), exact("c")) : QString(), facts));
}

QStringList summaryGroups(const FactSource& s, Summary::Key key)
{
    const QString k = Summary::keyColumn(key);
    return grouped(Summary::group(s, key, "ORDER BY " + k), k + ", 数量, 金额" + (s.hasCost ? ", 毛利" : ""));
}
}

class TestStatistics : public DbFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openShop());
        StatisticsShop::fill();
    }

    void salesFacts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sums");
        QTest::addColumn<QStringList>("numbers");
        const QDate mar1(2026, 3, 1), mar31(2026, 3, 31);
        const int none = int(Filter::Kind::None), cat = int(Filter::Kind::Category),
                  attr = int(Filter::Kind::Attribute), party = int(Filter::Kind::Party),
                  ywy = int(Filter::Kind::Salesperson);
        const int lines = int(Kind::Lines), returns = int(Kind::Returns), both = int(Kind::Both);
        QTest::newRow("month, both") << both << mar1 << mar31 << none << ""
                                     << "5 6 2069.9800 338.6098 27.5000"
                                     << QStringList{"S1", "T0", "S2", "S3", "S4"};
        QTest::newRow("month, sales") << lines << mar1 << mar31 << none << ""
                                      << "4 7 3069.9800 538.6098 37.5000" << QStringList{"S1", "S2", "S3", "S4"};
        QTest::newRow("month, returns") << returns << mar1 << mar31 << none << ""
                                        << "1 -1 -1000.0000 -200.0000 -10.0000" << QStringList{"T0"};
        QTest::newRow("one day: the last") << both << mar31 << mar31 << none << ""
                                           << "2 2 69.9900 39.9900 1.0000" << QStringList{"S3", "S4"};
        QTest::newRow("reversed range is empty") << both << mar31 << mar1 << none << ""
                                                 << "0 0 0.0000 0.0000 0.0000" << QStringList{};
        QTest::newRow("category subtree") << both << mar1 << mar31 << cat << "C1"
                                          << "3 4 1999.9900 298.6198 26.5000" << QStringList{"S1", "T0", "S2"};
        QTest::newRow("leaf category") << both << mar1 << mar31 << cat << "C11"
                                       << "1 3 999.9900 99.6198 16.5000" << QStringList{"S2"};
        QTest::newRow("removed category: no filter") << both << mar1 << mar31 << cat << "XX"
                                                     << "5 6 2069.9800 338.6098 27.5000"
                                                     << QStringList{"S1", "T0", "S2", "S3", "S4"};
        QTest::newRow("attribute with quotes and wildcards") << both << mar1 << mar31 << attr << "配'件%_"
                                                             << "1 1 19.9900 9.9900 0.0000" << QStringList{"S3"};
        QTest::newRow("attribute 配% matches nothing") << both << mar1 << mar31 << attr << "配%"
                                                       << "0 0 0.0000 0.0000 0.0000" << QStringList{};
        QTest::newRow("customer") << both << mar1 << mar31 << party << "H1"
                                  << "3 2 1050.0000 229.0000 11.0000" << QStringList{"S1", "T0", "S4"};
        QTest::newRow("salesperson, returns") << returns << mar1 << mar31 << ywy << "Y1"
                                              << "1 -1 -1000.0000 -200.0000 -10.0000" << QStringList{"T0"};
        QTest::newRow("root node: no filter") << lines << mar1 << mar31 << party << ""
                                              << "4 7 3069.9800 538.6098 37.5000"
                                              << QStringList{"S1", "S2", "S3", "S4"};
    }
    void salesFacts()
    {
        QFETCH(int, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, filter);
        QFETCH(QString, value);
        QFETCH(QString, sums);
        QFETCH(QStringList, numbers);
        Filter f{Filter::Kind(filter), filter == int(Filter::Kind::Attribute) ? "leixing" : "", value};
        const Select s = factRows(Statistics::sales(), Kind(kind), {from, to}, f);
        QCOMPARE(::sums(Statistics::sales(), s), sums);
        QCOMPARE(ordered(Statistics::sales(), s, "liushuihao"), numbers);
    }

    // The rows as the report shows them: names by sub-selects (an unknown product or warehouse
    // gives an empty name, its fact still counts), the return negated on its own date.
    void salesRowsCarryNamesAndSignedFigures()
    {
        const Select s = factRows(Statistics::sales(), Kind::Both, kMarch, Filter::none());
        QCOMPARE(ordered(Statistics::sales(), s,
                         "liushuihao, xsrq, shuliang, xjjine, mltj, khjf, spmingcheng, ckmingcheng, khmingcheng, czywy"),
                 (QStringList{"S1|2026-03-01|2|2000|399|20|甲手机|一号仓|张三|小王",
                              "T0|2026-03-10|-1|-1000|-200|-10|甲手机|一号仓|张三|小王",
                              "S2|2026-03-15|3|999.99|99.6198|16.5|乙手机|二号仓|李四|小李",
                              "S3|2026-03-31|1|19.99|9.99|0|耳机|一号仓|李四|小王",
                              "S4|2026-03-31|1|50|30|1|<null>|空仓|张三|小李"}));
        const Select d = factRows(Statistics::sales(), Kind::Returns, kMarch, Filter::none(), Names::Detail);
        QCOMPARE(Db::rows("SELECT czspmc, czckmc, czkhmc, czywymc FROM (" + d.sql + ")", d.binds),
                 QStringList{"甲手机|一号仓|张三|小王"});
    }

    void anAttributeOutsideTheFixedListIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(AppError, factRows(Statistics::sales(), Kind::Both, kMarch,
                                                    Filter::attribute("mingcheng) OR (1=1", "x")));
    }

    // A return in the period whose sale lies before it lowers the period.
    void returnOfAnEarlierSaleLowersThePeriod()
    {
        const Select before = factRows(Statistics::sales(), Kind::Both, {QDate(2026, 2, 1), QDate(2026, 2, 28)},
                                       Filter::party("H1"));
        QCOMPARE(sums(Statistics::sales(), before), QString("1 1 1000.0000 200.0000 10.0000"));
        const Select march = factRows(Statistics::sales(), Kind::Both, kMarch, Filter::party("H1"));
        QCOMPARE(totals(Statistics::sales(), march).amount, Money::fromUnits(1050 * 10000));
    }

    void purchaseFacts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("both") << int(Kind::Both) << int(Filter::Kind::None) << ""
                              << QStringList{"J1|2026-03-01|700|10|7000|甲供", "R1|2026-03-05|700|-2|-1400|甲供",
                                             "J2|2026-03-31|250.5|4|1002|乙供"};
        QTest::newRow("returns") << int(Kind::Returns) << int(Filter::Kind::None) << ""
                                 << QStringList{"R1|2026-03-05|700|-2|-1400|甲供"};
        QTest::newRow("supplier") << int(Kind::Both) << int(Filter::Kind::Party) << "G2"
                                  << QStringList{"J2|2026-03-31|250.5|4|1002|乙供"};
        QTest::newRow("salesperson") << int(Kind::Both) << int(Filter::Kind::Salesperson) << "Y1"
                                     << QStringList{"J1|2026-03-01|700|10|7000|甲供", "R1|2026-03-05|700|-2|-1400|甲供"};
    }
    void purchaseFacts()
    {
        QFETCH(int, kind);
        QFETCH(int, filter);
        QFETCH(QString, value);
        QFETCH(QStringList, rows);
        const Select s = factRows(Statistics::purchases(), Kind(kind), kMarch, Filter{Filter::Kind(filter), {}, value});
        QCOMPARE(ordered(Statistics::purchases(), s, "liushuihao, jhrq, jinjia, shuliang, xjjine, khmingcheng"), rows);
    }

    void purchaseTotalsHaveNoProfit()
    {
        const Select s = factRows(Statistics::purchases(), Kind::Both, kMarch, Filter::none());
        QCOMPARE(sums(Statistics::purchases(), s), QString("3 12 6602.0000 0.0000 0.0000"));
    }

    void reportVariablesOfDayAndMonth()
    {
        const ReportVariables day = reportVariables(ReportMode::Day, {QDate(2026, 3, 5), QDate(2026, 3, 1)}, "本店", "小王");
        QCOMPARE(day.value("开始日期").toString(), QString("2026-03-05"));
        QCOMPARE(day.value("结束日期").toString(), QString());
        const ReportVariables month = reportVariables(ReportMode::Month, kMarch, "本店", "");
        QCOMPARE(month.value("开始日期").toString(), QString("从： 2026-03-01"));
        QCOMPARE(month.value("结束日期").toString(), QString("到： 2026-03-31"));
        QCOMPARE(month.value("公司名称").toString(), QString("本店"));
        QCOMPARE(month.value("业务员名称").toString(), QString());
    }

    void summaryCountsReturnsOnlyWhenTicked_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("withReturns");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("customer") << int(Summary::Key::Party) << false << "khbianhao, 客户名称, 数量, 金额, 毛利"
                                  << QStringList{"H1|张三|3|2050|429", "H2|李四|4|1019.98|109.6098"};
        QTest::newRow("customer less returns") << int(Summary::Key::Party) << true
                                               << "khbianhao, 客户名称, 数量, 金额, 毛利"
                                               << QStringList{"H1|张三|2|1050|229", "H2|李四|4|1019.98|109.6098"};
        QTest::newRow("warehouse less returns") << int(Summary::Key::Warehouse) << true << "ckbianhao, 仓库, 金额"
                                                << QStringList{"K1|一号仓|1019.99", "K2|二号仓|999.99", "K3|空仓|50"};
        QTest::newRow("product") << int(Summary::Key::Product) << false << "spbianhao, 商品名称, 类型, 金额"
                                 << QStringList{"P1|甲手机|手机|2000", "P2|乙手机|手机|999.99", "P4|<null>|<null>|50",
                                                "P3|耳机|配'件%_|19.99"};
        QTest::newRow("salesperson") << int(Summary::Key::Salesperson) << true << "ywybianhao, 业务员, 金额"
                                     << QStringList{"Y2|小李|1049.99", "Y1|小王|1019.99"};
        QTest::newRow("date") << int(Summary::Key::Date) << true << "rq, 数量, 金额"
                              << QStringList{"2026-03-01|2|2000", "2026-03-15|3|999.99", "2026-03-31|2|69.99",
                                             "2026-03-10|-1|-1000"};
    }
    // The summary counts returns only when ticked; groups ordered by amount, best first.
    void summaryCountsReturnsOnlyWhenTicked()
    {
        QFETCH(int, key);
        QFETCH(bool, withReturns);
        QFETCH(QString, columns);
        QFETCH(QStringList, rows);
        QCOMPARE(Summary::fill(Statistics::sales(), kMarch, withReturns), withReturns ? 5 : 4);
        const Select s = Summary::group(Statistics::sales(), Summary::Key(key), Summary::rankOrderFor(Summary::Measure::Amount));
        QCOMPARE(grouped(s, columns), rows);
    }

    // The same hand-counted groups from the day totals, and the work table left empty.
    void summaryFromTheDayTotals_data() { summaryCountsReturnsOnlyWhenTicked_data(); }
    void summaryFromTheDayTotals()
    {
        QFETCH(int, key);
        QFETCH(bool, withReturns);
        QFETCH(QString, columns);
        QFETCH(QStringList, rows);
        Summary::fill(Statistics::sales(), kMarch, true);
        QVERIFY(Summary::prepare(Statistics::sales(), kMarch, withReturns));
        QCOMPARE(cell("SELECT count(*) FROM temp.temp").toInt(), 0);
        const Select s = Summary::group(Statistics::sales(), Summary::Key(key), Summary::rankOrderFor(Summary::Measure::Amount));
        QCOMPARE(grouped(s, columns), rows);
    }

    // The day totals follow every write of the lines, as the postings make them (new lines,
    // a document's lines deleted, a line's date, party or figures changed; codes that differ in
    // case only; NULL figures and keys), and a clearing: after each the summary from the totals
    // is the summary over the facts, every grouping and chart, for every period and option.
    void dayTotalsFollowEveryWrite()
    {
        // a day with a return only, and a month without a line
        const QList<Period> periods{kMarch, {QDate(2026, 3, 31), QDate(2026, 3, 31)}, {QDate(2000, 1, 1), QDate(2030, 12, 31)},
                                    {QDate(2026, 3, 31), QDate(2026, 3, 1)}, {QDate(2026, 3, 10), QDate(2026, 3, 10)},
                                    {QDate(2026, 4, 1), QDate(2026, 4, 30)}};
        const auto same = [&](const char* step) {
            for (const Period& p : periods)
                for (const bool withReturns : {false, true})
                    QVERIFY2(everyGrouping(p, withReturns, true) == everyGrouping(p, withReturns, false), step);
            const QString k = QStringLiteral("SELECT %1 FROM tjxsri").arg(SalesTotals::columns());
            const QString c = QStringLiteral("SELECT * FROM (") + SalesTotals::fromLinesSql() + QLatin1Char(')');
            QCOMPARE(Db::rows(QStringLiteral("SELECT * FROM (%1 EXCEPT %2) UNION ALL SELECT * FROM (%2 EXCEPT %1)").arg(k, c)),
                     QStringList{});
        };
        same("the shop as filled");
        exec("INSERT INTO yewuc (liushuihao, xsrq, spbianhao, ckbianhao, ywybianhao, khbianhao, shuliang, xjjine, avgprice) VALUES "
             "('S6', '2026-03-20', 'P1', 'K1', 'Y1', 'h1', 1, 999.995, 800.33333), "
             "('S6', '2026-03-20', 'P2', 'K1', NULL, NULL, NULL, 10, 5), "
             "('S7', '2026-03-20', 'P2', 'K2', 'Y2', 'H2', 2, NULL, NULL)");
        same("sale lines added");
        exec("INSERT INTO thc (liushuihao, thrq, spbianhao, ckbianhao, ywybianhao, khbianhao, shuliang, xjjine, avgprice) VALUES "
             "('T3', '2026-03-20', 'P1', 'K1', 'Y1', 'H1', 1, 999.995, 800.33333)");
        same("return line added");
        exec("DELETE FROM yewuc WHERE liushuihao = 'S6'");
        same("a sale's lines deleted");
        exec("UPDATE yewuc SET xsrq = '2026-04-02', khbianhao = 'H2' WHERE liushuihao = 'S1'");
        exec("UPDATE thc SET shuliang = 3, xjjine = 3000, avgprice = NULL WHERE liushuihao = 'T0'");
        same("lines changed");
        exec("DELETE FROM thc WHERE liushuihao = 'T0'");
        exec("DELETE FROM yewuc WHERE liushuihao = 'S7'");
        same("the last line of a day and of a customer deleted");
        DataClearing::clearTables({QStringLiteral("yewuc")});
        QVERIFY(SalesTotals::kept(dm().db()));
        same("the sale lines cleared");
        DataClearing::clearTables(DataClearing::businessTables());
        QCOMPARE(Db::count("tjxsri"), 0);
        exec("INSERT INTO yewuc (liushuihao, xsrq, spbianhao, shuliang, xjjine) VALUES ('S8', '2026-03-02', 'P1', 1, 5)");
        same("a sale after the clearing");
    }

    void summaryByQuantityAndProfit()
    {
        Summary::fill(Statistics::sales(), kMarch, false);
        const Select q = Summary::group(Statistics::sales(), Summary::Key::Party, Summary::rankOrderFor(Summary::Measure::Quantity));
        QCOMPARE(grouped(q, "khbianhao"), (QStringList{"H2", "H1"}));
        const Select p = Summary::topTen(Statistics::sales(), Summary::Key::Party, Summary::Measure::Profit);
        QCOMPARE(grouped(p, "khbianhao, 毛利, paiming"), (QStringList{"H1|429|1", "H2|109.6098|2"}));
    }

    // A group none of whose lines has a cost shows no gross profit (not its amount), whether the
    // summary reads the day totals or the work table; a group with one line with a cost shows
    // its amount less that line's cost; the rank by gross profit puts the empty one last.
    void profitOnlyWhereALineHasACost()
    {
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('H3', '王五'), ('H4', '赵六')");
        exec("INSERT INTO yewuc (liushuihao, xsrq, spbianhao, ckbianhao, ywybianhao, khbianhao, shuliang, xjjine, avgprice) VALUES "
             "('S8', '2026-03-05', 'P1', 'K1', 'Y1', 'H3', 1, 900, NULL), ('S8', '2026-03-06', 'P2', 'K1', 'Y1', 'H3', 2, 100, NULL), "
             "('S9', '2026-03-05', 'P1', 'K1', 'Y1', 'H4', 1, 500, NULL), ('S9', '2026-03-05', 'P2', 'K1', 'Y1', 'H4', 1, 60, 40)");
        for (const bool fromTotals : {true, false}) {
            if (fromTotals)
                QVERIFY(Summary::prepare(Statistics::sales(), kMarch, false));
            else
                Summary::fill(Statistics::sales(), kMarch, false);
            const Select byParty = Summary::group(Statistics::sales(), Summary::Key::Party, QStringLiteral("ORDER BY khbianhao"));
            QCOMPARE(grouped(byParty, "khbianhao, 金额, coalesce(毛利, 'empty')"),
                     (QStringList{"H1|2050|429", "H2|1019.98|109.6098", "H3|1000|empty", "H4|560|520"}));
            const Select byDay = Summary::group(Statistics::sales(), Summary::Key::Date, QStringLiteral("ORDER BY rq"));
            QCOMPARE(grouped(byDay, "rq, coalesce(毛利, 'empty')").mid(1, 2), (QStringList{"2026-03-05|1420", "2026-03-06|empty"}));
            QCOMPARE(grouped(Summary::topTen(Statistics::sales(), Summary::Key::Party, Summary::Measure::Profit), "khbianhao")
                         .last(),
                     QStringLiteral("H3"));
        }
    }

    // Every grouping keeps its own groups: reading another grouping (a print or a design of
    // it) leaves the rows of the one the grid shows as they were, for both sides.
    void groupingsKeepTheirOwnGroups()
    {
        for (const FactSource* source : {&Statistics::sales(), &Statistics::purchases()}) {
            Summary::prepare(*source, kMarch, true);
            const Select party = Summary::group(*source, Summary::Key::Party, QStringLiteral("ORDER BY khbianhao"));
            const QStringList rows = grouped(party, "khbianhao, 数量, 金额");
            QVERIFY(!grouped(Summary::group(*source, Summary::Key::Warehouse, {}), "ckbianhao").isEmpty());
            QVERIFY(!grouped(Summary::topTen(*source, Summary::Key::Product, Summary::Measure::Amount), "spbianhao").isEmpty());
            QCOMPARE(grouped(party, "khbianhao, 数量, 金额"), rows);
        }
    }

    void purchaseSummary()
    {
        QCOMPARE(Summary::fill(Statistics::purchases(), kMarch, false), 2);
        QCOMPARE(grouped(Summary::group(Statistics::purchases(), Summary::Key::Party, {}), "khbianhao, 供货商, 数量, 金额"),
                 (QStringList{"G1|甲供|10|7000", "G2|乙供|4|1002"}));
        QCOMPARE(Summary::fill(Statistics::purchases(), kMarch, true), 3);
        QCOMPARE(grouped(Summary::group(Statistics::purchases(), Summary::Key::Party, {}), "khbianhao, 数量, 金额"),
                 (QStringList{"G1|8|5600", "G2|4|1002"}));
        QCOMPARE(Db::rows("SELECT liushuihao, danjia, shuliang, xjjine, rq FROM tempjh ORDER BY rq"),
                 (QStringList{"J1|700|10|7000|2026-03-01", "R1|700|-2|-1400|2026-03-05", "J2|250.5|4|1002|2026-03-31"}));
        // the chart of the purchase side has no profit: the amount ranks
        QCOMPARE(grouped(Summary::topTen(Statistics::purchases(), Summary::Key::Party, Summary::Measure::Profit),
                         "khbianhao, paiming"),
                 (QStringList{"G1|1", "G2|2"}));
    }

    // The chart keeps more than ten bars on a tie at the tenth place.
    void chartKeepsTiesAtTheTenthPlace()
    {
        exec("DELETE FROM yewuc");
        const QList<int> amounts{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 3, 1};
        for (int i = 0; i < amounts.size(); ++i)
            exec("INSERT INTO yewuc (liushuihao, xsrq, khbianhao, shuliang, xjjine, avgprice) VALUES (?, '2026-03-02', ?, 1, ?, 0)",
                 {QString("X%1").arg(i), QString("C%1").arg(i, 2, 10, QChar('0')), amounts.at(i)});
        Summary::fill(Statistics::sales(), kMarch, true);
        const QStringList ranked = grouped(Summary::topTen(Statistics::sales(), Summary::Key::Party, Summary::Measure::Amount),
                                           "khbianhao, paiming");
        QCOMPARE(ranked.size(), 11);
        QCOMPARE(ranked.mid(8), (QStringList{"C08|9", "C09|10", "C10|10"}));
        // by quantity every group ties at the first place
        QCOMPARE(grouped(Summary::topTen(Statistics::sales(), Summary::Key::Party, Summary::Measure::Quantity), "khbianhao").size(), 12);
    }

    // Groups without an amount rank below every other and tie with each other.
    void chartRanksGroupsWithoutAnAmountLast_data()
    {
        QTest::addColumn<int>("withAmount");
        QTest::addColumn<int>("withoutAmount");
        QTest::addColumn<int>("bars");
        QTest::newRow("they tie at the tenth place") << 9 << 3 << 12;
        QTest::newRow("ten others before them") << 10 << 2 << 10;
        QTest::newRow("fewer than ten groups") << 3 << 2 << 5;
        QTest::newRow("none with an amount") << 0 << 11 << 11;
    }
    void chartRanksGroupsWithoutAnAmountLast()
    {
        QFETCH(int, withAmount);
        QFETCH(int, withoutAmount);
        QFETCH(int, bars);
        exec("DELETE FROM yewuc");
        exec("DELETE FROM thc");
        for (int i = 0; i < withAmount + withoutAmount; ++i)
            exec("INSERT INTO yewuc (liushuihao, xsrq, khbianhao, shuliang, xjjine, avgprice) VALUES (?, '2026-03-02', ?, 1, ?, 0)",
                 {QString("X%1").arg(i), QString("C%1").arg(i, 2, 10, QChar('0')),
                  i < withAmount ? QVariant(100 - i) : QVariant(QMetaType::fromType<double>())});
        Summary::fill(Statistics::sales(), kMarch, true);
        const QStringList ranked = grouped(Summary::topTen(Statistics::sales(), Summary::Key::Party, Summary::Measure::Amount),
                                           "khbianhao, paiming");
        QCOMPARE(ranked.size(), bars);
        if (withoutAmount > 0 && bars > withAmount)
            QCOMPARE(ranked.last(), QString("C%1|%2").arg(withAmount + withoutAmount - 1, 2, 10, QChar('0')).arg(withAmount + 1));
    }

    void anEmptyPeriodGivesNoGroups()
    {
        QCOMPARE(Summary::fill(Statistics::sales(), kMarch, true), 5);   // facts of a search before
        QCOMPARE(Summary::fill(Statistics::sales(), {QDate(2026, 4, 2), QDate(2026, 3, 1)}, true), 0);
        QCOMPARE(grouped(Summary::group(Statistics::sales(), Summary::Key::Party, {}), "khbianhao"), QStringList{});
        QCOMPARE(grouped(Summary::topTen(Statistics::sales(), Summary::Key::Party, Summary::Measure::Amount), "khbianhao"),
                 QStringList{});
    }

    // A summary's search writes nothing to the shop's file and holds no other desk: its groups,
    // every key, are the stored lines' as direct SQL counts them, with the file's count of changes
    // unchanged; a posting another desk makes while the work table fills goes in at once, and the
    // groups stay those of the file before it (its lines and returns read in one state).
    void summaryFillsBesideAnotherDesk_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("withReturns");
        QTest::addColumn<QString>("desk");
        const QString sale = "BEGIN IMMEDIATE; INSERT INTO yewuc (liushuihao, xsrq, spbianhao, ckbianhao, ywybianhao, "
                             "khbianhao, shuliang, xjjine, avgprice) VALUES ('S8', '2026-03-10', 'P1', 'K1', 'Y1', 'H1', 1, "
                             "10, 5); INSERT INTO thc (liushuihao, thrq, spbianhao, ckbianhao, ywybianhao, khbianhao, "
                             "shuliang, xjjine, avgprice) VALUES ('T8', '2026-03-11', 'P2', 'K2', 'Y2', 'H2', 1, 7, 3); COMMIT";
        const QString purchase = "BEGIN IMMEDIATE; INSERT INTO jhc (liushuihao, jhrq, spbianhao, ckbianhao, ywybianhao, "
                                 "khbianhao, shuliang, xjjine) VALUES ('J8', '2026-03-10', 'P1', 'K1', 'Y1', 'G1', 1, 10); "
                                 "INSERT INTO gsthc (liushuihao, rq, spbianhao, ckbianhao, ywybianhao, khbianhao, shuliang, "
                                 "xjjine) VALUES ('R8', '2026-03-11', 'P2', 'K2', 'Y2', 'G2', 1, 7); COMMIT";
        QTest::newRow("purchases") << int(Side::Purchases) << false << purchase;
        QTest::newRow("purchases less returns") << int(Side::Purchases) << true << purchase;
        QTest::newRow("sales less returns") << int(Side::Sales) << true << sale;
    }
    void summaryFillsBesideAnotherDesk()
    {
        QFETCH(int, side);
        QFETCH(bool, withReturns);
        QFETCH(QString, desk);
        const FactSource& source = side == int(Side::Sales) ? Statistics::sales() : Statistics::purchases();
        // as the program opens a shop: found whole, its file logs ahead
        QVERIFY(env->data().waitForFileCheck().isEmpty());
        QCOMPARE(Db::rows("PRAGMA journal_mode"), QStringList{"wal"});
        const auto everyKey = [&](const std::function<QStringList(Summary::Key)>& groups) {
            QStringList out;
            for (int k = 0; k <= int(Summary::Key::Date); ++k)
                out << groups(Summary::Key(k)) << "--";
            return out;
        };
        const QStringList direct = everyKey([&](Summary::Key k) { return directGroups(source, k, withReturns); });
        const FileChanges file;
        const qint64 before = file.now();
        Summary::fill(source, kMarch, withReturns);
        QCOMPARE(everyKey([&](Summary::Key k) { return summaryGroups(source, k); }), direct);
        QCOMPARE(file.now(), before);

        const QByteArray deskSql = desk.toUtf8();
        OtherDesk::arm("INSERT INTO ", deskSql.constData());
        {
            const auto watching = OtherDesk::watch();
            Summary::fill(source, kMarch, withReturns);
        }
        QVERIFY(OtherDesk::wrote);
        QCOMPARE(OtherDesk::result, SQLITE_OK);
        QVERIFY2(OtherDesk::waitedMs < 1000, qPrintable(QString::number(OtherDesk::waitedMs)));
        QCOMPARE(everyKey([&](Summary::Key k) { return summaryGroups(source, k); }), direct);
        // the posting is in the file, within the period
        QVERIFY(everyKey([&](Summary::Key k) { return directGroups(source, k, withReturns); }) != direct);
    }

    // A failure at the last insert of a work table leaves the facts of the fill before.
    void failedFillKeepsTheWorkTable_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("table");
        QTest::newRow("temp") << int(Side::Sales) << "temp";
        QTest::newRow("tempjh") << int(Side::Purchases) << "tempjh";
    }
    void failedFillKeepsTheWorkTable()
    {
        QFETCH(int, side);
        QFETCH(QString, table);
        const FactSource& source = side == int(Side::Sales) ? Statistics::sales() : Statistics::purchases();
        const auto dump = [&] { return rows(QString("SELECT * FROM temp.%1 ORDER BY rowid").arg(table)); };
        Summary::fill(source, kMarch, false);
        const QStringList before = dump();
        QVERIFY(!before.isEmpty());
        exec(QString("CREATE TEMP TRIGGER fail_last BEFORE INSERT ON temp.%1 WHEN NEW.shuliang < 0 "
                     "BEGIN SELECT RAISE(ABORT, '注入的故障'); END").arg(table));
        QVERIFY_THROWS_EXCEPTION(DbError, Summary::fill(source, kMarch, true));
        QCOMPARE(dump(), before);
    }

    void businessReport_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("全部") << kMarch.from << kMarch.to << BusinessReport::AllWarehouses
                            << QStringList{"P1|甲手机|10|7000|2|1400|2|2000|1|1000|9",
                                           "P2|乙手机|4|1002|0|0|3|999.99|0|0|3",
                                           "P3|耳机|0|0|0|0|1|19.99|0|0|0",
                                           "P4|<null>|0|0|0|0|1|50|0|0|0",
                                           "P5|库存品|0|0|0|0|0|0|0|0|4"};
        QTest::newRow("one warehouse") << kMarch.from << kMarch.to << "K1"
                                       << QStringList{"P1|甲手机|10|7000|2|1400|2|2000|1|1000|8",
                                                      "P3|耳机|0|0|0|0|1|19.99|0|0|0",
                                                      "P5|库存品|0|0|0|0|0|0|0|0|4"};
        // from after to gives the stock only
        QTest::newRow("from after to gives the stock only") << kMarch.to << kMarch.from << BusinessReport::AllWarehouses
                                       << QStringList{"P1|甲手机|0|0|0|0|0|0|0|0|9", "P2|乙手机|0|0|0|0|0|0|0|0|3",
                                                      "P5|库存品|0|0|0|0|0|0|0|0|4"};
    }
    void businessReport()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, warehouse);
        QFETCH(QStringList, rows);
        const Select s = BusinessReport::build({from, to}, warehouse);
        QCOMPARE(Db::rows("SELECT cpbh, czspmc, 进货, 进货金额, 公司退货, 退货金额, 销售, 销售金额, 客户退货, 客户退货金额, 库存 FROM ("
                          + s.sql + ") ORDER BY cpbh", s.binds),
                 rows);
    }

    // The report sums the lines in the program: its rows must be what the engine's own grouping
    // gives (codes compared without case, each line rounded to ten-thousandths before it is added,
    // the lines without a code in a row of their own, first), read by date or in product order.
    void businessReportSumsAsTheEngineGroups_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<int>("moreProducts");
        QTest::newRow("a month, by date") << kMarch.from << kMarch.to << BusinessReport::AllWarehouses << 0;
        QTest::newRow("one day") << QDate(2026, 3, 31) << QDate(2026, 3, 31) << BusinessReport::AllWarehouses << 0;
        QTest::newRow("every date, in product order") << QDate(2000, 1, 1) << QDate(2026, 12, 31)
                                                      << BusinessReport::AllWarehouses << 0;
        QTest::newRow("one warehouse, its code in other letters") << QDate(2000, 1, 1) << QDate(2026, 12, 31) << "k1" << 0;
        QTest::newRow("more products than the first table holds") << kMarch.from << kMarch.to
                                                                   << BusinessReport::AllWarehouses << 70000;
    }
    void businessReportSumsAsTheEngineGroups()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, warehouse);
        QFETCH(int, moreProducts);
        // a code in other letters in each source, lines without a code or a quantity, values below
        // a ten-thousandth that round up, down and away from zero, a line after the month
        exec("INSERT INTO yewuc (liushuihao, xsrq, spbianhao, ckbianhao, shuliang, xjjine) VALUES "
             "('S9', '2026-03-20', 'p1', 'K1', 1, 0.00005), ('S9', '2026-03-20', 'p1', 'k1', 1, 0.00005), "
             "('S9', '2026-03-20', NULL, 'K1', 2, 3.5), ('S9', '2026-03-21', 'P2', 'K2', NULL, -0.00005), "
             "('S9', '2026-03-21', 'p_2', 'K1', 1, 0.00004), ('S9', '2026-04-02', 'P1', 'K1', 5, 500), "
             // the last day of the month's first half and the first of its second
             "('S9', '2026-03-16', 'P1', 'K1', 3, 30), ('S9', '2026-03-17', 'p1', 'K2', 4, 40)");
        exec("INSERT INTO jhc (liushuihao, jhrq, spbianhao, ckbianhao, shuliang, xjjine) VALUES "
             "('J9', '2026-03-20', 'p3', 'K1', 2.00005, 10.00005), ('J9', '2026-03-21', NULL, 'K2', 1, 1)");
        exec("INSERT INTO thc (liushuihao, thrq, spbianhao, ckbianhao, shuliang, xjjine) VALUES "
             "('T9', '2026-03-22', 'P5', 'k1', 1, 7.77775)");
        exec("INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES (NULL, 'K1', 2), ('pa', 'K2', 1), ('PA', 'K1', 1)");
        if (moreProducts > 0)
            exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                 "INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) SELECT printf('Q%05d', i), 'K1', i % 7 FROM n",
                 {moreProducts});
        QVariantList binds;
        QStringList groups;
        const QStringList targets{"gsjh", "gsjhje", "gsth", "gsthje", "khxf", "khxfje", "khth", "khthje", "kc"};
        const struct {
            const char* table;
            const char* date;
            const char* quantity;
            int column;   // of targets: the quantity's; the amount's follows
        } sources[] = {{"jhc", "jhrq", "shuliang", 0}, {"gsthc", "rq", "shuliang", 2}, {"yewuc", "xsrq", "shuliang", 4},
                       {"thc", "thrq", "shuliang", 6}, {"kc", nullptr, "kcshuliang", 8}};
        for (const auto& source : sources) {
            QStringList values;
            for (int c = 0; c < targets.size(); ++c)
                values << (c == source.column ? QString("SUM(CAST(round(%1 * 10000) AS INTEGER))").arg(source.quantity)
                           : c == source.column + 1 && source.date ? QString("SUM(CAST(round(xjjine * 10000) AS INTEGER))")
                                                                   : QString("NULL"))
                              + " AS " + targets.at(c);
            QStringList where{"1"};
            if (source.date) {
                where << QString("%1 >= ? AND %1 < ?").arg(source.date);
                binds << from.toString(Qt::ISODate) << to.addDays(1).toString(Qt::ISODate);
            }
            if (warehouse != BusinessReport::AllWarehouses) {
                where << "ckbianhao = ?";
                binds << warehouse;
            }
            groups << QString("SELECT spbianhao AS cpbh, %1 FROM %2 WHERE %3 GROUP BY spbianhao")
                          .arg(values.join(", "), source.table, where.join(" AND "));
        }
        QStringList sums;
        for (const QString& t : targets)
            sums << QString("COALESCE(SUM(%1), 0) / 10000.0").arg(t);
        const QStringList expected = Db::rows(QString("SELECT lower(cpbh), %1 FROM (%2) GROUP BY cpbh COLLATE NOCASE "
                                                      "ORDER BY cpbh COLLATE NOCASE")
                                                  .arg(sums.join(", "), groups.join(" UNION ALL ")),
                                              binds);
        const Statistics::Select s = BusinessReport::build({from, to}, warehouse);
        // the count and sums the grid's footer shows are the rows' own
        QVERIFY(s.totals);
        QCOMPARE(s.totals->count, Db::rows("SELECT COUNT(*) FROM (" + s.sql + ")").value(0).toInt());
        for (const QString money : {"进货金额", "退货金额", "销售金额", "客户退货金额"})
            QCOMPARE(s.totals->sums.value(money).toLongLong(),
                     Db::rows(QString("SELECT SUM(CAST(round(\"%1\" * 10000) AS INTEGER)) FROM (%2)").arg(money, s.sql)).value(0).toLongLong());
        for (const QString number : {"进货", "公司退货", "销售", "客户退货", "库存"})
            QCOMPARE(s.totals->sums.value(number).toDouble(),
                     Db::rows(QString("SELECT TOTAL(\"%1\") FROM (%2)").arg(number, s.sql)).value(0).toDouble());
        QStringList shown;
        for (const QString& t : targets)
            shown << QString("COALESCE(%1, 0.0)").arg(t);
        QCOMPARE(Db::rows(QString("SELECT lower(cpbh), %1 FROM temp.temp_baobiao ORDER BY id").arg(shown.join(", "))), expected);
        QVERIFY(expected.size() > 5 + moreProducts);
    }

    // Inside a transaction of the caller the report counts the lines it has not committed yet.
    void businessReportCountsTheConnectionsOwnLines()
    {
        Transaction t(dm().db());
        exec("INSERT INTO yewuc (liushuihao, xsrq, spbianhao, ckbianhao, shuliang, xjjine) VALUES "
             "('S9', '2026-03-05', 'P1', 'K1', 100, 1000)");
        BusinessReport::build(kMarch, BusinessReport::AllWarehouses);
        const QString sold = Db::rows("SELECT khxf, khxfje FROM temp.temp_baobiao WHERE cpbh = 'P1'").value(0);
        t.rollback();
        BusinessReport::build(kMarch, BusinessReport::AllWarehouses);
        const QString before = Db::rows("SELECT khxf, khxfje FROM temp.temp_baobiao WHERE cpbh = 'P1'").value(0);
        QCOMPARE(sold.section('|', 0, 0).toDouble(), before.section('|', 0, 0).toDouble() + 100);
        QCOMPARE(sold.section('|', 1, 1).toDouble(), before.section('|', 1, 1).toDouble() + 1000);
    }

    // The report's readers read one state of the file, and keep no other desk from writing while
    // they read: the posting made beside the report goes in at once, and no reader sees it.
    void businessReportLetsAnotherDeskWriteWhileItReads()
    {
        // as the program opens a shop: found whole, its file logs ahead
        QVERIFY(env->data().waitForFileCheck().isEmpty());
        QCOMPARE(Db::rows("PRAGMA journal_mode"), QStringList{"wal"});
        OtherDesk::arm("SELECT spbianhao", "BEGIN IMMEDIATE; INSERT INTO yewuc (liushuihao, xsrq, spbianhao, ckbianhao, "
                                           "shuliang, xjjine) VALUES ('S8', '2026-03-10', 'PB', 'K1', 1, 10); COMMIT");
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OtherDesk::watchSteps));
        const auto off = qScopeGuard([] {
            OtherDesk::armed = false;
            sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&OtherDesk::watchSteps));
        });
        const Select report = BusinessReport::build(kMarch, BusinessReport::AllWarehouses);
        QVERIFY(OtherDesk::wrote);
        QCOMPARE(OtherDesk::result, SQLITE_OK);
        QVERIFY2(OtherDesk::waitedMs < 1000, qPrintable(QString::number(OtherDesk::waitedMs)));
        QCOMPARE(Db::rows("SELECT shuliang FROM yewuc WHERE spbianhao = 'PB'"), QStringList{"1"});
        // the report's rows are the file's before the posting, as the report alone gives them
        QCOMPARE(Db::rows("SELECT cpbh, czspmc, 进货, 进货金额, 公司退货, 退货金额, 销售, 销售金额, 客户退货, 客户退货金额, 库存 FROM ("
                          + report.sql + ") ORDER BY cpbh", report.binds),
                 (QStringList{"P1|甲手机|10|7000|2|1400|2|2000|1|1000|9", "P2|乙手机|4|1002|0|0|3|999.99|0|0|3",
                              "P3|耳机|0|0|0|0|1|19.99|0|0|0", "P4|<null>|0|0|0|0|1|50|0|0|0", "P5|库存品|0|0|0|0|0|0|0|0|4"}));
    }

    // A warehouse without stock rows is not offered, even with documents.
    void warehouseWithoutStockRowsIsNotOffered()
    {
        QStringList offered;
        for (const BusinessReport::Choice& c : BusinessReport::warehouseChoices())
            offered << c.text + "=" + c.value;
        QCOMPARE(offered, (QStringList{"全部=quanbu", "一号仓=K1", "二号仓=K2"}));
        const ReportVariables v = BusinessReport::reportVariables(kMarch, "全部");
        QCOMPARE(v.value("公司名称").toString(), QString("仓库：全部"));
        QCOMPARE(v.value("开始日期").toString(), QString("从： 2026-03-01"));
    }

    // A query writes nothing to the shop's file; the print's copy brings the file's work table
    // the rows as shown, in their order.
    void businessReportSharesItsRowsOnlyForThePrint()
    {
        exec("INSERT INTO main.temp_baobiao (cpbh, kc) VALUES ('旧', 1)");
        BusinessReport::build(kMarch, BusinessReport::AllWarehouses);
        QCOMPARE(Db::rows("SELECT cpbh, kc FROM main.temp_baobiao"), QStringList{"旧|1"});
        const QStringList shown = Db::rows("SELECT cpbh, gsjh, khxfje, kc FROM temp.temp_baobiao ORDER BY id");
        QCOMPARE(shown.size(), 5);   // P1 to P5, as the report's rows above
        BusinessReport::shareForPrint();
        QCOMPARE(Db::rows("SELECT cpbh, gsjh, khxfje, kc FROM main.temp_baobiao ORDER BY id"), shown);
    }

    void failedBusinessReportKeepsTheWorkTable()
    {
        BusinessReport::build(kMarch, BusinessReport::AllWarehouses);
        const QStringList before = tableDump("temp_baobiao");
        exec("CREATE TEMP TRIGGER fail_last BEFORE INSERT ON temp.temp_baobiao WHEN NEW.kc IS NOT NULL "
             "BEGIN SELECT RAISE(ABORT, '注入的故障'); END");
        QVERIFY_THROWS_EXCEPTION(DbError, BusinessReport::build({QDate(2026, 2, 1), QDate(2026, 2, 28)}, "K1"));
        QCOMPARE(tableDump("temp_baobiao"), before);
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
