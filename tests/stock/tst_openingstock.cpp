// Opening stock against a real database: exact kc rows, refusals that write nothing, and what
// it leaves alone (serials, cost).
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "stock/OpeningStock.h"
#include "stock/PlainQuantity.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

namespace {
using Db::exec;

QStringList stockRows()
{
    QStringList rows;
    QSqlQuery q = Sql::query(dm().db(), "SELECT spbianhao, ckbianhao, kcshuliang FROM kc ORDER BY 1, 2");
    while (q.next())
        rows << QString("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return rows;
}

// Always passes all three warehouses, blank quantities included. Codes and names must match the ck
// rows made in init(), and the names reappear in the refusal texts.
QList<OpeningStock::Entry> entries(const QString& a, const QString& b, const QString& c)
{
    return {{"CK1", "总店", a}, {"CK2", "分店", b}, {"CK3", "库房", c}};
}
}

class TestOpeningStock : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Qt Test runs this before each test function and again for each save_data row, so rows
    // written by one case are not expected in the next.
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // warehousesInTheOrderMade() expects exactly three warehouses, so any already present have
        // to go first.
        exec("DELETE FROM ck");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '总店'), ('CK2', '分店'), ('CK3', '库房')");
        exec("INSERT INTO sp (bianhao, mingcheng, avgPrice, sfjkc) VALUES ('SP1', '手机', 800, '是')");
    }
    void cleanup() { env.reset(); }

    void warehousesInTheOrderMade()
    {
        const auto w = OpeningStock::warehouses();
        // A failed QCOMPARE returns from the test, so the at() calls below are not reached with a
        // shorter list.
        QCOMPARE(w.size(), 3);
        QCOMPARE(w.at(0).code, QString("CK1"));
        QCOMPARE(w.at(2).name, QString("库房"));
    }

    // What a save writes or why it refuses; a refusal leaves kc as it was.
    void save_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("c");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("one warehouse") << "5" << "" << "  " << "" << QStringList{"SP1 CK1 5"};
        QTest::newRow("several, blanks around") << " 2 " << "0.5" << "3." << ""
                                                << QStringList{"SP1 CK1 2", "SP1 CK2 0.5", "SP1 CK3 3"};
        // The third decimal is rounded, not cut off: 1.236 gives 1.24, not 1.23.
        QTest::newRow("two decimals kept") << "1.236" << "" << "" << "" << QStringList{"SP1 CK1 1.24"};
        // Zero is a quantity and gets a row, while a blank entry means the warehouse is skipped.
        QTest::newRow("zero is a row") << "0" << "" << "" << "" << QStringList{"SP1 CK1 0"};
        QTest::newRow("all blank") << "" << " " << "" << "" << QStringList{};
        // The valid 5 for CK1 comes before the bad entry, yet no row is expected: one bad quantity
        // stops the whole save.
        QTest::newRow("two points") << "5" << "1.2.3" << "" << "分店的库存数量“1.2.3”不是有效的数值" << QStringList{};
        QTest::newRow("pasted letters") << "5" << "" << "3台" << "库房的库存数量“3台”不是有效的数值" << QStringList{};
        QTest::newRow("sign") << "-4" << "" << "" << "总店的库存数量“-4”不是有效的数值" << QStringList{};
        QTest::newRow("13 whole digits") << "1234567890123" << "" << "" << "总店的库存数量“1234567890123”不是有效的数值"
                                         << QStringList{};
        // Blanks around a number are accepted, but a line break inside it is not, and the message
        // quotes the input unchanged.
        QTest::newRow("line break") << "5\n6" << "" << "" << "总店的库存数量“5\n6”不是有效的数值" << QStringList{};
    }
    void save()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, c);
        QFETCH(QString, refusal);
        QFETCH(QStringList, rows);
        // An empty refusal means the save was accepted.
        QCOMPARE(OpeningStock::save("SP1", entries(a, b, c)), refusal);
        QCOMPARE(stockRows(), rows);
    }

    // Any filled warehouse that already holds a row of the product (other case of the code
    // too) refuses the whole save; a row elsewhere or of another product does not.
    void existingRowRefusesEverything()
    {
        // The CK2 row has quantity 0 and still blocks, since the row's existence counts and not
        // its amount. SP2 in CK1 must not block SP1 there.
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('sp1', 0, 'ck2'), ('SP1', 4, 'CK3'), "
             "('SP2', 9, 'CK1')");
        const QStringList before = stockRows();
        QCOMPARE(OpeningStock::save("SP1", entries("5", "1", "2")),
                 QString("以下仓库已有此商品的库存，不能设置期初库存：分店、库房"));
        QCOMPARE(stockRows(), before);
        // only the free warehouse filled: written
        QCOMPARE(OpeningStock::save("SP1", entries("5", "", "")), QString());
        QCOMPARE(stockRows().size(), before.size() + 1);
        QVERIFY(stockRows().contains("SP1 CK1 5"));
    }

    void makesNoSerialsAndNoCost()
    {
        QCOMPARE(OpeningStock::save("SP1", entries("3", "2", "")), QString());
        // Five units were saved, but none of them may produce a serial row.
        QCOMPARE(Sql::scalar(dm().db(), "SELECT count(*) FROM spch").toInt(), 0);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT avgPrice FROM sp WHERE bianhao = 'SP1'").toDouble(), 800.0);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT count(*) FROM kcpd").toInt(), 0);
    }

    // A failure at the last write undoes the rows written before it.
    void failedWriteLeavesNothing()
    {
        // ABORT backs out only the failing statement, so rows from earlier INSERTs disappear only
        // if the save rolls back its transaction.
        exec("CREATE TRIGGER no_ck3 BEFORE INSERT ON kc WHEN NEW.ckbianhao = 'CK3' "
             "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        // A database failure surfaces as an exception, unlike bad input, which comes back as
        // refusal text.
        QVERIFY_THROWS_EXCEPTION(std::exception, OpeningStock::save("SP1", entries("1", "2", "3")));
        QCOMPARE(stockRows(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestOpeningStock)
#include "tst_openingstock.moc"
