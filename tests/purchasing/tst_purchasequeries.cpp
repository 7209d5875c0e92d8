// Reading stored purchases for the list and the view, over purchases stored as rows.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "purchasing/PurchaseQueries.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {
using Db::exec;

// Stores one jh row whose amounts are fixed: 200 due less 150 paid leaves the 50 that
// loadPurchase() later expects in qkjine. The four arguments fill the first four columns in order.
// The literals YWY1 and ZH1 must match the rows init() inserts, or the names and the account text
// would not be found.
void storePurchase(const QString& number, const QString& day, const QString& supplier, const QString& warehouse)
{
    exec("INSERT INTO jh (liushuihao, riqi, khbianhao, ckbianhao, jbywybianhao, zshuliang, zjine, zhekou, yfjine, "
         "sfjine, qkjine, qita, gscc, chae) VALUES (?, ?, ?, ?, 'YWY1', 2, 200, 1, 200, 150, 50, 10, 'ZH1', '处理')",
         {number, day, supplier, warehouse});
}

// Runs a Select as the list would and returns its liushuihao values sorted, so a comparison does
// not depend on the row order of the query. Duplicates are kept, so a join that multiplied a
// purchase would make a test fail.
QStringList numbers(const PurchaseQueries::Select& s)
{
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(), s.sql, s.binds);
    while (q.next())
        out << q.value("liushuihao").toString();
    out.sort();
    return out;
}
}

