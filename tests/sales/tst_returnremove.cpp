// Deleting a stored customer return (ReturnPosting::remove): the exact inverse of what its
// posting wrote, over rows written here the way the posting leaves them.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "sales/ReturnPosting.h"
#include "support/DbFixture.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {
using Db::exec;
using Db::cell;

const QString No = QStringLiteral("KHTH1");

// Every table the return touches but the serials (their warehouse stays as the return set it).
QStringList rowsButSerials()
{
    return tableRows({"th", "thc", "kc", "khinfo", "gscc", "gsccmx", "khhk", "jfmx"});
}
QString serials()
{
    return cell("SELECT group_concat(ch1 || ':' || sl || ':' || ckbianhao, ' ') FROM spch").toString();
}

QString deleteError(const QString& number)
{
    try {
        ReturnPosting::remove(number);
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

// How a posted return was settled: the header's money and points, and the customer's balances
// after its posting (netted).
struct Settlement {
    double paid = 0, other = 0;
    QVariant arrears;           // qkjine as stored; invalid: NULL
    bool box = false;           // 欠款为优惠
    QVariant points;            // header jifen; invalid: NULL and no jfmx row
    double qkAfter = 0, ycAfter = 0;
};
}
Q_DECLARE_METATYPE(Settlement)

class TestReturnRemove : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // The customer before the return: jiesuanje 500, jifen 10, arrears and credit as given.
    void customer(double qk, double yc)
    {
        exec("UPDATE khinfo SET qiankuanje = ?, yucunje = ? WHERE bianhao = 'KH1'", {qk, yc});
    }

    // The rows the posting writes for a return of 100 in CK1: two phones (SN-A, sn-b, sold
    // from CK2 before) of 40 and a charger of 20, refunded as the settlement says.
    void postedReturn(const Settlement& s)
    {
        const double a = s.arrears.toDouble();
        exec("INSERT INTO th (fdbianhao, liushuihao, zddanjuhao, riqi, ckbianhao, khbianhao, jbywybianhao, "
             "zjine, zhekou, yfjine, sfjine, qkjine, beizhu, zshuliang, qita, gscc, chae, zdyouhui, jifen) "
             "VALUES ('FD1', ?, 'Z1', '2024-05-07', 'CK1', 'KH1', 'YWY1', 100, 1, 100, ?, ?, '', 3, ?, 'ZH1', ?, ?, ?)",
             {No, s.paid, s.arrears.isValid() ? s.arrears : QVariant(QMetaType(QMetaType::Double)),
              s.other, s.box ? "优惠" : "处理", s.box ? 100 - s.paid : 0.0,
              s.points.isValid() ? s.points : QVariant(QMetaType(QMetaType::Double))});
        exec("INSERT INTO thc (liushuihao, spbianhao, ckbianhao, danjia, xjjine, ywybianhao, khbianhao, avgprice, "
             "ch1, thrq, shuliang, zhekou, sfpf) VALUES "
             "(?, 'P1', 'CK1', 40, 80, 'YWY1', 'KH1', 30, 'SN-A\rsn-b', '2024-05-07', 2, 1, '客户退货'), "
             "(?, 'P2', 'CK1', 20, 20, 'YWY1', 'KH1', 5, '', '2024-05-07', 1, 1, '客户退货')", {No, No});
        exec("UPDATE spch SET sl = 1, ckbianhao = 'CK1'");
        exec("UPDATE kc SET kcshuliang = kcshuliang + CASE spbianhao WHEN 'P1' THEN 2 ELSE 1 END WHERE ckbianhao = 'CK1'");
        exec("UPDATE khinfo SET jiesuanje = jiesuanje - ?, qiankuanje = ?, yucunje = ?, jifen = jifen - ?",
             {s.paid, s.qkAfter, s.ycAfter, s.points.toDouble()});
        exec("UPDATE gscc SET jine = jine - ? WHERE bianhao = 'ZH1'", {s.paid + s.other});
        const QString mx = s.box ? "客户优惠退货" : a > 0 ? "欠款客户退货" : a < 0 ? "结余客户退货" : "客户退货";
        if (!s.box && a < 0)
            exec("INSERT INTO khhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu) "
                 "VALUES ('2024-05-07', 'KH1', 'YWY1', '加欠款，减应付', ?, ?, '客户退货')", {-a, No});
        exec("INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq) "
             "VALUES ('ZH1', ?, ?, 'YWY1', '张三', 'th', ?, '2024-05-07')", {-(s.paid + s.other), mx, No});
        if (!s.box && a > 0)
            exec("INSERT INTO khhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu) "
                 "VALUES ('2024-05-07', 'KH1', 'YWY1', '加应付，减欠款', ?, ?, '客户退货')", {a, No});
        if (s.points.isValid())
            exec("INSERT INTO jfmx (khbianhao, ywybianhao, rq, jf, shiyou, bz, zj, djh) "
                 "VALUES ('KH1', 'YWY1', '2024-05-07', ?, '退货', ?, '减少', ?)", {-s.points.toDouble(), No, No});
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) "
             "VALUES ('KH1', '张三', 500, 0, 0, 10)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)");
        exec("INSERT INTO sp (bianhao, mingcheng, jifen, sfkb, sfjkc) VALUES "
             "('P1', '手机', 3, '否', '是'), ('P2', '充电器', 1, '否', '是')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES "
             "('P1', '2024-01-02', 0, 'CK2', 'SN-A'), ('P1', '2024-01-02', 0, 'CK2', 'SN-B')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 5, 'CK1'), ('P2', 3, 'CK1')");
        // Rows of other documents that the delete must leave alone.
        exec("INSERT INTO gsccmx (kahao, jine, mx, gl, lsh, rq) VALUES ('ZH1', 9, '销售', 'yewuzhu', ?, '2024-05-01')", {No});
        exec("INSERT INTO khhk (riqi, khbianhao, leixing, jine, caozuo, beizhu) "
             "VALUES ('2024-05-01', 'KH1', '加欠款，减应付', 9, 'XS9', '销售')");
        exec("INSERT INTO jfmx (khbianhao, rq, jf, shiyou, zj, djh) VALUES ('KH1', '2024-05-01', 4, '销售', '增加', 'XS9')");
        exec("INSERT INTO th (liushuihao, riqi, khbianhao, sfjine) VALUES ('KHTH2', '2024-05-01', 'KH1', 1)");
    }
    void cleanup() { env.reset(); }

    // Whatever the settlement and points, the delete restores every table; the serials are sold
    // again and stay in the return's warehouse.
    void deleteRestores_data()
    {
        QTest::addColumn<double>("qkBefore");
        QTest::addColumn<double>("ycBefore");
        QTest::addColumn<Settlement>("s");
        QTest::addColumn<QString>("mode");   // the points rule at delete time
        QTest::addColumn<QString>("dh");
        // refunded 60 of 100: arrears fall by 40, which nets against the 20 owed
        QTest::newRow("less refunded, netted") << 20.0 << 0.0 << Settlement{60, 0, 40.0, false, 7.0, 0, 20} << "sp" << "100";
        // refunded 130 of 100: arrears rise by 30, netted against the 50 of credit
        QTest::newRow("refunded beyond value") << 0.0 << 50.0 << Settlement{130, 0, -30.0, false, 1.0, 0, 20} << "ze" << "100";
        QTest::newRow("paid in full, other charges") << 80.0 << 0.0 << Settlement{100, 5, 0.0, false, 7.0, 80, 0} << "sp" << "100";
        QTest::newRow("box ticked") << 80.0 << 0.0 << Settlement{70, 0, 0.0, true, 0.0, 80, 0} << "bj" << "100";
        // an unreadable dh at delete time does not matter: the booked rows are taken back
        QTest::newRow("by total, dh unreadable now") << 0.0 << 0.0 << Settlement{250, 0, -150.0, false, 2.0, 150, 0} << "ze" << "abc";
        QTest::newRow("empty amounts and points") << 0.0 << 0.0 << Settlement{100, 0, QVariant(), false, QVariant(), 0, 0} << "xx" << "100";
    }
    void deleteRestores()
    {
        QFETCH(double, qkBefore);
        QFETCH(double, ycBefore);
        QFETCH(Settlement, s);
        QFETCH(QString, mode);
        QFETCH(QString, dh);
        customer(qkBefore, ycBefore);
        const QStringList before = rowsButSerials();
        postedReturn(s);
        exec("UPDATE th SET qita = NULL WHERE ? = 0 AND liushuihao = ?", {s.other, No});
        dm().settings().writeString("xtbl", "khjf", mode);
        dm().settings().writeString("xtbl", "dh", dh);

        ReturnPosting::remove(No);
        QCOMPARE(rowsButSerials(), before);
        QCOMPARE(serials(), QString("SN-A:0:CK1 SN-B:0:CK1"));
    }

    // A product without a stock row at delete time gets a negative row; the other line's row
    // falls as usual.
    void missingStockRowGoesNegative()
    {
        postedReturn(Settlement{100, 0, 0.0, false, 7.0, 0, 0});
        exec("DELETE FROM kc WHERE spbianhao = 'P2'");
        ReturnPosting::remove(No);
        QCOMPARE(cell("SELECT group_concat(spbianhao || ':' || ckbianhao || ':' || kcshuliang, ' ') FROM kc").toString(),
                 QString("P1:CK1:5.0 P2:CK1:-1.0"));
    }

    // Refused deletes change nothing and say why.
    void refusals_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("sql");   // run after the posting
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown number") << "KHTH9'" << "" << "单据KHTH9'不存在";
        QTest::newRow("unit sold again") << No << "UPDATE spch SET sl = 0 WHERE ch1 = 'SN-B'"
                                         << "串号sn-b的商品已经不是此单据退回的状态，不能删除";
        QTest::newRow("unit moved") << No << "UPDATE spch SET ckbianhao = 'CK3' WHERE ch1 = 'SN-A'"
                                    << "串号SN-A的商品已经不是此单据退回的状态，不能删除";
        QTest::newRow("unit listed twice") << No << "UPDATE thc SET ch1 = 'SN-A\rSN-A' WHERE spbianhao = 'P1'"
                                           << "串号SN-A的商品已经不是此单据退回的状态，不能删除";
        QTest::newRow("unknown serial") << No << "UPDATE thc SET ch1 = 'SN-A\r\nSN-Z' WHERE spbianhao = 'P1'"
                                        << "串号SN-Z的商品已经不是此单据退回的状态，不能删除";
        // A blank inside a serial is part of it: "SN-A sn-b" is one serial, and no unit has it.
        QTest::newRow("blank inside a serial") << No << "UPDATE thc SET ch1 = 'SN-A sn-b' WHERE spbianhao = 'P1'"
                                               << "串号SN-A sn-b的商品已经不是此单据退回的状态，不能删除";
    }
    void refusals()
    {
        QFETCH(QString, number);
        QFETCH(QString, sql);
        QFETCH(QString, message);
        postedReturn(Settlement{60, 0, 40.0, false, 7.0, 0, 40});
        if (!sql.isEmpty())
            exec(sql);
        const QStringList before = rowsButSerials();
        const QString units = serials();
        QCOMPARE(deleteError(number), message);
        QCOMPARE(rowsButSerials(), before);
        QCOMPARE(serials(), units);
    }

    // A failure at the last write rolls everything back; the retry deletes once.
    void failureAtLastWriteThenRetry()
    {
        customer(20, 0);
        const QStringList original = rowsButSerials();
        postedReturn(Settlement{60, 0, 40.0, false, 7.0, 0, 20});
        const QStringList posted = rowsButSerials();
        const QString units = serials();
        exec("CREATE TEMP TRIGGER fail_last BEFORE DELETE ON gsccmx WHEN OLD.gl = 'th' "
             "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        QVERIFY_THROWS_EXCEPTION(std::exception, ReturnPosting::remove(No));
        QCOMPARE(rowsButSerials(), posted);
        QCOMPARE(serials(), units);

        exec("DROP TRIGGER fail_last");
        ReturnPosting::remove(No);
        QCOMPARE(rowsButSerials(), original);
        QCOMPARE(deleteError(No), QString("单据KHTH1不存在"));
    }
};

QTEST_GUILESS_MAIN(TestReturnRemove)
#include "tst_returnremove.moc"
