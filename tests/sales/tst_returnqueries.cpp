// Reading stored customer returns for the return list and the return view.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "sales/ReturnQueries.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {
using Db::exec;

// Runs the statement with its own binds and keeps the numbers in the order the database gives
// them, so comparing the result with a list checks the sort as well as the filter.
QStringList numbers(const SalesQueries::Select& s)
{
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(), s.sql, s.binds);
    while (q.next())
        out << q.value("liushuihao").toString();
    return out;
}
}

// Both tests read the same seeded rows and write none. The rows are built so that each filter,
// each name lookup and each absent record changes some expected value; a new row here can alter
// the lists in listCases_data.
class TestReturnQueries : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        // Qt Test calls init before every data row too, so each case starts from a new
        // environment.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('KH1', '张三'), ('KH2', '李四')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓'), ('CK2', '二号仓')");
        // The type and the card number together make the account text, 现金 and 001 giving 现金001.
        // Return C names ZHX, which has no row here.
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 0)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse) VALUES ('P1', '手机', '大', 'M1', '黑')");
        // A the day before the period, B..D inside (D its last day), E the day after; a sale on
        // the same days must not show.
        exec("INSERT INTO th (liushuihao, riqi, khbianhao, ckbianhao, jbywybianhao, gscc, sfjine, qkjine, jifen) VALUES "
             "('A', '2024-05-06', 'KH1', 'CK1', 'YWY1', 'ZH1', 10, 0, 1), "
             "('B', '2024-05-07', 'KH1', 'CK1', 'YWY1', 'ZH1', 60, 40, 2), "
             "('C', '2024-05-08', 'KH2', 'CK1', 'YWY1', 'ZHX', 10, 0, 0), "
             "('D', '2024-05-08', 'KH1', 'CK2', 'YWY1', 'ZH1', 10, 0, 0), "
             "('E', '2024-05-09', 'KH2', 'CK2', 'YWY1', 'ZH1', 10, 0, 0)");
        exec("INSERT INTO yewuzhu (liushuihao, riqi, khbianhao, ckbianhao) VALUES ('XS1', '2024-05-07', 'KH1', 'CK1')");
        // P9 is left out of sp on purpose: it plays the product deleted since the return was
        // stored.
        exec("INSERT INTO thc (liushuihao, spbianhao, ckbianhao, danjia, xjjine, shuliang, zhekou, ch1, thrq) VALUES "
             "('B', 'P1', 'CK1', 50, 50, 1, 1, 'SN-1', '2024-05-07'), "
             "('B', 'P9', 'CK1', 10, 20, 2, 1, '', '2024-05-07'), ('C', 'P1', 'CK1', 50, 50, 1, 1, '', '2024-05-08')");
    }
    void cleanup() { env.reset(); }

    // The four choices of customer and warehouse over 7 to 8 May (both days included), and 全部.
    void listCases_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("expected");   // newest first
        QTest::newRow("period only") << "" << "" << false << QStringList{"D", "C", "B"};
        QTest::newRow("customer and warehouse") << "KH1" << "CK1" << false << QStringList{"B"};
        QTest::newRow("warehouse") << "" << "CK2" << false << QStringList{"D"};
        // Lower case on purpose: kh1 must find the returns stored under KH1.
        QTest::newRow("customer") << "kh1" << "" << false << QStringList{"D", "B"};
        // Applied, the filters would leave C alone, the one return of KH2 in CK1; all five are
        // expected, so the flag overrides customer, warehouse and period together.
        QTest::newRow("all ignores the rest") << "KH2" << "CK1" << true << QStringList{"E", "D", "C", "B", "A"};
    }
    void listCases()
    {
        QFETCH(QString, customer);
        QFETCH(QString, warehouse);
        QFETCH(bool, all);
        QFETCH(QStringList, expected);
        SalesQueries::ListFilter f;
        f.period = DateUtil::dayRange(QDate(2024, 5, 7), QDate(2024, 5, 8));
        f.partyCode = customer;
        f.warehouseCode = warehouse;
        f.allDates = all;
        const auto s = ReturnQueries::listReturns(f);
        // C and D share 8 May, so the date alone does not settle their order; D is expected first.
        QCOMPARE(numbers(s), expected);
        // A second run, to read the name columns of the first row. Every case expects at least one
        // return, so next() must succeed.
        QSqlQuery q = Sql::query(dm().db(), s.sql, s.binds);
        QVERIFY(q.next());
        QVERIFY(!q.value("czkh").toString().isEmpty());
        QVERIFY(!q.value("czck").toString().isEmpty());
        // All five returns carry YWY1, so the exact name holds whichever row comes first, while
        // customer and warehouse vary and are only checked for being filled.
        QCOMPARE(q.value("czywy").toString(), QString("王五"));
    }

    // The view's return: header with names, account text, lines with the product fields (a
    // product deleted since still shows its line); no account row leaves the text empty; an
    // unknown number gives nothing.
    void loadReturn()
    {
        const auto r = ReturnQueries::loadReturn("B");
        QVERIFY(r.found);
        QCOMPARE(r.header.value("czkh").toString(), QString("张三"));
        QCOMPARE(r.header.value("czck").toString(), QString("一号仓"));
        QCOMPARE(r.header.value("qkjine").toDouble(), 40.0);
        QCOMPARE(r.accountText, QString("现金001"));
        // The lines come back as a statement still to be run, not as rows.
        QSqlQuery l = Sql::query(dm().db(), r.lines.sql, r.lines.binds);
        QStringList lines;
        while (l.next())
            lines << QStringList{l.value("spmingcheng").toString(), l.value("spguige").toString(),
                                 l.value("spxinghao").toString(), l.value("spyanse").toString(),
                                 l.value("shuliang").toString(), l.value("xjjine").toString(),
                                 l.value("ch1").toString(), l.value("thrq").toString()}.join('|');
        // The second line is P9: four empty product fields, then its own quantity 2 and amount 20,
        // an empty serial and the date.
        QCOMPARE(lines, (QStringList{"手机|大|M1|黑|1|50|SN-1|2024-05-07", "||||2|20||2024-05-07"}));

        QCOMPARE(ReturnQueries::loadReturn("C").accountText, QString());
        QVERIFY(!ReturnQueries::loadReturn("XS1").found);   // a sale is no return
        // The quote must be compared as part of the number; pasted into the SQL text it would end
        // the literal early.
        QVERIFY(!ReturnQueries::loadReturn("B'").found);
    }
};

QTEST_GUILESS_MAIN(TestReturnQueries)
#include "tst_returnqueries.moc"