// Each test runs against the five purchases that init() stores, asks PurchaseQueries for a Select
// or a loaded purchase, and runs any Select through Sql::query with its own binds. The dates and
// codes in init() and the expected lists in listCases_data() depend on each other and must be
// changed together.
class TestPurchaseQueries : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Qt Test calls this before every data row too, not just before every test function. The same
    // codes are inserted each time, so the tests need an environment without the rows of the
    // previous run.
    void init()
    {
        env = std::make_unique<TestEnv>();
        // A failed check here makes Qt Test skip the test function, so no query runs without a
        // started environment.
        QVERIFY(env->started());
        exec("INSERT INTO gy (bianhao, mingcheng) VALUES ('GY1', '华南通讯'), ('GY2', '北方数码')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓'), ('CK2', '二号仓')");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 0)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse) VALUES "
             "('P1', '手机', '128G', 'X9', '黑'), ('P2', '耳机', '', 'B2', '白')");
        storePurchase("JHa", "2024-05-06", "GY1", "CK1");   // the day before the period
        // The three purchases inside the period differ in supplier or warehouse, so each filter
        // leaves its own subset: GY1 gives JHb and JHd, CK2 gives JHd, GY1 with CK1 gives JHb.
        storePurchase("JHb", "2024-05-07", "GY1", "CK1");
        storePurchase("JHc", "2024-05-08", "GY2", "CK1");
        storePurchase("JHd", "2024-05-08", "GY1", "CK2");   // the last day of the period
        storePurchase("JHe", "2024-05-09", "GY2", "CK2");   // the day after
    }
    // Releases the environment before the next init(). Without this, the assignment there would
    // build the new one while the old one still existed.
    void cleanup() { env.reset(); }

    // The four choices of supplier and warehouse over 7 to 8 May (both days included), and 全部.
    void listCases_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("expected");
        // An empty supplier or warehouse code means no restriction on that column, not a search
        // for an empty code.
        QTest::newRow("period only") << "" << "" << false << QStringList{"JHb", "JHc", "JHd"};
        QTest::newRow("supplier and warehouse") << "GY1" << "CK1" << false << QStringList{"JHb"};
        QTest::newRow("warehouse") << "" << "CK2" << false << QStringList{"JHd"};
        QTest::newRow("supplier in every warehouse") << "GY1" << "" << false << QStringList{"JHb", "JHd"};
        // With the flag off, GY2 and CK1 would leave only JHc. With it on, all five come back,
        // including JHa and JHe from outside the period.
        QTest::newRow("all ignores the rest") << "GY2" << "CK1" << true
                                              << QStringList{"JHa", "JHb", "JHc", "JHd", "JHe"};
    }
    void listCases()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, warehouse);
        QFETCH(bool, all);
        QFETCH(QStringList, expected);
        PurchaseQueries::ListFilter f;
        f.period = DateUtil::dayRange(QDate(2024, 5, 7), QDate(2024, 5, 8));
        f.partyCode = supplier;
        f.warehouseCode = warehouse;
        f.allDates = all;
        QCOMPARE(numbers(PurchaseQueries::listPurchases(f)), expected);
    }

    // A supplier code that looks like SQL is a value, nothing more.
    void supplierCodeIsBound()
    {
        PurchaseQueries::ListFilter f;
        // The period covers all five stored purchases, so an empty result can only come from the
        // supplier code.
        f.period = DateUtil::dayRange(QDate(2024, 5, 1), QDate(2024, 5, 31));
        f.partyCode = "GY1' OR '1'='1";
        QVERIFY(numbers(PurchaseQueries::listPurchases(f)).isEmpty());
    }

    // The view's purchase: header with the names and the account, lines with the product fields
    // and their serials in the order they were entered; an unknown number gives nothing.
    void loadPurchase()
    {
        // P2 is entered before P1, so the order of entry differs from the order of the product
        // codes. The line of JHb is there to show that other purchases' lines stay out.
        exec("INSERT INTO jhc (liushuihao, spbianhao, ckbianhao, jinjia, zhekou, shuliang, xjjine, ch1) VALUES "
             "('JHc', 'P2', 'CK1', 20, 1, 1, 20, ''), "
             "('JHc', 'P1', 'CK1', 100, 0.9, 2, 180, 'SN-1\r\nSN-2\r\n'), "
             "('JHb', 'P1', 'CK1', 100, 1, 1, 100, 'SN-9\r\n')");
        const auto p = PurchaseQueries::loadPurchase("JHc");
        QVERIFY(p.found);
        QCOMPARE(p.header.value("czkh").toString(), QString("北方数码"));
        QCOMPARE(p.header.value("czck").toString(), QString("一号仓"));
        QCOMPARE(p.header.value("czywy").toString(), QString("王五"));
        QCOMPARE(p.header.value("qkjine").toDouble(), 50.0);
        QCOMPARE(p.accountText, QString("现金001"));
        // storePurchase() sets no zddanjuhao, yet the field must still be listed.
        QVERIFY(p.headerFields.contains("zddanjuhao") && p.headerFields.contains("qita"));

        QSqlQuery l = Sql::query(dm().db(), p.lines.sql, p.lines.binds);
        QVERIFY(l.next());
        QCOMPARE(l.value("spmingcheng").toString(), QString("耳机"));
        QVERIFY(l.next());
        QCOMPARE(l.value("spxinghao").toString(), QString("X9"));
        QCOMPARE(l.value("spguige").toString(), QString("128G"));
        QCOMPARE(l.value("ch1").toString(), QString("SN-1\r\nSN-2\r\n"));
        QCOMPARE(l.value("xjjine").toDouble(), 180.0);
        QVERIFY(!l.next());

        const auto none = PurchaseQueries::loadPurchase("JHc' OR '1'='1");
        QVERIFY(!none.found);
        QVERIFY(none.header.isEmpty());
        QVERIFY(none.accountText.isEmpty());
        // The lines Select of an unknown purchase can still be run and simply returns no rows.
        QSqlQuery nl = Sql::query(dm().db(), none.lines.sql, none.lines.binds);
        QVERIFY(!nl.next());
    }

    // A purchase whose account was removed still loads; the account text stays empty.
    void purchaseWithoutAccountRow()
    {
        // The purchase still carries ZH1 in its gscc column, which now points to no row. Finding
        // the header must not depend on that account.
        exec("DELETE FROM gscc");
        const auto p = PurchaseQueries::loadPurchase("JHa");
        QVERIFY(p.found);
        QVERIFY(p.accountText.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPurchaseQueries)
#include "tst_purchasequeries.moc"
