// The sale posting and its delete against a real database, through the posting harness: exact
// effects on every table, delete as the exact inverse, a failure at the last write changing
// nothing, refusals (the delete's guards, records deleted meanwhile) changing nothing.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "finance/PartyMoney.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "sales/SaleSubmit.h"
#include "sales/SamePayload.h"
#include "stock/TransferDraft.h"
#include "stock/TransferPosting.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"
#include "support/SalePostingFixture.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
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

// Most tests follow one path: draft builds a sale, the harness posts it, the tables are read back,
// and removeAndCompare deletes the sale and lists what differs from before, so an empty result
// means an exact inverse. The amounts expected in the data rows all derive from the balances set
// in init, so a change there has to be carried through the rows.
class TestSalePosting : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // A service line of 20 (1 point) first, then two scanned phones of 40 (3 points each):
    // total 100, 7 points; the last write of the posting is the stock row of the phones.
    SaleDraft draft(Money paid, Money other = {}, double discount = 1, bool box = false)
    {
        SaleDraft d;
        // The warehouse comes first: a scan is refused without one, and changing it later would
        // drop the lines.
        d.setWarehouse("CK1", "一号仓");
        auto& h = d.header;
        h.branchCode = "FD1";
        h.paperNumber = "Z-9";
        h.date = QDate(2024, 5, 7);
        h.customerCode = "KH1";
        h.customerName = "张三";
        h.salespersonCode = "YWY1";
        h.accountCode = "ZH1";
        // The quote character in the remark must survive storing; it would break an SQL statement
        // put together as text.
        h.remark = "备注'";
        // Built by hand because a scan refuses service products. Average price and commission are
        // left unset here, which is why the stored service line shows 0 for both although the
        // product row has an average price of 5.
        SaleLine service;
        service.productCode = "PS";
        service.warehouseCode = "CK1";
        service.price = service.subtotal = Money::fromUnits(200000);
        service.unitPoints = 1;
        service.saleMode = "零售";
        d.appendLine(service.toMap());
        // sn-a is typed in another case than the stored SN-A, so each posting also has to match
        // serials regardless of case.
        for (const char* s : {"sn-a", "SN-B"})
            if (d.scan(s).kind != SaleDraft::ScanResult::Added)
                qFatal("scan failed");
        // The factor has to be in the header before recomputeDue, which applies it to the lines
        // total: with 0.9 the 100 becomes 90 due.
        h.discount = discount;
        d.recomputeDue();
        h.paid = paid;
        h.otherCharges = other;
        h.differenceIsDiscount = box;
        return d;
    }
    // Lets the data rows state amounts as plain doubles.
    static Money units(double v) { return Money::fromDouble(v); }

