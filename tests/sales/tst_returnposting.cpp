// The customer return's posting against a real database, through the posting harness: exact
// effects on every table by how the refund settles, the points rule, a product without a stock
// row, serials moving back into the return's warehouse, a failure at the last write changing
// nothing and the retry, refusals (records deleted meanwhile among them) changing nothing.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "sales/ReturnDraft.h"
#include "sales/ReturnPosting.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"
#include "support/SalePostingFixture.h"
#include "support/TestEnv.h"

#include <QSqlRecord>
#include <QTest>
#include <cmath>

namespace {
using Db::exec;
using Db::cell;
using Db::count;

using Db::rows;

using SalePostingFixture::harnessOf;
using SalePostingFixture::postError;
using SalePostingFixture::setPointsMode;
}

class TestReturnPosting : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Two phones of 40 (3 points each) sold from CK2, scanned back into CK1, then a case of 20
    // (1 point) that CK1 holds no stock row of: total 100, 7 points, quantity 3.
    ReturnDraft draft(Money paid, Money other = {}, bool box = false)
    {
        ReturnDraft d;
        d.setWarehouse("CK1", "一号仓");
        auto& h = d.header;
        h.branchCode = "FD1";
        h.paperNumber = "Z-9";
        h.date = QDate(2024, 5, 7);
        h.customerCode = "KH1";
        h.customerName = "张三";
        h.salespersonCode = "YWY1";
        h.accountCode = "ZH1";
        h.remark = "退'";
        for (const char* s : {"SN-A", "sn-b"})
            if (d.scan(s).kind != SaleDraft::ScanResult::Added)
                qFatal("scan failed");
        SaleLine cover;
        cover.productCode = "P2";
        cover.warehouseCode = "CK1";
        cover.price = cover.subtotal = Money::fromUnits(200000);
        cover.avgPrice = Money::fromUnits(50000);
        cover.unitPoints = 1;
        d.appendLine(cover.toMap());
        h.paid = paid;
        h.otherCharges = other;
        h.differenceIsDiscount = box;
        return d;
    }
    static Money units(double v) { return Money::fromDouble(v); }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) "
             "VALUES ('KH1', '张三', 500, 50, 0, 10)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓'), ('CK2', '二号仓')");
        exec("INSERT INTO sp (bianhao, mingcheng, lsjia, avgPrice, ygtc, jifen, sfkb, sfjkc) VALUES "
             "('P1', '手机', 40, 30, 2, 3, '否', '是'), ('P2', '手机壳', 20, 5, 0, 1, '否', '是')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES "
             "('P1', '2024-01-02', 0, 'CK2', 'sn-a'), ('P1', '2024-01-02', 0, 'CK2', 'SN-B')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 5, 'CK1')");
        // The order in which the posting writes ledger and journal rows.
        exec("CREATE TEMP TABLE written (t TEXT)");
        exec("CREATE TEMP TRIGGER log_gsccmx AFTER INSERT ON gsccmx BEGIN INSERT INTO written VALUES ('gsccmx'); END");
        exec("CREATE TEMP TRIGGER log_khhk AFTER INSERT ON khhk BEGIN INSERT INTO written VALUES ('khhk'); END");
        setPointsMode("sp");
    }
    void cleanup() { env.reset(); }

    // Optional texts left empty are stored as empty text, never NULL.
    void emptyTextsStoredAsText()
    {
        ReturnDraft d = draft(units(100));
        d.header.paperNumber = QString();
        d.header.remark = QString();
        ReturnPosting::post(d);
        QCOMPARE(cell("SELECT typeof(zddanjuhao) || typeof(beizhu) FROM th").toString(), QString("texttext"));
        QCOMPARE(cell("SELECT count(*) FROM thc WHERE typeof(zdyms) <> 'text' OR typeof(ch1) <> 'text'").toInt(), 0);
        QCOMPARE(cell("SELECT typeof(khbianhao) FROM gsccmx").toString(), QString("null"));
    }

    // Balances, journal and ledger rows (and their order) by how the refund settles; the same
    // three lines every time.
    void postWritesEveryTable_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("other");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("khinfo");     // jiesuanje|qiankuanje|yucunje|jifen after
        QTest::addColumn<QStringList>("order");  // ledger and journal rows in the order written
        QTest::addColumn<QString>("gsccmx");     // jine|mx
        QTest::addColumn<QString>("khhk");       // leixing|jine, empty: none
        QTest::addColumn<double>("account");
        QTest::addColumn<QString>("header");     // qkjine|chae|zdyouhui
        QTest::newRow("refund equals value") << 100.0 << 0.0 << false << "400|50|0|3" << QStringList{"gsccmx"}
                                             << "-100|客户退货" << "" << 900.0 << "0|处理|0";
        QTest::newRow("less refunded: arrears fall") << 60.0 << 0.0 << false << "440|10|0|3"
                                                     << QStringList{"gsccmx", "khhk"} << "-60|欠款客户退货"
                                                     << "加应付，减欠款|40" << 940.0 << "40|处理|0";
        QTest::newRow("nothing refunded: netted into credit") << 0.0 << 0.0 << false << "500|0|50|3"
                                                              << QStringList{"gsccmx", "khhk"} << "0|欠款客户退货"
                                                              << "加应付，减欠款|100" << 1000.0 << "100|处理|0";
        QTest::newRow("more refunded: arrears rise") << 130.0 << 0.0 << false << "370|80|0|3"
                                                     << QStringList{"khhk", "gsccmx"} << "-130|结余客户退货"
                                                     << "加欠款，减应付|30" << 870.0 << "-30|处理|0";
        QTest::newRow("box ticked") << 60.0 << 0.0 << true << "440|50|0|3" << QStringList{"gsccmx"}
                                    << "-60|客户优惠退货" << "" << 940.0 << "0|优惠|40";
        QTest::newRow("other charges") << 100.0 << 10.0 << false << "400|50|0|3" << QStringList{"gsccmx"}
                                       << "-110|客户退货" << "" << 890.0 << "0|处理|0";
    }
    void postWritesEveryTable()
    {
        QFETCH(double, paid);
        QFETCH(double, other);
        QFETCH(bool, box);
        QFETCH(QString, khinfo);
        QFETCH(QStringList, order);
        QFETCH(QString, gsccmx);
        QFETCH(QString, khhk);
        QFETCH(double, account);
        QFETCH(QString, header);
        const ReturnDraft d = draft(units(paid), units(other), box);
        const ReturnDraft before = d;
        PostingHarness harness = harnessOf(d);
        const QString no = harness.post();
        QVERIFY(no.startsWith("KHTH"));
        QStringList tables{"gscc", "gsccmx", "jfmx", "kc", "khhk", "khinfo", "spch", "spchyd", "th", "thc", "tjxsri"};
        if (khhk.isEmpty())
            tables.removeOne("khhk");
        if (paid + other == 0)
            tables.removeOne("gscc");   // moved by 0
        QCOMPARE(harness.changedTables(), tables);
        QCOMPARE(d.lines.size(), before.lines.size());
        QCOMPARE(d.takenUnits(), before.takenUnits());

        QCOMPARE(rows("SELECT fdbianhao, liushuihao, zddanjuhao, riqi, khbianhao, ckbianhao, jbywybianhao, zjine, "
                      "zhekou, yfjine, sfjine, beizhu, zshuliang, qita, gscc, jifen FROM th"),
                 (QStringList{QStringList{"FD1", no, "Z-9", "2024-05-07", "KH1", "CK1", "YWY1", "100", "1", "100",
                                          QString::number(paid), "退'", "3", QString::number(other), "ZH1", "7"}
                                  .join('|')}));
        QCOMPARE(rows("SELECT qkjine, chae, zdyouhui FROM th"), QStringList{header});
        QCOMPARE(rows("SELECT liushuihao, spbianhao, ckbianhao, danjia, xjjine, avgprice, ywybianhao, khbianhao, "
                      "sfpf, ch1, thrq, shuliang, zhekou, zdyms, tcds FROM thc ORDER BY rowid"),
                 (QStringList{no + "|P1|CK1|40|40|30|YWY1|KH1|客户退货|sn-a|2024-05-07|1|1||2",
                              no + "|P1|CK1|40|40|30|YWY1|KH1|客户退货|SN-B|2024-05-07|1|1||2",
                              no + "|P2|CK1|20|20|5|YWY1|KH1|客户退货||2024-05-07|1|1||0"}));
        // The phones come back into the return's warehouse; the case gets a new stock row.
        QCOMPARE(rows("SELECT ch1, sl, ckbianhao FROM spch ORDER BY rowid"), (QStringList{"sn-a|1|CK1", "SN-B|1|CK1"}));
        QCOMPARE(rows("SELECT ch1, gl, lsh FROM spchyd ORDER BY id"), (QStringList{"sn-a|th|" + no, "SN-B|th|" + no}));
        QCOMPARE(rows("SELECT spbianhao, ckbianhao, kcshuliang FROM kc ORDER BY rowid"),
                 (QStringList{"P1|CK1|7", "P2|CK1|1"}));

        QCOMPARE(rows("SELECT jiesuanje, qiankuanje, yucunje, jifen FROM khinfo"), QStringList{khinfo});
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), account);
        QCOMPARE(rows("SELECT t FROM written ORDER BY rowid"), order);
        QCOMPARE(rows("SELECT kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq FROM gsccmx"),
                 (QStringList{QStringList{"ZH1", gsccmx.section('|', 0, 0), gsccmx.section('|', 1, 1), "YWY1",
                                          "张三", "th", no, "2024-05-07"}.join('|')}));
        if (khhk.isEmpty())
            QCOMPARE(count("khhk"), 0);
        else
            QCOMPARE(rows("SELECT riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu FROM khhk"),
                     (QStringList{QStringList{"2024-05-07", "KH1", "YWY1", khhk.section('|', 0, 0),
                                              khhk.section('|', 1, 1), no, "客户退货"}.join('|')}));
        QCOMPARE(rows("SELECT khbianhao, ywybianhao, rq, jf, shiyou, bz, zj, djh FROM jfmx"),
                 (QStringList{QStringList{"KH1", "YWY1", "2024-05-07", "-7", "退货", no, "减少", no}.join('|')}));
    }

    // A refund with sub-fen digits (a discounted line of 10.01 x 0.95): the account moves by
    // what its journal row states, the customer's balance by what the ledger row states, in fen.
    void subFenRefundBooksOneAmount_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QStringList>("ledger");
        QTest::addColumn<QString>("balances");   // qiankuanje|yucunje after
        QTest::newRow("refund as due") << 9.5095 << "-9.51" << QStringList() << "50|0";
        QTest::newRow("refund short of due") << 9.0 << "-9" << QStringList{"加应付，减欠款|0.51"} << "49.49|0";
    }
    void subFenRefundBooksOneAmount()
    {
        QFETCH(double, paid);
        QFETCH(QString, journal);
        QFETCH(QStringList, ledger);
        QFETCH(QString, balances);
        ReturnDraft d = draft(units(paid));
        while (d.lines.size() > 1)
            QVERIFY(d.removeLine(0));
        d.lines[0].price = units(10.01);
        d.lines[0].discount = 0.95;
        d.lines[0].subtotal = units(10.01) * 0.95;
        d.recomputeDue();
        QCOMPARE(d.header.due, units(9.5095));
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 2, 'CK1')");   // so the delete leaves none at 0
        PostingHarness harness = harnessOf(d);
        harness.post();
        QCOMPARE(rows("SELECT jine FROM gsccmx"), QStringList{journal});
        QCOMPARE(Money::fromVariant(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'")).toString(4), (units(1000) + units(journal.toDouble())).toString(4));
        QCOMPARE(rows("SELECT leixing, jine FROM khhk"), ledger);
        QCOMPARE(rows("SELECT qiankuanje, yucunje FROM khinfo"), QStringList{balances});
        QCOMPARE(harness.removeAndCompare().join("\n"), QString());
    }

    // Header points and the booking by the points rule; points may go below zero.
    void pointsByRule_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("dh");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("start");
        QTest::addColumn<QVariant>("header");   // invalid: NULL
        QTest::addColumn<QString>("jfmx");      // jf of the one row, empty: none
        QTest::addColumn<double>("jifen");
        QTest::newRow("by product") << "sp" << "100" << 100.0 << 10.0 << QVariant(7.0) << "-7" << 3.0;
        QTest::newRow("by product, below zero") << "sp" << "100" << 100.0 << 5.0 << QVariant(7.0) << "-7" << -2.0;
        QTest::newRow("by total") << "ze" << "100" << 250.0 << 10.0 << QVariant(2.0) << "-2" << 8.0;
        QTest::newRow("by total, zero still booked") << "ze" << "100" << 99.0 << 10.0 << QVariant(0.0) << "0" << 10.0;
        QTest::newRow("by total, bad dh is 100") << "ze" << "abc" << 250.0 << 10.0 << QVariant(2.0) << "-2" << 8.0;
        QTest::newRow("off") << "bj" << "100" << 100.0 << 10.0 << QVariant(0.0) << "" << 10.0;
        QTest::newRow("unknown mode") << "xx" << "100" << 100.0 << 10.0 << QVariant() << "" << 10.0;
    }
    void pointsByRule()
    {
        QFETCH(QString, mode);
        QFETCH(QString, dh);
        QFETCH(double, paid);
        QFETCH(double, start);
        QFETCH(QVariant, header);
        QFETCH(QString, jfmx);
        QFETCH(double, jifen);
        setPointsMode(mode, dh);
        exec("UPDATE khinfo SET jifen = ?", {start});
        const QString no = ReturnPosting::post(draft(units(paid)));
        const QVariant stored = cell("SELECT jifen FROM th WHERE liushuihao = ?", {no});
        QCOMPARE(stored.isNull(), !header.isValid());
        if (header.isValid())
            QCOMPARE(stored.toDouble(), header.toDouble());
        QCOMPARE(rows("SELECT jf FROM jfmx"), jfmx.isEmpty() ? QStringList{} : QStringList{jfmx});
        QCOMPARE(cell("SELECT jifen FROM khinfo").toDouble(), jifen);
    }

    // A failure at the posting's last write changes nothing and leaves the draft as it was;
    // the retry writes the return once, exactly as the first post did, and the same number is
    // not stored twice.
    void failureAtLastWriteThenRetry()
    {
        const ReturnDraft d = draft(units(60));
        PostingHarness harness = harnessOf(d);
        harness.post();
        harness.removeAndCompare();   // the units stay out of stock where they came back
        QString error;
        QCOMPARE(harness.failAtLastWrite(&error).join("\n"), QString());
        QVERIFY2(error.contains("failure injected"), qPrintable(error));
        QCOMPARE(d.lines.size(), 3);
        QCOMPARE(d.takenUnits().size(), 2);

        const QString no = ReturnPosting::post(d);
        QCOMPARE(count("th"), 1);
        QCOMPARE(count("thc"), 3);
        QCOMPARE(count("gsccmx"), 1);
        QCOMPARE(count("khhk"), 1);
        QCOMPARE(count("jfmx"), 1);
        QCOMPARE(rows("SELECT kcshuliang FROM kc ORDER BY rowid"), (QStringList{"7", "1"}));
        QCOMPARE(cell("SELECT qiankuanje FROM khinfo").toDouble(), 10.0);
        ReturnDraft again = d;
        again.header.number = no;
        QCOMPARE(postError(again), QString("单据号%1已经存在").arg(no));
        QCOMPARE(count("th"), 1);
    }

    // Drafts that must not post: nothing is written.
    void postRefusals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no customer") << "customer" << "请选择供货商名称";
        QTest::newRow("no account") << "account" << "请选择支出账号";
        QTest::newRow("unit returned meanwhile") << "returned" << "仓库中串号SN-B的商品尚未销售出去";
        QTest::newRow("unit now another product's") << "product" << "仓库中串号SN-B的商品尚未销售出去";
        QTest::newRow("unit lent, not sold") << "lent" << "串号SN-B的商品是借出的商品，不能退货";
        QTest::newRow("quantity not a number") << "nan" << "数量无效";
        // Records another desk deleted after the draft was made.
        QTest::newRow("product deleted meanwhile") << "DELETE FROM sp WHERE bianhao = 'P2'" << "商品“P2”不存在";
        QTest::newRow("warehouse deleted meanwhile") << "DELETE FROM ck WHERE bianhao = 'ck1'" << "仓库“CK1”不存在";
        QTest::newRow("salesperson deleted meanwhile") << "DELETE FROM yewuyuan" << "业务员“YWY1”不存在";
        QTest::newRow("customer deleted meanwhile") << "DELETE FROM khinfo" << "客户“KH1”不存在";
        QTest::newRow("account deleted meanwhile") << "DELETE FROM gscc" << "账号“ZH1”不存在";
    }
    void postRefusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        ReturnDraft d = draft(units(100));
        if (change == "customer")
            d.header.customerCode.clear();
        else if (change == "account")
            d.header.accountCode.clear();
        else if (change == "lent")
            exec("INSERT INTO khjiehuo (khbianhao, ckbianhao, spbianhao, bianhao, shuliang, jh, wc, sysl, ch1) "
                 "SELECT 'KH1', 'CK1', spbianhao, 'KHJH1', 1, 'j', '否', 1, 'sn-b' FROM spch WHERE ch1 = 'SN-B'");
        else if (change == "nan")
            d.lines[0].quantity = std::nan("");
        else if (change == "product")
            exec("UPDATE spch SET spbianhao = 'P2' WHERE ch1 = 'SN-B'");
        else if (change == "returned")
            exec("UPDATE spch SET sl = 1 WHERE ch1 = 'SN-B'");
        else
            exec(change);
        QString refusal;
        QCOMPARE(PostingHarness::refused([&] { ReturnPosting::post(d); }, {}, &refusal), QStringList());
        QCOMPARE(refusal, message);
    }

    // Post then delete, nothing in between: every table as before, except what the delete
    // leaves on purpose: the serials stay in the return's warehouse (sold again), the stock row
    // the return created stays at 0, and the customer's balances are netted (net unchanged).
    void deleteUndoesThePost_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("mode");
        QTest::newRow("less refunded") << 60.0 << false << "sp";
        QTest::newRow("more refunded") << 130.0 << false << "ze";
        QTest::newRow("box ticked") << 60.0 << true << "bj";
    }
    void deleteUndoesThePost()
    {
        QFETCH(double, paid);
        QFETCH(bool, box);
        QFETCH(QString, mode);
        setPointsMode(mode);
        PostingHarness harness = harnessOf(draft(units(paid), {}, box));
        harness.post();
        // Only the case's stock row the return made differs, left at 0: the units are sold again
        // from the warehouse of their sale, as the return found them.
        QCOMPARE(harness.removeAndCompare().join("\n"), QString("+kc|P2|0|CK1"));
        QCOMPARE(cell("SELECT min(qiankuanje, yucunje) >= 0 FROM khinfo").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestReturnPosting)
#include "tst_returnposting.moc"
