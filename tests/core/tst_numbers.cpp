
#include "core/AppError.h"
#include "core/Numbers.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "support/DbFixture.h"

#include <QtTest>

#include <functional>

class NumbersTest : public DbFixture {
    Q_OBJECT
private slots:
    void oneCounterServesEveryKind();
    void failedDrawGivesNoNumber();
    void inUseProbes_data();
    void inUseProbes();
    void probedValuesAreData_data();
    void probedValuesAreData();
    void unknownColumnsAreRefused_data();
    void unknownColumnsAreRefused();

};

void NumbersTest::oneCounterServesEveryKind()
{
    const QString first = NextBillNo("XS");
    QVERIFY(first.startsWith("XS"));
    const qlonglong n = first.mid(2).toLongLong();
    QVERIFY(n > 0);
    QCOMPARE(NextRecordCode("SP"), QString("SP%1").arg(n + 1));
    // the branch code is the caller's business
    env->data().CurrentBranchCode = "FD3";
    QCOMPARE(NextRecordCode("CK"), QString("CK%1").arg(n + 2));
    QCOMPARE(NextBillNo(""), QString::number(n + 3));
    QCOMPARE(Sql::scalar(env->data().db(), "SELECT count(*) FROM tceshi WHERE t = '1'").toInt(), 4);

    // a save that rolls back takes its counter row with it; the next draw gets a row of its own
    {
        Transaction t(env->data().db());
        QCOMPARE(NextBillNo("XS"), QString("XS%1").arg(n + 4));
    }
    const qlonglong after = NextBillNo("XS").mid(2).toLongLong();
    QVERIFY(after >= n + 4);
    QCOMPARE(Sql::scalar(env->data().db(), "SELECT count(*) FROM tceshi WHERE id = ?", {after}).toInt(), 1);
}

void NumbersTest::failedDrawGivesNoNumber()
{
    Sql::exec(env->data().db(), "DROP TABLE tceshi");
    QVERIFY_THROWS_EXCEPTION(DbError, NextBillNo("XS"));
    QVERIFY_THROWS_EXCEPTION(DbError, NextRecordCode("SP"));
}

using InUseTest = std::function<bool(const QString&, const QString&)>;
Q_DECLARE_METATYPE(InUseTest)

void NumbersTest::inUseProbes_data()
{
    QTest::addColumn<InUseTest>("test");
    QTest::addColumn<QString>("table");   // where the referring row lies, empty for none
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("unused");

    const InUseTest movements = UnusedInMovements, sales = UnusedInSales, purchases = UnusedInPurchases,
                    bills = UnusedInBills;
    QTest::newRow("product only in stock") << movements << "kc" << "spbianhao" << "SP7" << "SP7" << false;
    QTest::newRow("product in supplier return") << movements << "gsthc" << "spbianhao" << "SP7" << "SP7" << false;
    QTest::newRow("warehouse in sale line") << movements << "yewuc" << "ckbianhao" << "CK1" << "CK1" << false;
    QTest::newRow("product nowhere") << movements << "" << "spbianhao" << "" << "SP7" << true;
    QTest::newRow("other product") << movements << "kc" << "spbianhao" << "SP7" << "SP70" << true;
    QTest::newRow("code case differs") << movements << "jhc" << "spbianhao" << "SP7" << "sp7" << false;
    QTest::newRow("salesperson in sale line") << sales << "yewuc" << "ywybianhao" << "YWY12" << "YWY12" << false;
    QTest::newRow("salesperson in return line") << sales << "thc" << "ywybianhao" << "YWY12" << "YWY12" << false;
    QTest::newRow("salesperson only on purchases") << sales << "jhc" << "ywybianhao" << "YWY12" << "YWY12" << true;
    QTest::newRow("customer in return line") << sales << "thc" << "khbianhao" << "KH5" << "KH5" << false;
    QTest::newRow("supplier in purchase line") << purchases << "jhc" << "khbianhao" << "GHS2" << "GHS2" << false;
    QTest::newRow("supplier in supplier return") << purchases << "gsthc" << "khbianhao" << "GHS2" << "GHS2" << false;
    QTest::newRow("supplier only on sales") << purchases << "yewuc" << "khbianhao" << "GHS2" << "GHS2" << true;
    QTest::newRow("account on a sale") << bills << "yewuzhu" << "gscc" << "KH9" << "KH9" << false;
    QTest::newRow("account on a supplier return") << bills << "gsth" << "gscc" << "KH9" << "KH9" << false;
    QTest::newRow("account unused") << bills << "" << "gscc" << "" << "KH9" << true;
}

void NumbersTest::inUseProbes()
{
    QFETCH(InUseTest, test);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, probe);
    QFETCH(bool, unused);
    if (!table.isEmpty())
        Sql::exec(env->data().db(), QString("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {stored});
    QCOMPARE(test(column, probe), unused);
}

void NumbersTest::probedValuesAreData_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quote") << "KH'1";
    QTest::newRow("injection") << "x' OR '1'='1";
    QTest::newRow("percent") << "%";
    QTest::newRow("nul") << QString("KH") + QChar(0) + "1";
    QTest::newRow("long") << QString(100000, QChar(u'码'));
    QTest::newRow("outside gbk") << QString::fromUtf8("KH😀");
}

void NumbersTest::probedValuesAreData()
{
    QFETCH(QString, value);
    auto db = env->data().db();
    Sql::exec(db, "INSERT INTO yewuc (khbianhao) VALUES ('KH1')");
    Sql::exec(db, "INSERT INTO yewuzhu (gscc) VALUES ('KH1')");
    QVERIFY(UnusedInSales("khbianhao", value));
    QVERIFY(UnusedInBills("gscc", value));
    Sql::exec(db, "INSERT INTO thc (khbianhao) VALUES (?)", {value});
    Sql::exec(db, "INSERT INTO th (gscc) VALUES (?)", {value});
    QVERIFY(!UnusedInSales("khbianhao", value));
    QVERIFY(!UnusedInBills("gscc", value));
    QVERIFY(UnusedInSales("khbianhao", "KH2"));
}

void NumbersTest::unknownColumnsAreRefused_data()
{
    QTest::addColumn<InUseTest>("test");
    QTest::addColumn<QString>("column");
    QTest::newRow("not a code column") << InUseTest(UnusedInSales) << "shuliang";
    QTest::newRow("column the stock table lacks") << InUseTest(UnusedInMovements) << "khbianhao";
    QTest::newRow("header column on lines") << InUseTest(UnusedInPurchases) << "gscc";
    QTest::newRow("sql in the name") << InUseTest(UnusedInMovements) << "spbianhao='x' OR 1=1; DROP TABLE kc; --";
    QTest::newRow("empty") << InUseTest(UnusedInBills) << "";
}

void NumbersTest::unknownColumnsAreRefused()
{
    QFETCH(InUseTest, test);
    QFETCH(QString, column);
    QVERIFY_THROWS_EXCEPTION(AppError, test(column, "x"));
    QVERIFY(Sql::tableExists(env->data().db(), "kc"));
}

QTEST_GUILESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
