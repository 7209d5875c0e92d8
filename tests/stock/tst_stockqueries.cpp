// The stock view's rows: the query layer and the filter layer combined, with exact row counts
// and totals; amounts left out without the right; bad input bound, never spliced.
#include "StockFixture.h"
#include "core/AppError.h"
#include "stock/StockLedger.h"
#include "stock/StockQueries.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

using StockQueries::Filter;
using StockQueries::Query;
Q_DECLARE_METATYPE(StockQueries::Query)
Q_DECLARE_METATYPE(StockQueries::Filter)

namespace {
// Rows, quantity total and amount total of a selection, as the footer sums them.
QString totals(const StockQueries::Select& s)
{
    QSqlQuery q = Sql::query(dm().db(),
                             "SELECT count(*), round(COALESCE(sum(kcshuliang), 0), 4), sum(kcjine) FROM (" + s.sql + ")",
                             s.binds);
    q.next();
    return QString("%1 rows, qty %2, amount %3")
        .arg(q.value(0).toInt())
        .arg(q.value(1).toDouble())
        .arg(q.value(2).isNull() ? QString("-") : QString::number(q.value(2).toDouble()));
}
}

class TestStockQueries : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        loadStockFixture();
    }
    void cleanup() { env.reset(); }

    void queryAndFilter_data()
    {
        QTest::addColumn<Query>("query");
        QTest::addColumn<Filter>("filter");
        QTest::addColumn<QString>("expected");
        const Filter none = Filter::none();
        auto search = [](const char* column, const QString& text) { return Filter{Filter::Kind::Search, column, text}; };
        auto group = [](const char* column, const QString& value) { return Filter{Filter::Kind::Grouping, column, value}; };

        QTest::newRow("all") << Query::all() << none << "4 rows, qty 12, amount 305";
        QTest::newRow("root and 全部 add nothing") << Query::byCategory("", "") << none << "4 rows, qty 12, amount 305";
        QTest::newRow("category with its subtree") << Query::byCategory("A", "") << none << "3 rows, qty 2, amount 200";
        QTest::newRow("leaf category and warehouse") << Query::byCategory("A1", "CK1") << none << "1 rows, qty 3, amount 300";
        QTest::newRow("warehouse alone, negative row") << Query::byCategory("", "CK2") << none << "2 rows, qty -1, amount -100";
        QTest::newRow("warehouse in another case") << Query::byCategory("", "ck1") << none << "2 rows, qty 13, amount 405";
        QTest::newRow("find by serial lists every warehouse") << Query::bySerial("sn-1") << none << "2 rows, qty 2, amount 200";
        QTest::newRow("unknown serial") << Query::bySerial("SN-9") << none << "0 rows, qty 0, amount -";
        QTest::newRow("serial with a quote") << Query::bySerial("SN'1") << none << "0 rows, qty 0, amount -";
        QTest::newRow("search: % matches itself") << Query::all() << search("mingcheng", "50%") << "1 rows, qty 10, amount 105";
        QTest::newRow("search: _ matches itself") << Query::all() << search("mingcheng", "_") << "1 rows, qty 0, amount 0";
        QTest::newRow("search: empty text, column not empty") << Query::all() << search("guige", "") << "3 rows, qty 2, amount 200";
        QTest::newRow("search keeps the query") << Query::byCategory("", "CK1") << search("xinghao", "x") << "1 rows, qty 3, amount 300";
        QTest::newRow("serial query with a search") << Query::bySerial("SN-2") << search("mingcheng", "充电") << "0 rows, qty 0, amount -";
        QTest::newRow("grouping value with a quote") << Query::all() << group("scchangjia", "厂'甲") << "2 rows, qty 2, amount 200";
        QTest::newRow("grouping and warehouse") << Query::byCategory("", "CK2") << group("leixing", "配件") << "1 rows, qty 0, amount 0";
    }
    void queryAndFilter()
    {
        QFETCH(Query, query);
        QFETCH(Filter, filter);
        QFETCH(QString, expected);
        QCOMPARE(totals(StockQueries::stockRows(query, filter, true)), expected);
    }

    // Without the right the amounts are empty in every row; quantities are untouched.
    void amountsAbsentWithoutRight()
    {
        const auto s = StockQueries::stockRows(Query::all(), Filter::none(), false);
        QCOMPARE(totals(s), QString("4 rows, qty 12, amount -"));
        QVERIFY(StockQueries::mayShowAmounts());
        const int right = Sql::scalar(dm().db(), "SELECT id FROM pass WHERE compass = 'kcjine'").toInt();
        Sql::exec(dm().db(), "INSERT INTO logpass (logid, passid, enable) VALUES (?, ?, 0)", {dm().CurrentUserId, right});
        QVERIFY(!StockQueries::mayShowAmounts());
    }

    // Each row finds its product and warehouse regardless of case, a row of a product that is gone
    // still shows (no name, no amount), and the amount is the quantity at cost to the ten-thousandth.
    void rowAttributesAndAmount_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("expected");   // warehouse name | product name | cost | amount
        QTest::newRow("code in another case") << "p2" << 2.0 << "三号仓|充电器50%|10.5|21";
        QTest::newRow("fractional quantity") << "P2" << 1.23456 << "三号仓|充电器50%|10.5|12.9629";
        QTest::newRow("negative fractional quantity") << "P2" << -1.23456 << "三号仓|充电器50%|10.5|-12.9629";
        QTest::newRow("product gone") << "P9" << 4.0 << "三号仓|||0";
    }
    void rowAttributesAndAmount()
    {
        QFETCH(QString, product);
        QFETCH(double, quantity);
        QFETCH(QString, expected);
        Sql::exec(dm().db(), "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, ?, 'ck3')", {product, quantity});
        const auto s = StockQueries::stockRows(Query::byCategory("", "CK3"), Filter::none(), true);
        QSqlQuery q = Sql::query(dm().db(), "SELECT ckmingcheng, spmingcheng, spavgprice, kcjine FROM (" + s.sql + ")", s.binds);
        QVERIFY(q.next());
        QCOMPARE(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              QString::number(q.value(3).toDouble())})
                     .join('|'),
                 expected);
        QVERIFY(!q.next());
    }

    // The search as the view applies it: no hit switches the filter off (every loaded row shows).
    void searchWithoutHitIsNoFilter()
    {
        QCOMPARE(int(StockQueries::searchFilter("mingcheng", "没有").kind), int(Filter::Kind::None));
        const Filter f = StockQueries::searchFilter("MingCheng", "手机");
        QCOMPARE(int(f.kind), int(Filter::Kind::Search));
        QCOMPARE(f.column, QString("mingcheng"));
    }

    // Column names come only from the fixed lists.
    void unknownColumnIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(AppError, StockQueries::searchFilter("bianhao) OR (1", "x"));
        QVERIFY_THROWS_EXCEPTION(AppError, StockQueries::groupingValues("sfjkc"));
        QVERIFY_THROWS_EXCEPTION(AppError, StockQueries::stockRows(Query::all(), {Filter::Kind::Grouping, "avgPrice", "1"}, true));
    }

    // Only warehouses with a stock row are offered; grouping values skip empty ones.
    void choices()
    {
        QStringList names;
        for (const auto& w : StockQueries::warehousesWithStock())
            names << w.code + "=" + w.name;
        QCOMPARE(names, QStringList({"CK1=一号仓", "CK2=二号仓"}));
        QStringList makers = StockQueries::groupingValues("scchangjia");
        makers.sort();
        QCOMPARE(makers, QStringList({"厂'甲", "厂乙"}));
    }

    // The purge asks nothing and removes exact zeros only; the rows read again show it.
    void purgeKeepsNegativeRows()
    {
        QCOMPARE(StockLedger::purgeZeroRows(), 1);
        QCOMPARE(totals(StockQueries::stockRows(Query::all(), Filter::none(), true)), QString("3 rows, qty 12, amount 305"));
    }

    // The units in stock behind a row, and the detail rows of a product.
    void serialsAndDetail()
    {
        Sql::exec(dm().db(), "INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES "
                             "('P1', '2024-05-03', 1, 'CK2', 'SN-3', '')");
        auto s = StockQueries::serialsInStock("p1", "ck1");
        QSqlQuery q = Sql::query(dm().db(), "SELECT ch1 FROM (" + s.sql + ")", s.binds);
        QStringList serials;
        while (q.next())
            serials << q.value(0).toString();
        QCOMPARE(serials, QStringList{"SN-2"});

        QVERIFY(!StockQueries::hasDetailHead("P1"));
        Sql::exec(dm().db(), "INSERT INTO floor (spbianhao, guige, sl, ckbianhao) VALUES "
                             "('P1', '总', 0, ''), ('P1', '64G', 2, 'CK1'), ('P2', 'x', 1, 'CK1')");
        QVERIFY(StockQueries::hasDetailHead("P1"));
        s = StockQueries::detailRows("P1");
        q = Sql::query(dm().db(), "SELECT ckmingcheng, spmingcheng, guige, sl FROM (" + s.sql + ")", s.binds);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString() + "|" + q.value(3).toString(),
                 QString("一号仓|手机X1|64G|2"));
        QVERIFY(!q.next());
    }
};

QTEST_GUILESS_MAIN(TestStockQueries)
#include "tst_stockqueries.moc"
