// The stock alarm against a real database: which products it lists for each filter, their
// totals, red or blue, and the latest supplier.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "stock/StockAlarm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

namespace {
using Db::exec;

// The listed rows as "code total supplier colour", by code.
QStringList listed(StockAlarm::Side side)
{
    QStringList rows;
    QSqlQuery q = Sql::query(dm().db(), StockAlarm::listSelect(side) + " ORDER BY 2");
    while (q.next()) {
        const bool red = StockAlarm::isAboveUpper(q.value("库存数量"), q.value("库存上限"));
        rows << QString("%1 %2 %3 %4").arg(q.value("商品编号").toString(), q.value("库存数量").toString(),
                                           q.value("供货商").toString(), red ? "red" : "blue");
    }
    return rows;
}
}

class TestStockAlarm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // limits: lower, upper
        exec("INSERT INTO sp (bianhao, mingcheng, xianxian, shangxian) VALUES "
             "('A', '上限以上', 5, 6), ('B', '下限以下', 2, 10), ('C', '无上下限', NULL, NULL), "
             "('C2', '上下限为空文字', '', ''), ('D', '无库存行', 3, 10), ('E', '负库存', 0, 10), "
             "('F', '正常', 0, 10), ('G', '刚好等于上限', 0, 6)");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES "
             "('A', 3, 'K1'), ('a', 4, 'K2'), ('B', 1, 'K1'), ('C', 5, 'K1'), ('C2', 5, 'K1'), "
             "('E', -3, 'K1'), ('E', 1, 'K2'), ('F', 5, 'K1'), ('G', 6, 'K1')");
        exec("INSERT INTO gy (bianhao, mingcheng) VALUES ('G1', '甲供货商'), ('G2', '乙供货商'), ('G3', '丙供货商')");
        // A: two lines on the latest day; the one written last wins. B: only an older supplier.
        exec("INSERT INTO jhc (liushuihao, spbianhao, khbianhao, jhrq) VALUES "
             "('JH1', 'A', 'G1', '2026-01-01'), ('JH3', 'A', 'G3', '2026-02-01'), ('JH2', 'A', 'G2', '2026-02-01'), "
             "('JH0', 'A', 'G1', '2025-12-31'), ('JH4', 'B', 'G1', '2026-03-01')");
        QCOMPARE(StockAlarm::rebuild(), 7);
    }
    void cleanup() { env.reset(); }

    void filters_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("全部") << int(StockAlarm::Side::Both)
                            << QStringList{"A 7 乙供货商 red", "B 1 甲供货商 blue", "E -2  blue"};
        QTest::newRow("仅上限") << int(StockAlarm::Side::UpperOnly) << QStringList{"A 7 乙供货商 red"};
        QTest::newRow("仅下限") << int(StockAlarm::Side::LowerOnly)
                              << QStringList{"B 1 甲供货商 blue", "E -2  blue"};
    }
    void filters()
    {
        QFETCH(int, side);
        QFETCH(QStringList, rows);
        QCOMPARE(listed(StockAlarm::Side(side)), rows);
    }

    void neverListsAProductWithoutStockRows()
    {
        exec("UPDATE sp SET xianxian = 100 WHERE bianhao = 'D'");
        StockAlarm::rebuild();
        QVERIFY(!listed(StockAlarm::Side::Both).join('|').contains("D "));
        QCOMPARE(Sql::scalar(dm().db(), "SELECT count(*) FROM warning WHERE 商品编号 = 'D'").toInt(), 0);
    }

    // The work table follows kc on every rebuild: no row is left from the time before.
    void rebuildReplacesTheTotals()
    {
        exec("DELETE FROM kc WHERE spbianhao = 'B'");
        exec("UPDATE kc SET kcshuliang = 3 WHERE spbianhao = 'a'");   // total 6: on the upper limit
        QCOMPARE(StockAlarm::rebuild(), 6);
        QCOMPARE(listed(StockAlarm::Side::Both), (QStringList{"E -2  blue"}));
    }
};

QTEST_GUILESS_MAIN(TestStockAlarm)
#include "tst_stockalarm.moc"
