// Reading stored returns to suppliers: the list's choices (half-open days, supplier, warehouse,
// every date), one return with its names and account for the view, and the printed note.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "purchasing/SupplierReturnQueries.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

namespace {
using Db::exec;

// Runs the select with its own binds and keeps the numbers in the order the database gives them,
// so comparing the result with a list checks the sorting as well as the choice.
QStringList numbersOf(const SupplierReturnQueries::Select& s)
{
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(), s.sql, s.binds);
    while (q.next())
        out << q.value(QStringLiteral("liushuihao")).toString();
    return out;
}
}

class TestSupplierReturnQueries : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Runs before each data row, so no row sees the changes of another. If the environment does
    // not start, QVERIFY leaves init before the inserts and Qt Test skips that test.
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO gy (bianhao, mingcheng) VALUES ('GY1', '华强供货'), ('GY2', '远东通讯')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓'), ('CK2', '二号仓')");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        // ZH1 is the one account stored. GSTH3 below names ZH9, which has no row, and so serves as
        // the return whose account is gone.
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 0)");
        exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse) VALUES ('P1', '星辰X5', '128G', 'X5', '黑色')");
        // Written directly, without the posting, so the amounts must agree by hand: qkjine is
        // yfjine less sfjine, 800 - 700 = 100 for GSTH1 and 400 - 500 = -100 for GSTH2, the
        // overpaid one.
        exec("INSERT INTO gsth (liushuihao, riqi, khbianhao, ckbianhao, jbywybianhao, zjine, zhekou, yfjine, sfjine, "
             "qkjine, gscc, chae) VALUES "
             "('GSTH1', '2024-06-02', 'GY1', 'CK1', 'YWY1', 800, 1, 800, 700, 100, 'ZH1', '处理'), "
             "('GSTH2', '2024-06-03', 'GY2', 'CK1', 'YWY1', 400, 1, 400, 500, -100, 'ZH1', '处理'), "
             "('GSTH3', '2024-06-03', 'GY1', 'CK2', 'YWY1', 400, 1, 400, 400, 0, 'ZH9', '优惠'), "
             "('GSTH4', '2024-06-04', 'GY1', 'CK1', 'YWY1', 400, 1, 400, 400, 0, 'ZH1', '处理')");
        // GSTH1 has one line for two units: quantity 2 at 400 makes 800, and both serials share
        // ch1, parted by a carriage return (char 13).
        exec("INSERT INTO gsthc (liushuihao, spbianhao, ckbianhao, danjia, zhekou, shuliang, xjjine, ch1, rq) VALUES "
             "('GSTH1', 'P1', 'CK1', 400, 1, 2, 800, 'SN-A' || char(13) || 'SN-B', '2024-06-02'), "
             "('GSTH2', 'P1', 'CK1', 400, 1, 1, 400, 'SN-C', '2024-06-03')");
    }
    void cleanup() { env.reset(); }

    // The newest day comes first. GSTH2 and GSTH3 share 3 June, and there the higher number leads.
    void listChoices_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<bool>("allDates");
        QTest::addColumn<QStringList>("numbers");
        // The period is 2024-06-02 .. 2024-06-03: the 4th lies after it.
        QTest::newRow("period") << "" << "" << false << QStringList{"GSTH3", "GSTH2", "GSTH1"};
        QTest::newRow("supplier") << "GY1" << "" << false << QStringList{"GSTH3", "GSTH1"};
        QTest::newRow("warehouse") << "" << "CK1" << false << QStringList{"GSTH2", "GSTH1"};
        QTest::newRow("supplier and warehouse") << "GY1" << "CK1" << false << QStringList{"GSTH1"};
        // GY2 has no return in CK2, so either filter left in force would shorten the list; GSTH4
        // also shows that the period is dropped.
        QTest::newRow("every date ignores the rest") << "GY2" << "CK2" << true
                                                     << QStringList{"GSTH4", "GSTH3", "GSTH2", "GSTH1"};
    }
    void listChoices()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, warehouse);
        QFETCH(bool, allDates);
        QFETCH(QStringList, numbers);
        SupplierReturnQueries::ListFilter f;
        // Both days given here belong to the period: the returns of 3 June are expected in the
        // list.
        f.period = DateUtil::dayRange(QDate(2024, 6, 2), QDate(2024, 6, 3));
        f.partyCode = supplier;
        f.warehouseCode = warehouse;
        f.allDates = allDates;
        QCOMPARE(numbersOf(SupplierReturnQueries::listReturns(f)), numbers);
    }

    void oneReturnForTheView()
    {
        const auto r = SupplierReturnQueries::loadReturn("GSTH1");
        QVERIFY(r.found);
        QCOMPARE(r.header.value("czkh").toString(), QString("华强供货"));
        QCOMPARE(r.header.value("czck").toString(), QString("一号仓"));
        QCOMPARE(r.header.value("czywy").toString(), QString("王五"));
        // The account text is the account's leixing followed directly by its kahao, "现金" and
        // "001".
        QCOMPARE(r.accountText, QString("现金001"));
        // The lines arrive as a select that has not been run, so the test runs it, as a grid would
        // have to.
        QSqlQuery q = Sql::query(dm().db(), r.lines.sql, r.lines.binds);
        QVERIFY(q.next());
        QCOMPARE(q.value("spmingcheng").toString(), QString("星辰X5"));
        QCOMPARE(q.value("ch1").toString(), QString("SN-A\rSN-B"));
        // Two serials do not make two rows: the stored line stays whole.
        QVERIFY(!q.next());

        QVERIFY(SupplierReturnQueries::loadReturn("GSTH3").accountText.isEmpty());   // account gone
        QVERIFY(!SupplierReturnQueries::loadReturn("GSTH-none").found);
    }

    // The note of a stored return: header with names, its lines, amounts in words; an overpaid
    // return (negative arrears) still prints, and a negative amount leaves its words empty.
    void printedNote()
    {
        // Datasets are read by position: the header at 0, the lines at 1.
        const ReportPayload p = SupplierReturnQueries::returnNote("GSTH1");
        QCOMPARE(p.datasets.size(), 2);
        QCOMPARE(p.datasets[0].name, QString("frxDBDatasetz"));
        QCOMPARE(p.datasets[0].value(0, "czkh").toString(), QString("华强供货"));
        QCOMPARE(p.datasets[1].name, QString("frxDBDatasetc"));
        QCOMPARE(p.datasets[1].rowCount(), 1);
        // 800 is spelt out place by place down to the fen, with its zeros written too.
        QCOMPARE(p.variables.value("金额大写").toString(), QString("捌佰零拾零元零角零分"));
        QCOMPARE(p.variables.value("兑付金额大写").toString(), QString("柒佰零拾零元零角零分"));

        // Only the paid amount turns negative. The return's total stays 400, so one text must go
        // empty while the other stays filled.
        exec("UPDATE gsth SET sfjine = -5 WHERE liushuihao = 'GSTH2'");
        const ReportPayload negative = SupplierReturnQueries::returnNote("GSTH2");
        QVERIFY(negative.variables.value("兑付金额大写").toString().isEmpty());
        QVERIFY(!negative.variables.value("金额大写").toString().isEmpty());
    }
};

QTEST_MAIN(TestSupplierReturnQueries)
#include "tst_supplierreturnqueries.moc"