private slots:
    // The opening state behind the expected numbers: credit (yucunje) 50, points 10, account 1000,
    // stock of P1 5. A standard draft sells two phones and earns 7 points, so the stock goes to 3
    // and the points to 17.
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) "
             "VALUES ('KH1', '张三', 0, 0, 50, 10)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓'), ('CK2', '二号仓')");
        // Points per piece are 3 for the phone and 1 for the service, which gives 1 + 3 + 3 = 7
        // for the standard draft. PS has sfjkc 否 and gets no stock row below.
        exec("INSERT INTO sp (bianhao, mingcheng, lsjia, avgPrice, ygtc, jifen, sfkb, sfjkc) VALUES "
             "('P1', '手机', 40, 30, 2, 3, '否', '是'), ('PS', '贴膜', 20, 5, 0, 1, '否', '否')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES "
             "('P1', '2024-01-02', 1, 'CK1', 'SN-A'), ('P1', '2024-01-02', 1, 'CK1', 'SN-B')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 5, 'CK1')");
        // Points by product is the default rule; tests of other rules call setPointsMode again.
        setPointsMode("sp");
    }
    void cleanup() { env.reset(); }

    // Optional texts left empty are stored as empty text; columns no step sets stay NULL.
    void emptyTextsStoredAsText()
    {
        // Paying 70 of 100 leaves arrears, so a khhk row exists for the last check; a sale paid in
        // full writes none.
        SaleDraft d = draft(units(70));
        // A null QString bound as it is would be stored as NULL, so these three show that the
        // posting turns it into empty text.
        d.header.paperNumber = QString();
        d.header.remark = QString();
        d.header.orderNumber = QString();
        const QString no = SalePosting::post(d);
        QCOMPARE(cell("SELECT typeof(zddanjuhao) || typeof(beizhu) || typeof(yddh) || typeof(sfshangchuan) "
                      "FROM yewuzhu WHERE liushuihao = ?", {no}).toString(),
                 QString("texttexttexttext"));
        // All three lines count, including the service line, which has no serial.
        QCOMPARE(cell("SELECT count(*) FROM yewuc WHERE typeof(ch1) = 'text' AND typeof(zdyms) = 'text'").toInt(), 3);
        // typeof gives the word null for a NULL value, so these two checks compare texts.
        QCOMPARE(cell("SELECT typeof(khbianhao) FROM gsccmx").toString(), QString("null"));
        QCOMPARE(cell("SELECT typeof(zhanghao) FROM khhk").toString(), QString("null"));
    }

    // Balances, journal and ledger rows by how the sale was settled; the same lines every time.
    void postWritesEveryTable_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("other");
        QTest::addColumn<double>("zk");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QList<double>>("balances");   // jiesuanje, qiankuanje, yucunje after
        QTest::addColumn<QString>("mx");
        QTest::addColumn<double>("journal");
        QTest::addColumn<QString>("leixing");          // empty: no khhk row
        QTest::addColumn<double>("khhk");
        QTest::addColumn<double>("account");
        QTest::addColumn<double>("qkjine");
        QTest::addColumn<QString>("chae");
        QTest::addColumn<double>("zdyouhui");
        // The account rises by the 100 paid, the credit stays at 50, and no ledger row is
        // expected.
        QTest::newRow("paid in full") << 100.0 << 0.0 << 1.0 << false << QList<double>{100, 0, 50} << "销售"
                                      << 100.0 << "" << 0.0 << 1100.0 << 0.0 << "处理" << 0.0;
        // The 30 still owed is taken from the credit, 50 - 30 = 20, so qiankuanje stays 0 although
        // the document itself records arrears of 30.
        QTest::newRow("owes, netted against credit") << 70.0 << 0.0 << 1.0 << false << QList<double>{70, 0, 20}
                                                     << "客户欠款销售" << 70.0 << "加欠款，减应付" << 30.0
                                                     << 1070.0 << 30.0 << "处理" << 0.0;
        // The 20 paid too much raises the credit from 50 to 70 and stands as -20 in the document's
        // arrears.
        QTest::newRow("credit") << 120.0 << 0.0 << 1.0 << false << QList<double>{120, 0, 70} << "客户结余销售"
                                << 120.0 << "加应付，减欠款" << 20.0 << 1120.0 << -20.0 << "处理" << 0.0;
        // With the box set, the missing 30 is given away: it goes to zdyouhui, the arrears are 0,
        // the credit is untouched and no ledger row is written.
        QTest::newRow("difference is discount") << 70.0 << 0.0 << 1.0 << true << QList<double>{70, 0, 50}
                                                << "优惠销售" << 70.0 << "" << 0.0 << 1070.0 << 0.0 << "优惠"
                                                << 30.0;
        // Other charges reduce what reaches the account, 100 - 10 = 90, while the customer's
        // settled amount still rises by the full 100.
        QTest::newRow("other charges") << 100.0 << 10.0 << 1.0 << false << QList<double>{100, 0, 50} << "销售"
                                       << 90.0 << "" << 0.0 << 1090.0 << 0.0 << "处理" << 0.0;
        // The total stays 100 and 90 is due. The 10 taken off by the factor counts as discount
        // given away, yet the difference word remains 处理 because the box is not set.
        QTest::newRow("discount factor") << 90.0 << 0.0 << 0.9 << false << QList<double>{90, 0, 50} << "销售"
                                         << 90.0 << "" << 0.0 << 1090.0 << 0.0 << "处理" << 10.0;
    }
    void postWritesEveryTable()
    {
        QFETCH(double, paid);
        QFETCH(double, other);
        QFETCH(double, zk);
        QFETCH(bool, box);
        QFETCH(QList<double>, balances);
        QFETCH(QString, mx);
        QFETCH(double, journal);
        QFETCH(QString, leixing);
        QFETCH(double, khhk);
        QFETCH(double, account);
        QFETCH(double, qkjine);
        QFETCH(QString, chae);
        QFETCH(double, zdyouhui);
        const SaleDraft d = draft(units(paid), units(other), zk, box);
        // The copy shows afterwards that the posting left the caller's draft alone, both its lines
        // and its marks.
        const SaleDraft before = d;
        PostingHarness harness = harnessOf(d);
        const QString no = harness.post();
        QVERIFY(no.startsWith("XS"));
        // The full list of tables a sale may touch, in alphabetical order since the lists are
        // compared element by element. Anything written outside it fails the test. khhk drops out
        // when the sale leaves neither arrears nor credit.
        QStringList tables{"gscc", "gsccmx", "jfmx", "kc", "khhk", "khinfo", "spch", "spchyd", "tjxsri", "yewuc", "yewuzhu"};
        if (leixing.isEmpty())
            tables.removeOne("khhk");
        QCOMPARE(harness.changedTables(), tables);
        QCOMPARE(d.lines.size(), before.lines.size());
        QCOMPARE(d.takenUnits(), before.takenUnits());

        QSqlQuery h = Sql::query(dm().db(),
            "SELECT fdbianhao, zddanjuhao, riqi, khbianhao, ckbianhao, jbywybianhao, zjine, zhekou, yfjine, "
            "sfjine, qkjine, zshuliang, qita, beizhu, gscc, chae, zdyouhui, sfpf, jifen, djzhuangtai, "
            "typeof(sfshangchuan) || ':' || sfshangchuan FROM yewuzhu WHERE liushuihao = ?", {no});
        QVERIFY(h.next());
        // The values follow the order of the selected columns. zjine is the total before the
        // factor and yfjine after it. The arrears appear twice, as qkjine and as the open amount
        // djzhuangtai, which start out equal here. The last entry stands for an empty text rather
        // than NULL.
        const QVariantList expected{"FD1", "Z-9", "2024-05-07", "KH1", "CK1", "YWY1", 100.0, zk, Money::fromDouble(100.0 * zk).toDouble(),
                                    paid, qkjine, 3.0, other, "备注'", "ZH1", chae, zdyouhui, "零售", 7.0,
                                    qkjine, "text:"};
        // Compared as text, so a column read back as a whole number matches an expected double:
        // both give 100.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(h.value(i).toString(), expected[i].toString());
        QCOMPARE(count("yewuzhu"), 1);

        // Ordering by rowid gives the rows in the order they were inserted, which must be the
        // order of the draft's lines.
        QSqlQuery l = Sql::query(dm().db(),
            "SELECT spbianhao, ckbianhao, danjia, xjjine, avgprice, ywybianhao, khbianhao, sfpf, ch1, xsrq, "
            "shuliang, zhekou, tcds FROM yewuc WHERE liushuihao = ? ORDER BY rowid", {no});
        QStringList lines;
        while (l.next()) {
            QStringList c;
            for (int i = 0; i < 13; ++i)
                c << l.value(i).toString();
            lines << c.join('|');
        }
        // The serial is stored as typed on the line, sn-a, while the unit history checked below
        // uses SN-A as held in spch.
        QCOMPARE(lines, (QStringList{"PS|CK1|20|20|0|YWY1|KH1|零售||2024-05-07|1|1|0",
                                     "P1|CK1|40|40|30|YWY1|KH1|零售|sn-a|2024-05-07|1|1|2",
                                     "P1|CK1|40|40|30|YWY1|KH1|零售|SN-B|2024-05-07|1|1|2"}));

        // Stock: the phones once per line; the service line touches no row.
        QCOMPARE(cell("SELECT group_concat(spbianhao || ':' || kcshuliang) FROM kc").toString(), QString("P1:3.0"));
        // Both units are now marked sold; init created them with sl 1.
        QCOMPARE(cell("SELECT count(*) FROM spch WHERE sl = 0").toInt(), 2);
        // Each unit's history names the sale, under the serial as stored, in line order.
        QCOMPARE(rows("SELECT ch1, gl, lsh FROM spchyd ORDER BY id"),
                 (QStringList{"SN-A|yewuzhu|" + no, "SN-B|yewuzhu|" + no}));

        QSqlQuery k = Sql::query(dm().db(), "SELECT jiesuanje, qiankuanje, yucunje, jifen FROM khinfo");
        QVERIFY(k.next());
        // Settled amount, debt and credit are compared in one go, so a shift between debt and
        // credit can't go unnoticed.
        QCOMPARE(QList<double>({k.value(0).toDouble(), k.value(1).toDouble(), k.value(2).toDouble()}), balances);
        // 10 points from init plus the 7 of this sale.
        QCOMPARE(k.value(3).toDouble(), 17.0);
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), account);

        QSqlQuery j = Sql::query(dm().db(), "SELECT kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq FROM gsccmx");
        QVERIFY(j.next());
        // The amount is formatted with QString::number because the row is compared as text. It is
        // the money that reached the account, so it is 90 when 10 of the 100 are other charges.
        QCOMPARE(QStringList({j.value(0).toString(), j.value(1).toString(), j.value(2).toString(),
                              j.value(3).toString(), j.value(4).toString(), j.value(5).toString(),
                              j.value(6).toString(), j.value(7).toString()}),
                 QStringList({"ZH1", QString::number(journal), mx, "YWY1", "张三", "yewuzhu", no, "2024-05-07"}));
        QCOMPARE(count("gsccmx"), 1);

        // A sale without an open difference must leave the ledger empty; an amount of 0 would be
        // wrong as well.
        if (leixing.isEmpty()) {
            QCOMPARE(count("khhk"), 0);
        } else {
            QSqlQuery r = Sql::query(dm().db(), "SELECT riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu FROM khhk");
            QVERIFY(r.next());
            // The ledger amount is positive in both directions; the word in leixing says whether
            // it raises the debt or the credit. caozuo holds the sale number.
            QCOMPARE(QStringList({r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                  r.value(3).toString(), r.value(4).toString(), r.value(5).toString(),
                                  r.value(6).toString()}),
                     QStringList({"2024-05-07", "KH1", "YWY1", leixing, QString::number(khhk), no, "销售"}));
            QCOMPARE(count("khhk"), 1);
        }

        QSqlQuery p = Sql::query(dm().db(), "SELECT khbianhao, ywybianhao, rq, jf, shiyou, bz, zj, djh FROM jfmx");
        QVERIFY(p.next());
        // The sale number is stored in both bz and djh.
        QCOMPARE(QStringList({p.value(0).toString(), p.value(1).toString(), p.value(2).toString(),
                              p.value(3).toString(), p.value(4).toString(), p.value(5).toString(),
                              p.value(6).toString(), p.value(7).toString()}),
                 QStringList({"KH1", "YWY1", "2024-05-07", "7", "销售", no, "增加", no}));
        QCOMPARE(count("jfmx"), 1);
        p.finish();
        // Runs for each settlement above. The list of differences is joined into one text so that
        // a failure prints all of them.
        QCOMPARE(harness.removeAndCompare().join("\n"), QString());
    }

    // A discounted line of 10.01 x 0.95 is due 9.5095: the account moves by what its journal row
    // states, the customer's balance by what the ledger row states (both in fen), and the
    // delete takes back exactly that.
    void subFenTotalsBookOneAmount_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QStringList>("ledger");
        QTest::addColumn<QString>("balances");   // qiankuanje|yucunje after
        // The payment equals the due amount to the last digit, so no ledger row arises, and the
        // journal still books full fen: 9.5095 becomes 9.51.
        QTest::newRow("paid as due") << 9.5095 << "9.51" << QStringList() << "0|50";
        // 9.5095 - 9 = 0.5095 is booked as 0.51, and the credit falls by the same 0.51 to 49.49.
        QTest::newRow("owes the sub-fen rest") << 9.0 << "9" << QStringList{"加欠款，减应付|0.51"} << "0|49.49";
        // 10 - 9.5095 = 0.4905 is booked as 0.49, raising the credit to 50.49.
        QTest::newRow("overpaid") << 10.0 << "10" << QStringList{"加应付，减欠款|0.49"} << "0|50.49";
    }
    void subFenTotalsBookOneAmount()
    {
        QFETCH(double, paid);
        QFETCH(QString, journal);
        QFETCH(QStringList, ledger);
        QFETCH(QString, balances);
        SaleDraft d = draft(units(0));
        // Removing index 1 until one line is left keeps the service line at index 0 and gives back
        // the marks of both phones.
        while (d.lines.size() > 1)
            QVERIFY(d.removeLine(1));
        d.lines[0].price = units(10.01);
        d.lines[0].discount = 0.95;
        // The subtotal is set along with price and factor because recomputeDue adds up the
        // subtotals it finds.
        d.lines[0].subtotal = units(10.01) * 0.95;
        d.recomputeDue();
        QCOMPARE(d.header.due, units(9.5095));
        d.header.paid = units(paid);
        PostingHarness harness = harnessOf(d);
        harness.post();
        QCOMPARE(rows("SELECT jine FROM gsccmx"), QStringList{journal});
        // Compared with four decimals so that a sub-fen rest shows: the account must hold
        // 1009.5100 in the first row, not 1009.5095.
        QCOMPARE(Money::fromVariant(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'")).toString(4), (units(1000) + units(journal.toDouble())).toString(4));
        QCOMPARE(rows("SELECT leixing, jine FROM khhk"), ledger);
        QCOMPARE(rows("SELECT qiankuanje, yucunje FROM khinfo"), QStringList{balances});
        QCOMPARE(harness.removeAndCompare().join("\n"), QString());
    }

    // The open arrears (djzhuangtai) are booked in fen like the ledger row, so repayments in fen
    // bring them to exactly 0 (and a sale's credit stays the fen its ledger row states). The
    // document's own arrears (qkjine) keep the sub-fen figure.
    void openArrearsInFenRepaidToExactlyZero_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("open");              // djzhuangtai after the posting
        QTest::addColumn<QList<double>>("repayments");
        // 9.5095 - 9 leaves 0.5095, opened as 0.51, so one payment of 0.51 closes it.
        QTest::newRow("owes 0.5095, one repayment") << 9.0 << 0.51 << QList<double>{0.51};
        QTest::newRow("owes all, in two parts") << 0.0 << 9.51 << QList<double>{9, 0.51};
        // 5 + 4.5 + 0.01 = 9.51, ending with the smallest payment possible in fen.
        QTest::newRow("owes all, in three parts") << 0.0 << 9.51 << QList<double>{5, 4.5, 0.01};
        // 9.5095 - 9.51 is -0.0005, which rounds to nothing open and nothing to repay.
        QTest::newRow("paid but the sub-fen rest") << 9.51 << 0.0 << QList<double>{};
        // 9.5095 - 10 is -0.4905, kept as -0.49. An open credit is not repaid, so the row has no
        // repayments.
        QTest::newRow("overpaid") << 10.0 << -0.49 << QList<double>{};
    }
    void openArrearsInFenRepaidToExactlyZero()
    {
        QFETCH(double, paid);
        QFETCH(double, open);
        QFETCH(QList<double>, repayments);
        // Twenty such sales: the list's footer of 欠款金额 must not drift by their sub-fen rests.
        QStringList numbers;
        // Twenty copies make a rest of 0.0005 per sale visible: 20 x 0.51 is 10.20, while 20 x
        // 0.5095 would be 10.19.
        for (int i = 0; i < 20; ++i) {
            SaleDraft d = draft(units(0));
            while (d.lines.size() > 1)
                QVERIFY(d.removeLine(1));
            d.lines[0].price = units(10.01);
            d.lines[0].discount = 0.95;
            d.lines[0].subtotal = units(10.01) * 0.95;
            d.recomputeDue();
            d.header.paid = units(paid);
            numbers << SalePosting::post(d);
        }
        // The document's own figure stays at 0.5095 in the first row, next to the 0.51 opened in
        // djzhuangtai.
        QCOMPARE(Money::fromVariant(cell("SELECT qkjine FROM yewuzhu WHERE liushuihao = ?", {numbers[0]})), units(9.5095) - units(paid));
        QCOMPARE(Money::fromVariant(cell("SELECT sum(djzhuangtai) FROM yewuzhu")), units(open) * 20);
        // The ledger states amounts without a sign, hence the absolute value for the overpaid row.
        QCOMPARE(Money::fromVariant(cell("SELECT sum(jine) FROM khhk")), units(std::abs(open)) * 20);
        // Rows without repayments end here; what follows is about paying off.
        if (repayments.isEmpty())
            return;
        // Read after the postings, so the last comparison measures the repayments alone.
        const Money before = Money::fromVariant(cell("SELECT yucunje FROM khinfo"));
        for (const QString& no : numbers)
            for (double r : repayments)
                PartyMoney::repaySale(no, {units(r), "YWY1", "ZH1", {}, QDate(2024, 6, 1)}, QString::number(r));
        // Tests the stored number itself, so a rest too small to be displayed would still count as
        // open.
        QCOMPARE(cell("SELECT count(*) FROM yewuzhu WHERE djzhuangtai <> 0").toInt(), 0);
        QCOMPARE(Money::fromVariant(cell("SELECT sum(djzhuangtai) FROM yewuzhu")), Money());
        // Each repayment credits exactly what it booked: the customer's credit rose by the open sum.
        QCOMPARE(Money::fromVariant(cell("SELECT yucunje FROM khinfo")) - before, units(open) * 20);
    }

    // Header points and the booking by the points rule.
    void pointsByRule_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("dh");
        QTest::addColumn<double>("paid");
        // A QVariant column can carry an invalid value, which a double could not; it stands for a
        // header where the points stay NULL.
        QTest::addColumn<QVariant>("header");   // invalid: NULL
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("jifen");
        // 1 for the service and 3 for each phone are 7 points, on top of the 10 from init.
        QTest::newRow("by product") << "sp" << "100" << 100.0 << QVariant(7.0) << 1 << 17.0;
        // This rule goes by the money paid, 250, not by the lines total of 100: 250 / 100 is cut
        // to 2.
        QTest::newRow("by total") << "ze" << "100" << 250.0 << QVariant(2.0) << 1 << 12.0;
        // 99 / 100 gives 0 points, and the jfmx row is written all the same, unlike in the mode
        // that is off.
        QTest::newRow("by total, zero still booked") << "ze" << "100" << 99.0 << QVariant(0.0) << 1 << 10.0;
        // A divisor of 0 can't be used and is replaced by 100, which gives 2 points again.
        QTest::newRow("by total, bad dh is 100") << "ze" << "0" << 250.0 << QVariant(2.0) << 1 << 12.0;
        // Taken literally, 2.5 would give 250 / 2.5 = 100 points.
        QTest::newRow("by total, fraction dh is 100") << "ze" << "2.5" << 250.0 << QVariant(2.0) << 1 << 12.0;
        // Off stores 0 in the header and writes no points row.
        QTest::newRow("off") << "bj" << "100" << 100.0 << QVariant(0.0) << 0 << 10.0;
        // An unknown mode differs from off in the header alone, which stays NULL.
        QTest::newRow("unknown mode") << "xx" << "100" << 100.0 << QVariant() << 0 << 10.0;
    }
    void pointsByRule()
    {
        QFETCH(QString, mode);
        QFETCH(QString, dh);
        QFETCH(double, paid);
        QFETCH(QVariant, header);
        QFETCH(int, rows);
        QFETCH(double, jifen);
        setPointsMode(mode, dh);
        const QString no = SalePosting::post(draft(units(paid)));
        const QVariant stored = cell("SELECT jifen FROM yewuzhu WHERE liushuihao = ?", {no});
        QCOMPARE(stored.isNull(), !header.isValid());
        if (header.isValid())
            QCOMPARE(stored.toDouble(), header.toDouble());
        QCOMPARE(count("jfmx"), rows);
        QCOMPARE(cell("SELECT jifen FROM khinfo").toDouble(), jifen);
    }

    // The delivery note printed from the draft shows the header the posting stores: points by
    // the rule in force, the discount given away, the difference word, the arrears.
    void deliveryNoteEqualsStoredHeader_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("discount");
        QTest::addColumn<bool>("box");
        // Each of the four points rules is combined with the same five settlements, twenty rows in
        // all, since points and difference word are worked out separately for the print.
        for (const char* mode : {"sp", "ze", "bj", "xx"}) {
            QTest::addRow("%s, paid in full", mode) << mode << 100.0 << 1.0 << false;
            QTest::addRow("%s, arrears", mode) << mode << 70.0 << 1.0 << false;
            QTest::addRow("%s, difference a discount", mode) << mode << 70.0 << 1.0 << true;
            QTest::addRow("%s, zk 0.9 and the box", mode) << mode << 80.0 << 0.9 << true;
            QTest::addRow("%s, zk 0.9, overpaid", mode) << mode << 95.0 << 0.9 << false;
        }
    }
    void deliveryNoteEqualsStoredHeader()
    {
        QFETCH(QString, mode);
        QFETCH(double, paid);
        QFETCH(double, discount);
        QFETCH(bool, box);
        // A divisor of 30 gives points above zero for each payment used here in the mode by total,
        // for example 100 / 30 = 3 and 70 / 30 = 2.
        setPointsMode(mode, "30");
        SaleDraft d = draft(units(paid), units(3), discount, box);
        // draft sets codes but not these names. They have to match the ck and yewuyuan rows of
        // init, or the comparison with the stored print would differ in the names.
        d.header.warehouseName = "一号仓";   // the names as the header edits show the chosen records
        d.header.salespersonName = "王五";
        const QString no = SalePosting::post(d);
        // The first dataset of the note is the header, with one row per document.
        const ReportDataset head = SaleSubmit::deliveryNote(d, no).datasets.at(0);
        QCOMPARE(head.rows.size(), 1);
        QSqlQuery q = Sql::query(dm().db(), "SELECT * FROM yewuzhu WHERE liushuihao = ?", {no});
        QVERIFY(q.next());
        for (const char* field : {"liushuihao", "zjine", "zhekou", "yfjine", "sfjine", "qkjine", "zshuliang", "qita",
                                  "chae", "zdyouhui", "sfpf", "jifen", "khbianhao", "gscc"}) {
            const QVariant stored = q.value(field);
            const QVariant printed = head.rows.at(0).at(head.fieldIndex(field));
            // NULL must print as NULL: in the unknown points mode both sides have no value, and a
            // 0 in the print would be wrong.
            QVERIFY2(stored.isNull() == printed.isNull(), field);
            // Numbers are compared with a tolerance and the rest as text. qFuzzyCompare doesn't
            // work when one side is 0, as the arrears of a fully paid sale are, so 1 is added to
            // both.
            if (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::LongLong)
                QVERIFY2(qFuzzyCompare(1 + stored.toDouble(), 1 + printed.toDouble()),
                         qPrintable(QString("%1: %2 / %3").arg(field, stored.toString(), printed.toString())));
            else
                QVERIFY2(stored.toString() == printed.toString(),
                         qPrintable(QString("%1: %2 / %3").arg(field, stored.toString(), printed.toString())));
        }

        // The print after the save reads the stored sale: the same datasets and variables as
        // the draft's print.
        const QString difference = payloadDifference(SaleSubmit::deliveryNote(d, no), SaleSubmit::storedDeliveryNote(no));
        // An empty text means equal payloads; otherwise it names the difference and is shown as
        // the failure message.
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A number without a stored sale raises an AppError instead of giving an empty print.
    void storedDeliveryNoteOfNoSale() { QVERIFY_THROWS_EXCEPTION(AppError, SaleSubmit::storedDeliveryNote("XS-NONE")); }

    // Deleting a posted sale leaves every table as before, whatever the settlement and rule.
    void postThenDeleteRestores_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("other");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("mode");
        QTest::newRow("paid in full") << 100.0 << 0.0 << false << "sp";
        QTest::newRow("owes, netted") << 70.0 << 0.0 << false << "sp";
        // 90 are owed against a credit of 50, so netting uses up the credit and 40 go beyond it.
        // The delete has to restore both sides.
        QTest::newRow("owes more than credit") << 10.0 << 0.0 << false << "ze";
        QTest::newRow("credit") << 120.0 << 5.0 << false << "sp";
        // Other charges, a difference given away and points switched off together, so the delete
        // meets a sale with no ledger row and no points row.
        QTest::newRow("difference is discount") << 70.0 << 10.0 << true << "bj";
        // The header points are NULL here, and the delete still has to work out that there is
        // nothing to take back.
        QTest::newRow("points left empty") << 100.0 << 0.0 << false << "xx";
    }
    void postThenDeleteRestores()
    {
        QFETCH(double, paid);
        QFETCH(double, other);
        QFETCH(bool, box);
        QFETCH(QString, mode);
        setPointsMode(mode);
        PostingHarness harness = harnessOf(draft(units(paid), units(other), 1, box));
        const QString no = harness.post();
        // Without this check a posting that wrote nothing would pass, as its delete would
        // trivially restore everything.
        QVERIFY(!harness.changedTables().isEmpty());
        // An empty refusal means the delete may go ahead.
        QCOMPARE(SalePosting::removeRefusal(no), QString());
        QCOMPARE(harness.removeAndCompare().join("\n"), QString());
    }

    // A serial holding a blank is one serial in the posting and in the delete: the unit is sold
    // and comes back, every table as before.
    void serialWithInnerBlank()
    {
        // The blanks inside belong to the serial, and those around the typed text are trimmed.
        // Splitting at blanks would look for three units that don't exist.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 1, 'CK1', 'SN C 7')");
        SaleDraft d = draft(units(100));
        QCOMPARE(d.scan(" SN C 7 ").kind, SaleDraft::ScanResult::Added);
        d.recomputeDue();
        // The third phone raises the due amount to 140, so paid is taken from it to keep the sale
        // free of arrears.
        d.header.paid = d.header.due;
        PostingHarness harness = harnessOf(d);
        const QString no = harness.post();
        QCOMPARE(cell("SELECT sl FROM spch WHERE ch1 = 'SN C 7'").toInt(), 0);
        // Finds the line by the blank in its serial, which shows that the text went into ch1
        // whole.
        QCOMPARE(cell("SELECT ch1 FROM yewuc WHERE liushuihao = ? AND ch1 LIKE '% %'", {no}).toString(), "SN C 7");
        QCOMPARE(harness.removeAndCompare().join("\n"), QString());
    }

    // A header with NULL amounts and points (older data) deletes as zeros; the points go back
    // exactly as the document's points rows booked them.
    void deleteTakesNullAsZero()
    {
        // Paying 70 leaves 30 owed, so account, credit and points have all moved before the
        // delete: 1070, 20 and 17.
        const QString no = SalePosting::post(draft(units(70)));
        // With the header points gone, the 7 points to take back can be found only in jfmx.
        exec("UPDATE yewuzhu SET qita = NULL, jifen = NULL WHERE liushuihao = ?", {no});
        SalePosting::remove(no);
        QCOMPARE(cell("SELECT jifen FROM khinfo").toDouble(), 10.0);
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), 1000.0);
        QCOMPARE(cell("SELECT yucunje FROM khinfo").toDouble(), 50.0);
        // Counts can't be negative, so a sum of 0 proves that each of the five tables is empty.
        QCOMPARE(count("yewuzhu") + count("yewuc") + count("gsccmx") + count("khhk") + count("jfmx"), 0);
    }

    // A failure at the posting's last write changes nothing and leaves the draft as it was;
    // the retry writes the document once, exactly as the first post did.
    void failureAtLastWriteThenRetry()
    {
        const SaleDraft d = draft(units(70));
        PostingHarness harness = harnessOf(d);
        {
            // The harness needs one complete post to know which write is the last. Leaving the
            // block without a commit rolls that post back, so the failing attempt starts from the
            // opening state.
            Transaction learning(dm().db());   // the writes learnt from a post rolled back
            harness.post();
        }
        QString error;
        // The result lists what changed in spite of the failure; it must be empty.
        QCOMPARE(harness.failAtLastWrite(&error).join("\n"), QString());
        // Makes sure the post stopped at the injected failure and not at some earlier refusal,
        // which would also change nothing.
        QVERIFY2(error.contains("failure injected"), qPrintable(error));
        // Lines and marks must survive the failure, otherwise the user could not simply save
        // again.
        QCOMPARE(d.lines.size(), 3);
        QCOMPARE(d.takenUnits().size(), 2);

        QCOMPARE(harness.retry().join("\n"), QString());
        // No number is needed in the query, as the next check requires exactly one sale.
        const QString no = cell("SELECT liushuihao FROM yewuzhu").toString();
        QCOMPARE(count("yewuzhu"), 1);
        QCOMPARE(count("yewuc"), 3);
        QCOMPARE(count("gsccmx"), 1);
        QCOMPARE(count("khhk"), 1);
        QCOMPARE(count("jfmx"), 1);
        // 5 - 2 phones, taken off once and not again by the failed attempt. Likewise the credit
        // below is 50 - 30 = 20.
        QCOMPARE(cell("SELECT kcshuliang FROM kc").toDouble(), 3.0);
        QCOMPARE(cell("SELECT yucunje FROM khinfo").toDouble(), 20.0);
        // The same draft cannot be stored twice under its number.
        SaleDraft again = d;
        again.header.number = no;
        QVERIFY(!postError(again).isEmpty());
        QCOMPARE(count("yewuzhu"), 1);
    }

    // A sale from a customer order delivers that order's lines of its products (two phone
    // lines make 2 of P1) inside the sale; its delete takes exactly that back. Other orders,
    // and every order when the sale has no order number, stay as they were.
    void orderDelivery_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("afterPost");
        // Each entry is order, product and delivered quantity. A NULL quantity reads as empty
        // text, so YD3 ends with the bar.
        const QStringList untouched{"YD1|P1|0.5", "YD1|PS|0", "YD2|P1|1", "YD3|PS|"};
        QTest::newRow("no order") << QString() << untouched;
        // P1 goes from 0.5 to 2.5 through the two phone lines and PS from 0 to 1. YD2 also holds
        // P1 but is another order.
        QTest::newRow("order") << QString("YD1") << QStringList{"YD1|P1|2.5", "YD1|PS|1", "YD2|P1|1", "YD3|PS|"};
        // yd3 finds YD3 regardless of case. That order has no P1, so the phones of the sale change
        // nothing in it, and the NULL counts as 0 before 1 is added.
        QTest::newRow("order in other case, empty sdsl") << QString("yd3")
                                                         << QStringList{"YD1|P1|0.5", "YD1|PS|0", "YD2|P1|1", "YD3|PS|1"};
    }
    void orderDelivery()
    {
        QFETCH(QString, order);
        QFETCH(QStringList, afterPost);
        exec("INSERT INTO khydc (liushuihao, spbianhao, shuliang, sdsl) VALUES "
             "('YD1', 'P1', 3, 0.5), ('YD1', 'PS', 1, 0), ('YD2', 'P1', 1, 1), ('YD3', 'PS', 1, NULL)");
        // Reads the orders anew at each call, so it serves for the state after the post, after the
        // delete and after the failure.
        const auto orderLines = [] {
            QStringList out;
            QSqlQuery q = Sql::query(dm().db(), "SELECT liushuihao, spbianhao, sdsl FROM khydc ORDER BY rowid");
            while (q.next())
                out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join('|');
            return out;
        };
        SaleDraft d = draft(units(100));
        d.header.orderNumber = order;

        PostingHarness harness = harnessOf(d);
        const QString no = harness.post();
        QCOMPARE(orderLines(), afterPost);
        // The order number is stored as it was typed, so yd3 stays in lower case.
        QCOMPARE(cell("SELECT yddh FROM yewuzhu WHERE liushuihao = ?", {no}).toString(), order);
        // An empty delivered quantity counts as 0, so it comes back as 0; all else as before.
        const QStringList left = harness.removeAndCompare();
        // The difference list is empty except for yd3, where the NULL of YD3 came back as 0.
        QCOMPARE(left.isEmpty(), order != "yd3");
        QStringList afterDelete{"YD1|P1|0.5", "YD1|PS|0", "YD2|P1|1", order == "yd3" ? "YD3|PS|0" : "YD3|PS|"};
        QCOMPARE(orderLines(), afterDelete);

        // A failure at the posting's last write leaves the orders untouched as well.
        QCOMPARE(harness.failAtLastWrite().join("\n"), QString());
        QCOMPARE(orderLines(), afterDelete);
    }

    // Drafts that must not post: nothing is written.
    void postRefusals_data()
    {
        // Holds either a short word handled in postRefusals or an SQL statement that is run as it
        // stands.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no customer") << "customer" << "请选择客户的名称";
        QTest::newRow("unit sold meanwhile") << "sold" << "串号SN-B已不在仓库一号仓的库存中";
        // A unit moved to CK2 gets the same message as a sold one: what matters is that it is no
        // longer in stock in the draft's warehouse.
        QTest::newRow("unit moved meanwhile") << "moved" << "串号SN-B已不在仓库一号仓的库存中";
        // NaN compares false with everything, so a plain test for zero or below would let it
        // through.
        QTest::newRow("quantity not a number") << "nan" << "数量无效";
        QTest::newRow("quantity beyond the money range") << "huge" << "数量无效";
        // Serials on the lines and marks in the draft must agree in both directions. Here the line
        // names SN-X, which has no mark; in the next row SN-B is marked but no line names it.
        QTest::newRow("serial written but not taken") << "serial" << "串号SN-X不是此单据选中的商品";
        QTest::newRow("unit taken but not written") << "unlisted" << "串号SN-B不在此单据的明细中";
        // Records another desk deleted after the draft was made.
        QTest::newRow("phone deleted meanwhile") << "DELETE FROM sp WHERE bianhao = 'P1'" << "商品“P1”不存在";
        QTest::newRow("service deleted meanwhile") << "DELETE FROM sp WHERE bianhao = 'ps'" << "商品“PS”不存在";
        QTest::newRow("warehouse deleted meanwhile") << "DELETE FROM ck WHERE bianhao = 'CK1'" << "仓库“CK1”不存在";
        QTest::newRow("salesperson deleted meanwhile") << "DELETE FROM yewuyuan" << "业务员“YWY1”不存在";
        QTest::newRow("customer deleted meanwhile") << "DELETE FROM khinfo" << "客户“KH1”不存在";
        QTest::newRow("account deleted meanwhile") << "DELETE FROM gscc" << "账号“ZH1”不存在";
    }
    void postRefusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        // The draft is complete and valid before the change, so the refusal can come from the
        // change alone.
        SaleDraft d = draft(units(100));
        // In the draft the line at index 0 is the service, 1 is sn-a and 2 is SN-B. The final else
        // runs the column's text as SQL.
        if (change == "customer")
            d.header.customerCode.clear();
        else if (change == "nan")
            d.lines[0].quantity = std::nan("");
        else if (change == "huge")
            d.lines[0].quantity = 1e13;
        else if (change == "serial")
            d.lines[1].serials = "SN-X";
        else if (change == "unlisted")
            d.lines[2].serials.clear();
        else if (change == "moved")
            exec("UPDATE spch SET ckbianhao = 'CK2' WHERE ch1 = 'SN-B'");
        else if (change == "sold")
            exec("UPDATE spch SET sl = 0 WHERE ch1 = 'SN-B'");
        else
            exec(change);
        QString refusal;
        // The change is made before this call, so it is part of the state compared, and the empty
        // list means the refused post added nothing to it.
        QCOMPARE(PostingHarness::refused([&] { SalePosting::post(d); }, {}, &refusal), QStringList());
        QCOMPARE(refusal, message);
    }

    // A unit another desk transferred between the draft and the post is not sold out of the other
    // warehouse (both would disagree with their units for good): the post is refused naming the
    // serial and the warehouse, nothing is written, and the fixed draft posts once.
    void unitTransferredMeanwhileIsNotSoldFromTheOtherWarehouse()
    {
        // CK02 gets an empty name on purpose for the message checked further down, which then
        // falls back to the code.
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK01', '门店仓'), ('CK02', '')");
        // The stock figure equals the 25 units inserted below, so both sides of stockAndUnits
        // start out in agreement.
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 25, 'CK01')");
        for (int i = 1; i <= 25; ++i)
            exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 1, 'CK01', ?)",
                 {QString("M-%1").arg(i)});
        // kc against the units in stock, per warehouse.
        auto stockAndUnits = [] {
            // Gives one entry per warehouse with the stock figure, a slash and the number of units
            // with sl 1. The two must stay equal; the pattern CK0% leaves out CK1 from init, where
            // they differ.
            QStringList out;
            QSqlQuery q = Sql::query(dm().db(),
                "SELECT ckbianhao, kcshuliang, (SELECT count(*) FROM spch s WHERE s.spbianhao = kc.spbianhao "
                "AND s.ckbianhao = kc.ckbianhao AND s.sl = 1) FROM kc WHERE spbianhao = 'P1' AND ckbianhao LIKE 'CK0%' "
                "ORDER BY 1");
            while (q.next())
                out << QString("%1 %2/%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
            return out;
        };
        // Not built with draft, because the units of this test are in CK01.
        SaleDraft d;
        d.setWarehouse("CK01", "门店仓");
        d.header.customerCode = "KH1";
        d.header.customerName = "张三";
        d.header.salespersonCode = "YWY1";
        d.header.accountCode = "ZH1";
        QCOMPARE(d.scan("M-7").kind, SaleDraft::ScanResult::Added);
        d.recomputeDue();
        d.header.paid = d.header.due;

        // The transfer is posted after the sale draft scanned M-7, so the draft goes on holding a
        // mark for a unit that is now in CK02.
        TransferDraft t;
        t.setSource("CK01");
        t.setTarget("CK02");
        QCOMPARE(t.scan("M-7").added, true);
        TransferPosting::post(t);
        // The transfer took one unit out of the 25 and created the stock row of CK02.
        QCOMPARE(stockAndUnits(), (QStringList{"CK01 24/24", "CK02 1/1"}));

        const SaleDraft copy = d;
        QString refusal;
        QCOMPARE(PostingHarness::refused([&] { SalePosting::post(d); }, {}, &refusal), QStringList());
        // The message uses the name from the warehouse record, not the code CK01.
        QCOMPARE(refusal, QString("串号M-7已不在仓库门店仓的库存中"));
        QCOMPARE(stockAndUnits(), (QStringList{"CK01 24/24", "CK02 1/1"}));
        QCOMPARE(d.takenUnits(), copy.takenUnits());

        // The warehouse without a name is named by its code.
        SaleDraft there = d;
        // The change of warehouse drops the copied line and mark, so M-7 can be scanned again
        // where it now is.
        there.setWarehouse("CK02");
        QCOMPARE(there.scan("M-7").kind, SaleDraft::ScanResult::Added);
        // Sells the unit behind the draft's back to provoke the refusal. The sl is set back
        // afterwards, or the final count for CK02 would not be 1/1.
        exec("UPDATE spch SET sl = 0 WHERE ch1 = 'M-7'");
        QCOMPARE(postError(there), QString("串号M-7已不在仓库CK02的库存中"));
        exec("UPDATE spch SET sl = 1 WHERE ch1 = 'M-7'");

        // This is the way out for the user: remove the refused line, scan another unit and post
        // the same draft.
        QVERIFY(d.removeLine(0));
        QCOMPARE(d.scan("M-8").kind, SaleDraft::ScanResult::Added);
        d.recomputeDue();
        const QString no = SalePosting::post(d);
        QCOMPARE(count("yewuzhu"), 1);
        QCOMPARE(cell("SELECT ch1 FROM yewuc WHERE liushuihao = ?", {no}).toString(), QString("M-8"));
        // Only CK01 went down, by the one unit sold; CK02 keeps the transferred M-7.
        QCOMPARE(stockAndUnits(), (QStringList{"CK01 23/23", "CK02 1/1"}));
    }

    // The delete's guards: refused with the message, nothing changed.
    void deleteGuards_data()
    {
        QTest::addColumn<QString>("sql");   // run after the post; ? is the number
        // True when removeRefusal already gives the message before the delete is tried; false when
        // remove itself finds the reason in the state of the units.
        QTest::addColumn<bool>("asRefusal");
        QTest::addColumn<QString>("message");
        // Switches the right off for user 7, whom deleteGuards makes the current user after the
        // posting.
        QTest::newRow("no right") << "INSERT INTO logpass (logid, passid, enable) "
                                     "SELECT 7, id, 0 FROM pass WHERE compass = 'xs_xsckdelete_frm'"
                                  << true << "您没有删除销售单的权限";
        // Text in sfshangchuan stands for recorded repayments; the posting leaves it empty.
        QTest::newRow("repayments") << "UPDATE yewuzhu SET sfshangchuan = '还款 10' WHERE liushuihao = ?" << true
                                    << "此单据有还款记录，不能删除";
        // The sale left SN-B with sl 0. With sl 1 the unit counts as in stock again, and deleting
        // the sale would put it back a second time.
        QTest::newRow("unit back in stock") << "UPDATE spch SET sl = 1 WHERE ch1 = 'SN-B'" << false
                                            << "串号SN-B的商品已经不是此单据售出的状态，不能删除";
        // The unit is still sold but no longer in the sale's warehouse. The message quotes the
        // serial as the sale line holds it, sn-a.
        QTest::newRow("unit moved") << "UPDATE spch SET ckbianhao = 'CK2' WHERE ch1 = 'SN-A'" << false
                                    << "串号sn-a的商品已经不是此单据售出的状态，不能删除";
        // Here spch still shows the unit as sold in CK1; only the open loan row (wc 否) tells that
        // it has gone out another way since. Its serial is in lower case, so the match has to
        // ignore case.
        QTest::newRow("unit returned and lent since")
            << "INSERT INTO khjiehuo (khbianhao, ckbianhao, spbianhao, bianhao, shuliang, jh, wc, sysl, ch1) "
               "VALUES ('KH1', 'CK1', 'P1', 'KHJH1', 1, 'j', '否', 1, 'sn-b')"
            << false << "串号SN-B的商品已经不是此单据售出的状态，不能删除";
    }
    void deleteGuards()
    {
        QFETCH(QString, sql);
        QFETCH(bool, asRefusal);
        QFETCH(QString, message);
        const QString no = SalePosting::post(draft(units(70)));
        // A value is bound only if the statement has a placeholder, as some of the statements have
        // none.
        exec(sql, sql.contains('?') ? QVariantList{no} : QVariantList{});
        // Set after the posting, so the missing right affects the delete and not the sale itself.
        dm().CurrentUserId = 7;
        // For the unit guards the early check must stay silent, which shows that the message below
        // comes from remove.
        QCOMPARE(SalePosting::removeRefusal(no), asRefusal ? message : QString());
        QString refusal;
        // Compares the tables around the refused delete; the empty list shows that no part of it
        // was kept.
        QCOMPARE(PostingHarness::refused([&] { SalePosting::remove(no); }, {}, &refusal), QStringList());
        QCOMPARE(refusal, message);
    }
};

// This test file is a program of its own, with its own main and no GUI.
QTEST_GUILESS_MAIN(TestSalePosting)
#include "tst_saleposting.moc"
