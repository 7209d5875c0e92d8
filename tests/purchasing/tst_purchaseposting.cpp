// The purchase posting and its delete against a real database, through the posting harness:
// exact money effects, the moving-average cost, serial rows, the order delivery, a failure at
// the last write changing nothing, refusals (records deleted meanwhile among them), and the
// delete as the exact inverse or refused with nothing changed.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/PurchasePosting.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"
#include "support/Thrown.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <cmath>

namespace {
using Db::exec;
using Db::cell;
using Db::count;
// Gives the first row as texts, or an empty list if there is none, so a missing row fails the
// comparison. Whole numbers come out without decimals, which is why the expected values are built
// with QString::number.
QStringList row(const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q = Sql::query(dm().db(), sql, binds);
    QStringList out;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i).toString();
    return out;
}

using Thrown::messageOf;
// Short form for the expected amounts in the data rows.
Money m(double v) { return Money::fromDouble(v); }

// The purchase of a draft and its delete; the number counter only grows.
PostingHarness harnessOf(const std::function<PurchaseDraft()>& draft)
{
    // The harness gets a post that returns the new number, a delete that takes it, and the counter
    // table to leave out of its comparisons. The draft is made anew at each post, so one post
    // cannot influence the next through it.
    return PostingHarness({[draft] { return PurchasePosting::post(draft()); },
                           [](const QString& no) { PurchasePosting::remove(no); }},
                          {"tceshi"});
}
// Copies the draft, so changes a test makes to its own draft afterwards do not reach the harness.
PostingHarness harnessOf(const PurchaseDraft& d)
{
    return harnessOf([d] { return d; });
}
// Runs an action that must be refused. The result lists what changed in the database, so the tests
// expect it to be empty; the refusal's text comes back through message.
QStringList refusedWith(const std::function<void()>& action, QString* message)
{
    return PostingHarness::refused(action, {}, message);
}
}

// A fresh database surrounds each test and data row, so tests may read jh, gy or gsccmx without a
// WHERE and find their own purchase there.
class TestPurchasePosting : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // The subtotal is computed as the line is built, price x quantity x discount. A test that
    // changes the price or quantity of a finished line has to set the subtotal itself.
    static PurchaseLine line(const QString& product, double price, double discount, double qty,
                             const QStringList& serials = {})
    {
        PurchaseLine l;
        l.productCode = product;
        l.price = m(price);
        l.discount = discount;
        l.quantity = qty;
        l.subtotal = m(price) * qty * discount;
        // One serial per line, with a line break after the last one too. Two serials give
        // SN-1\r\nsn-2\r\n, the very text postMoney expects in the stored line; a line without
        // serials keeps an empty text.
        l.serials = serials.isEmpty() ? QString() : serials.join("\r\n") + "\r\n";
        return l;
    }

    // Two phones of 30 with serials, four batteries of 10 at discount 0.5 and two at 10: total
    // 100, quantity 8; the last write of the posting is the stock row of the third line.
    static PurchaseDraft draft(Money paid, Money other = {}, bool box = false)
    {
        PurchaseDraft d;
        d.setWarehouse("CK1", "一号仓");
        auto& h = d.header;
        h.branchCode = "FD1";
        h.paperNumber = "Z-1";
        h.date = QDate(2024, 6, 3);
        h.supplierCode = "G1";
        h.supplierName = "华强供应";
        h.salespersonCode = "YWY1";
        h.accountCode = "ZH1";
        h.remark = "备注'";
        // Serials stand in two places, in the text of the line and in the draft's register. The
        // posting compares the two and refuses a serial that is in one and not in the other, so
        // both calls have to name the same ones. The mixed case is used by the tests of duplicate
        // serials.
        d.appendLine(line("P1", 30, 1, 2, {"SN-1", "sn-2"}).toMap());
        d.addSerials("P1", {"SN-1", "sn-2"});
        d.appendLine(line("P2", 10, 0.5, 4).toMap());
        d.appendLine(line("P2", 10, 1, 2).toMap());
        d.header.due = d.linesTotal();   // 60 + 20 + 20
        h.paid = paid;
        h.otherCharges = other;
        h.arrearsAreDiscount = box;
        return d;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // The supplier starts out owing the shop 15 (qiankuanje), while the shop owes nothing
        // (yucunje). The expected balances of the money tests build on this.
        exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('G1', '华强供应', 0, 15, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓'), ('CK2', '二号仓')");
        // The average costs differ from the purchase prices, 20 against 30 and 5 against 10, so a
        // purchase really moves them.
        exec("INSERT INTO sp (bianhao, mingcheng, jinjia, avgPrice, sfkb, sfjkc) VALUES "
             "('P1', '手机', 30, 20, '否', '是'), ('P2', '电池', 10, 5, '否', '是')");
        // P2 has stock in CK2 but no row in CK1, where the draft buys. Tests that compare the
        // tables after a delete add such a row first.
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 2, 'CK1'), ('P2', 4, 'CK2')");
    }
    void cleanup() { env.reset(); }

    // Optional texts left empty are stored as empty text, never NULL.
    void emptyTextsStoredAsText()
    {
        PurchaseDraft d = draft(m(100));
        // A null QString would be bound as SQL NULL, so this is the input that shows whether the
        // posting turns it into an empty text.
        d.header.paperNumber = QString();
        d.header.remark = QString();
        PurchasePosting::post(d);
        // typeof tells an empty text from NULL, which reading the value as a string would not.
        QCOMPARE(cell("SELECT typeof(zddanjuhao) || typeof(beizhu) FROM jh").toString(), QString("texttext"));
        QCOMPARE(cell("SELECT count(*) FROM jhc WHERE typeof(ch1) <> 'text'").toInt(), 0);
        // The journal row has no customer; this column stays NULL and is not filled with an empty
        // text.
        QCOMPARE(cell("SELECT typeof(khbianhao) FROM gsccmx").toString(), QString("null"));
    }

    // Supplier balances, journal, ledger, account and header by how the bill is settled.
    void postMoney_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("other");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QList<double>>("balances");   // jiesuanje, qiankuanje, yucunje after
        QTest::addColumn<QString>("mx");
        QTest::addColumn<double>("journal");
        QTest::addColumn<QString>("leixing");          // empty: no gyhk row
        QTest::addColumn<double>("ledger");
        QTest::addColumn<double>("account");
        QTest::addColumn<double>("qkjine");
        QTest::addColumn<QString>("chae");
        QTest::addColumn<double>("zdyouhui");
        QTest::newRow("paid in full") << 100.0 << 0.0 << false << QList<double>{100, 15, 0} << "进货" << -100.0
                                      << "" << 0.0 << 900.0 << 0.0 << "处理" << 0.0;
        // The shop still owes 40. The supplier's 15 are set off first, which leaves 25 in yucunje,
        // while the header and the ledger row keep the full 40.
        QTest::newRow("shop owes, netted") << 60.0 << 0.0 << false << QList<double>{60, 0, 25} << "公司欠款进货"
                                           << -60.0 << "加应付，减欠款" << 40.0 << 940.0 << 40.0 << "处理" << 0.0;
        // The 30 paid too much are added to the supplier's debt, 15 + 30 = 45, and the header
        // shows them as a negative arrear.
        QTest::newRow("overpaid") << 130.0 << 0.0 << false << QList<double>{130, 45, 0} << "公司结余进货" << -130.0
                                  << "加欠款，减应付" << 30.0 << 870.0 << -30.0 << "处理" << 0.0;
        // With the box set, the missing 40 are written off as a discount in the header, so the
        // debts stay as they were and no ledger row is written.
        QTest::newRow("arrears are discount") << 60.0 << 0.0 << true << QList<double>{60, 15, 0} << "优惠进货"
                                              << -60.0 << "" << 0.0 << 940.0 << 0.0 << "优惠" << 40.0;
        // The other charges leave the account together with the payment, 1000 - 120 = 880, but do
        // not count towards the supplier's balance.
        QTest::newRow("other charges") << 100.0 << 20.0 << false << QList<double>{100, 15, 0} << "进货" << -120.0
                                       << "" << 0.0 << 880.0 << 0.0 << "处理" << 0.0;
    }
    void postMoney()
    {
        QFETCH(double, paid);
        QFETCH(double, other);
        QFETCH(bool, box);
        QFETCH(QList<double>, balances);
        QFETCH(QString, mx);
        QFETCH(double, journal);
        QFETCH(QString, leixing);
        QFETCH(double, ledger);
        QFETCH(double, account);
        QFETCH(double, qkjine);
        QFETCH(QString, chae);
        QFETCH(double, zdyouhui);
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 2, 'CK1')");   // so the delete leaves none at 0
        PostingHarness harness = harnessOf(draft(m(paid), m(other), box));
        const QString no = harness.post();
        QVERIFY(no.startsWith("JH"));
        QStringList tables{"gscc", "gsccmx", "gy", "gyhk", "jh", "jhc", "kc", "sp", "spch", "spchyd"};
        // A ledger row is written when a debt arises, so without one the table must not be among
        // the changed ones.
        if (leixing.isEmpty())
            tables.removeOne("gyhk");
        QCOMPARE(harness.changedTables(), tables);

        // A single comparison covers the header. The quantity of 8 and the total of 100 come from
        // the three lines, and the quote in the remark has to survive as it was typed.
        QCOMPARE(row("SELECT fdbianhao, zddanjuhao, riqi, khbianhao, ckbianhao, jbywybianhao, zshuliang, zjine, "
                     "zhekou, yfjine, sfjine, qkjine, zdyouhui, chae, gscc, qita, beizhu FROM jh WHERE liushuihao = ?",
                     {no}),
                 (QStringList{"FD1", "Z-1", "2024-06-03", "G1", "CK1", "YWY1", "8", "100", "1", "100",
                              QString::number(paid), QString::number(qkjine), QString::number(zdyouhui), chae, "ZH1",
                              QString::number(other), "备注'"}));
        QCOMPARE(row("SELECT jiesuanje, qiankuanje, yucunje FROM gy"),
                 (QStringList{QString::number(balances[0]), QString::number(balances[1]), QString::number(balances[2])}));
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), account);
        // The journal row points back to the bill by its kind in gl and its number in lsh, and its
        // amount is negative because money leaves the account.
        QCOMPARE(row("SELECT kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq FROM gsccmx"),
                 (QStringList{"ZH1", QString::number(journal), mx, "YWY1", "华强供应", "jh", no, "2024-06-03"}));
        QCOMPARE(count("gsccmx"), 1);
        if (leixing.isEmpty()) {
            QCOMPARE(count("gyhk"), 0);
        } else {
            // The ledger row holds the amount as a positive number and says in leixing which way
            // the debt moves; the bill's number is kept in caozuo.
            QCOMPARE(row("SELECT riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu FROM gyhk"),
                     (QStringList{"2024-06-03", "G1", "YWY1", leixing, QString::number(ledger), no, "进货"}));
            QCOMPARE(count("gyhk"), 1);
        }

        // Lines carry the header's number, supplier, salesperson, date; serial rows are new units.
        QSqlQuery l = Sql::query(dm().db(), "SELECT liushuihao, spbianhao, ckbianhao, jinjia, zhekou, shuliang, "
                                            "xjjine, ywybianhao, khbianhao, jhrq, ch1 FROM jhc ORDER BY rowid");
        QStringList lines;
        while (l.next()) {
            QStringList c;
            for (int i = 0; i < 11; ++i)
                c << l.value(i).toString();
            lines << c.join('|');
        }
        // The two P2 lines stay separate rows with their own discounts and are not merged into one
        // of 6 units.
        QCOMPARE(lines, (QStringList{no + "|P1|CK1|30|1|2|60|YWY1|G1|2024-06-03|SN-1\r\nsn-2\r\n",
                                     no + "|P2|CK1|10|0.5|4|20|YWY1|G1|2024-06-03|",
                                     no + "|P2|CK1|10|1|2|20|YWY1|G1|2024-06-03|"}));
        QCOMPARE(tableRows({"spch"}), (QStringList{"spch|P1|2024-06-03|1|CK1|SN-1|", "spch|P1|2024-06-03|1|CK1|sn-2|"}));
        QCOMPARE(Db::rows("SELECT ch1, gl, lsh FROM spchyd ORDER BY id"), (QStringList{"SN-1|jh|" + no, "sn-2|jh|" + no}));
        // Deletes the purchase and lists what differs from the state before it. Joined into one
        // text, the differences are readable in the failure message; an empty text means none.
        QCOMPARE(harness.removeAndCompare().join("\n"), QString());
    }

    // A discounted line of 10.01 x 0.95 is due 9.5095: the account moves by what its journal row
    // states, the supplier's balance by what the ledger row states (both in fen), and the delete
    // takes back exactly that.
    void subFenTotalsBookOneAmount_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QStringList>("ledger");
        QTest::addColumn<QString>("balances");   // qiankuanje|yucunje after
        // Paying the exact due of 9.5095 leaves no debt; the journal shows 9.51, and no ledger row
        // appears for the rounding.
        QTest::newRow("paid as due") << 9.5095 << "-9.51" << QStringList() << "15|0";
        // 9.5095 - 9 leaves 0.5095, which is booked as 0.51, so the supplier's debt falls from 15
        // to 14.49.
        QTest::newRow("owes the sub-fen rest") << 9.0 << "-9" << QStringList{"加应付，减欠款|0.51"} << "14.49|0";
    }
    void subFenTotalsBookOneAmount()
    {
        QFETCH(double, paid);
        QFETCH(QString, journal);
        QFETCH(QStringList, ledger);
        QFETCH(QString, balances);
        PurchaseDraft d = draft(m(paid));
        // Clearing the lines has to take the registered serials along, since a post refuses a
        // serial that is registered but on no line.
        d.truncateLines(0);
        d.appendLine(line("P2", 10.01, 0.95, 1).toMap());
        d.recomputeDue();
        // Makes sure the due amount really has fractions of a fen; if it were rounded here, the
        // rest of the test would show nothing.
        QCOMPARE(d.header.due, m(9.5095));
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 2, 'CK1')");
        PostingHarness harness = harnessOf(d);
        harness.post();
        QCOMPARE(Db::rows("SELECT jine FROM gsccmx"), QStringList{journal});
        // Compared to four places, because the account has to move by the rounded 9.51 to 990.49.
        // Moving it by the unrounded due would give 990.4905, which two places would hide.
        QCOMPARE(Money::fromVariant(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'")).toString(4), (m(1000) + m(journal.toDouble())).toString(4));
        QCOMPARE(Db::rows("SELECT leixing, jine FROM gyhk"), ledger);
        QCOMPARE(Db::rows("SELECT qiankuanje, yucunje FROM gy"), QStringList{balances});
        QCOMPARE(harness.removeAndCompare().join("\n"), QString());
    }

    // The moving-average cost per line before its stock change, over every warehouse.
    void movingAverage_data()
    {
        QTest::addColumn<double>("avg");          // the product's cost before
        QTest::addColumn<QList<double>>("stock"); // CK1, CK2; NaN: no row
        QTest::addColumn<double>("other");
        QTest::addColumn<QList<QList<double>>>("lines");   // price, discount, quantity
        QTest::addColumn<double>("after");
        QTest::addColumn<double>("ck1");
        QTest::addColumn<double>("afterDelete");
        // Stands for a warehouse without a stock row, which is not the same as a row with quantity
        // 0.
        const double none = std::nan("");
        // Ten units at 5 and ten at 7 are worth 120, so the average is 6. The 4 units in CK2
        // count, although the purchase goes to CK1; with CK1 alone it would be 6.25.
        QTest::newRow("two warehouses") << 5.0 << QList<double>{6, 4} << 0.0 << QList<QList<double>>{{7, 1, 10}}
                                        << 6.0 << 16.0 << 5.0;
        // The charges of 20 add 2 to each of the ten units: (50 + 90) / 20 = 7.
        QTest::newRow("other charges") << 5.0 << QList<double>{10, none} << 20.0 << QList<QList<double>>{{7, 1, 10}}
                                       << 7.0 << 20.0 << 5.0;
        QTest::newRow("line discount") << 0.0 << QList<double>{none, none} << 0.0
                                       << QList<QList<double>>{{10, 0.9, 1}} << 9.0 << 1.0 << 0.0;
        // The second line starts from the result of the first: (50 + 70) / 20 = 6, then (120 +
        // 200) / 40 = 8.
        QTest::newRow("one product on two lines") << 5.0 << QList<double>{10, none} << 0.0
                                                  << QList<QList<double>>{{7, 1, 10}, {10, 1, 20}} << 8.0 << 40.0 << 5.0;
        // Stock, lines and charges together are worth 50 + 70 + 200 + 30 = 350, which makes 8.75
        // for each of the 40 units.
        QTest::newRow("other charges over two lines") << 5.0 << QList<double>{10, none} << 30.0
                                                      << QList<QList<double>>{{7, 1, 10}, {10, 1, 20}} << 8.75 << 40.0
                                                      << 5.0;
        // Without stock the old cost of 5 has no weight, so the purchase price becomes the
        // average. After the delete nothing is left to average and it becomes 0, not the 5 from
        // before.
        QTest::newRow("no stock anywhere") << 5.0 << QList<double>{none, none} << 0.0
                                           << QList<QList<double>>{{7, 1, 3}} << 7.0 << 3.0 << 0.0;
        // The purchase brings the total to exactly 0, so there is nothing to divide by and the
        // average is 0. The delete brings back the -3 units, now at the price of the deleted line.
        QTest::newRow("negative stock made zero") << 5.0 << QList<double>{-3, none} << 0.0
                                                  << QList<QList<double>>{{7, 1, 3}} << 0.0 << 0.0 << 7.0;
        // A total still below 0 after the purchase takes the price of the line. Plain averaging
        // would give (-25 + 14) / -3, about 3.67.
        QTest::newRow("negative stock stays below") << 5.0 << QList<double>{-5, none} << 0.0
                                                    << QList<QList<double>>{{7, 1, 2}} << 7.0 << -3.0 << 7.0;
        // Charges of 20 on no units at all must not lead to a division by zero; the average
        // becomes 0.
        QTest::newRow("zero quantity, no stock") << 5.0 << QList<double>{none, none} << 20.0
                                                 << QList<QList<double>>{{7, 1, 0}} << 0.0 << 0.0 << 0.0;
        QTest::newRow("zero quantity, stock kept") << 5.0 << QList<double>{10, none} << 0.0
                                                   << QList<QList<double>>{{7, 1, 0}} << 5.0 << 10.0 << 5.0;
    }
    void movingAverage()
    {
        QFETCH(double, avg);
        QFETCH(QList<double>, stock);
        QFETCH(double, other);
        QFETCH(QList<QList<double>>, lines);
        QFETCH(double, after);
        QFETCH(double, ck1);
        QFETCH(double, afterDelete);
        // A product of its own, so that the stock of P1 and P2 from init does not enter the
        // average.
        exec("INSERT INTO sp (bianhao, mingcheng, avgPrice, sfkb, sfjkc) VALUES ('PX', '耳机', ?, '否', '是')", {avg});
        const QStringList warehouses{"CK1", "CK2"};
        for (int i = 0; i < 2; ++i)
            if (!std::isnan(stock[i]))
                exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('PX', ?, ?)", {stock[i], warehouses[i]});
        PurchaseDraft d = draft(m(0));
        d.truncateLines(0);
        for (const auto& l : lines)
            d.appendLine(line("PX", l[0], l[1], l[2]).toMap());
        d.header.otherCharges = m(other);
        d.recomputeDue();
        // Paid in full once the due amount is known, so that no debt plays a part here. The draft
        // was made with 0 paid because its lines were still to be replaced.
        d.header.paid = d.header.due;
        // Posted directly and not through the harness, because a delete does not always bring the
        // old average back: the rows with negative stock go from 5 to 7. A comparison of whole
        // tables would fail there.
        const QString no = PurchasePosting::post(d);
        QCOMPARE(cell("SELECT avgPrice FROM sp WHERE bianhao = 'PX'").toDouble(), after);
        QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'PX' AND ckbianhao = 'CK1'").toDouble(), ck1);
        // The stock of the other warehouse counts in the average, but its quantity must not
        // change.
        if (!std::isnan(stock[1]))
            QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'PX' AND ckbianhao = 'CK2'").toDouble(), stock[1]);

        PurchasePosting::remove(no);
        QCOMPARE(cell("SELECT avgPrice FROM sp WHERE bianhao = 'PX'").toDouble(), afterDelete);
        // A warehouse that had no stock row counts as 0 after the delete.
        QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'PX' AND ckbianhao = 'CK1'").toDouble(),
                 std::isnan(stock[0]) ? 0.0 : stock[0]);
    }

    // A purchase order's delivered quantities rise inside the posting; its delete leaves them.
    void orderDelivery()
    {
        // The draft brings 2 of P1 and 4 + 2 of P2, so YD1 goes from 1 to 3 and from NULL to 6.
        // YD2 has the same product and has to stay at 0, which shows that the order number is
        // respected.
        exec("INSERT INTO gsydc (liushuihao, spbianhao, shuliang, sdsl) VALUES "
             "('YD1', 'P1', 3, 1), ('YD1', 'P2', 6, NULL), ('YD2', 'P2', 6, 0)");
        auto delivered = [] { return tableRows({"gsydc"}).join(';'); };
        PurchaseDraft d = draft(m(100));
        // This number is what ties the purchase to the order whose delivered quantities it raises.
        d.header.sourceOrder = "YD1";
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 2, 'CK1')");
        PostingHarness harness = harnessOf(d);
        harness.post();
        QCOMPARE(cell("SELECT sdsl FROM gsydc WHERE liushuihao = 'YD1' AND spbianhao = 'P1'").toDouble(), 3.0);
        QCOMPARE(cell("SELECT sdsl FROM gsydc WHERE liushuihao = 'YD1' AND spbianhao = 'P2'").toDouble(), 6.0);
        QCOMPARE(cell("SELECT sdsl FROM gsydc WHERE liushuihao = 'YD2'").toDouble(), 0.0);
        const QString afterPost = delivered();
        // The delete leaves the delivered quantities, and only those.
        QCOMPARE(harness.removeAndCompare().filter(QRegularExpression("^.(?!gsydc)")).join("\n"), QString());
        QCOMPARE(delivered(), afterPost);
        // A failure at the posting's last write leaves them as they are as well.
        QCOMPARE(harness.failAtLastWrite().join("\n"), QString());
        QCOMPARE(delivered(), afterPost);
    }

    // A failure at the last write rolls everything back and leaves the draft; the retry writes
    // once; the posted draft never posts again.
    void failureAtLastWriteThenRetry()
    {
        PurchaseDraft d = draft(m(60));
        PostingHarness harness = harnessOf(d);
        {
            // Nothing commits this transaction, so the end of the block takes the post back. The
            // harness keeps what it learnt about the writes, and the failure below starts from an
            // untouched database.
            Transaction learning(dm().db());   // the writes learnt from a post rolled back
            harness.post();
        }
        QString error;
        QCOMPARE(harness.failAtLastWrite(&error).join("\n"), QString());
        // Makes sure the posting was stopped by the injected failure and not by a refusal, which
        // would also have left the tables unchanged.
        QVERIFY2(error.contains("failure injected"), qPrintable(error));
        QCOMPARE(d.lines.size(), 3);
        QCOMPARE(d.serials().size(), 2);

        QCOMPARE(harness.retry().join("\n"), QString());
        const QString no = cell("SELECT liushuihao FROM jh").toString();
        // The harness posted its own copy, so the draft held here has to be marked by hand before
        // the second post can be tested.
        d.markPosted(no);
        QCOMPARE(count("jh"), 1);
        QCOMPARE(count("jhc"), 3);
        QCOMPARE(count("spch"), 2);
        QCOMPARE(count("gsccmx"), 1);
        QCOMPARE(count("gyhk"), 1);
        // Booked once: the 40 owed less the supplier's 15. A second booking would have left 65.
        QCOMPARE(cell("SELECT yucunje FROM gy").toDouble(), 25.0);
        QCOMPARE(messageOf([&] { PurchasePosting::post(d); }), QString("此单据已经保存，不能再次保存"));
        // This draft is not marked as posted but carries a number already in use, so it has to be
        // stopped by the look into the database.
        PurchaseDraft sameNumber = draft(m(60));
        sameNumber.header.number = no;
        QString refusal;
        QCOMPARE(refusedWith([&] { PurchasePosting::post(sameNumber); }, &refusal), QStringList());
        QVERIFY(refusal.contains("已经存在"));
    }

    // Drafts that must not post: nothing is written.
    void postRefusals_data()
    {
        // Holds either a keyword that postRefusals turns into a change of the draft, or a whole
        // SQL statement that is run as it is.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("no warehouse") << "warehouse" << "请选择仓库名称";
        QTest::newRow("no supplier") << "supplier" << "请选择供货商名称";
        QTest::newRow("no salesperson") << "salesperson" << "请选择业务员名称";
        QTest::newRow("no account") << "account" << "请选择支出账号";
        QTest::newRow("no lines") << "lines" << "账单号不能为空";
        // The stored serial is SN-2 with quantity 0 in another warehouse, the draft has sn-2.
        // Case, remaining stock and warehouse make no difference, and the message uses the draft's
        // spelling.
        QTest::newRow("serial stored meanwhile") << "stored" << "sn-2串号已经存保存过，不能够保存";
        // The first line already has SN-1, so the same serial in lower case counts as a repetition
        // within the draft.
        QTest::newRow("serial twice, other case") << "twice" << "sn-1串号已经在刚才写过，不能够保存";
        QTest::newRow("unknown account") << "ghost account" << "账号“NOPE”不存在";
        QTest::newRow("quantity not a number") << "nan" << "数量无效";
        QTest::newRow("serial written but not registered") << "unregistered" << "串号SN-9不是此单据登记的新串号";
        QTest::newRow("serial registered but not written") << "unwritten" << "串号SN-8不在此单据的明细中";
        // Records another desk deleted after the draft was made.
        QTest::newRow("product deleted meanwhile") << "DELETE FROM sp WHERE bianhao = 'P2'" << "商品“P2”不存在";
        QTest::newRow("warehouse deleted meanwhile") << "DELETE FROM ck WHERE bianhao = 'CK1'" << "仓库“CK1”不存在";
        QTest::newRow("salesperson deleted meanwhile") << "DELETE FROM yewuyuan" << "业务员“YWY1”不存在";
        QTest::newRow("supplier deleted meanwhile") << "DELETE FROM gy" << "供应商“G1”不存在";
    }
    // Starts from a draft that would post, makes one change and expects exactly one message. A new
    // keyword needs its own branch before the last one, or it would be run as SQL.
    void postRefusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        PurchaseDraft d = draft(m(100));
        if (change == "warehouse")
            d.setWarehouse({});
        else if (change == "supplier")
            d.header.supplierCode.clear();
        else if (change == "salesperson")
            d.header.salespersonCode.clear();
        else if (change == "account")
            d.header.accountCode.clear();
        else if (change == "lines")
            d.truncateLines(0);
        else if (change == "stored")
            exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2020-01-01', 0, 'CK9', 'SN-2')");
        else if (change == "twice")
            d.addSerials("P1", {"sn-1"});
        else if (change == "nan")
            d.lines[1].quantity = std::nan("");
        else if (change == "unregistered")
            d.lines[0].serials += "SN-9\r\n";
        else if (change == "unwritten")
            d.addSerials("P1", {"SN-8"});
        else if (change == "ghost account")
            d.header.accountCode = "NOPE";
        else
            exec(change);
        QString refusal;
        QCOMPARE(refusedWith([&] { PurchasePosting::post(d); }, &refusal), QStringList());
        QCOMPARE(refusal, message);
    }

    // With nothing in between, the delete leaves every table as before the post, balances
    // normalised with both columns non-negative.
    void postThenDeleteRestores_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("other");
        QTest::addColumn<bool>("box");
        // The supplier's debts before the post. One of the two is 0 in all rows, as the posting
        // itself leaves them, which is what lets the delete restore both columns exactly.
        QTest::addColumn<double>("qiankuanje");
        QTest::addColumn<double>("yucunje");
        QTest::newRow("paid in full") << 100.0 << 0.0 << false << 15.0 << 0.0;
        // The debt changes sides: 15 owed by the supplier become 25 owed by the shop, and the
        // delete has to bring back 15 and 0.
        QTest::newRow("owes more than the supplier owes") << 60.0 << 0.0 << false << 15.0 << 0.0;
        // The shop already owes 12, so the post raises this to 52 and the delete takes 40 off
        // again.
        QTest::newRow("owes, credit before") << 60.0 << 0.0 << false << 0.0 << 12.0;
        QTest::newRow("overpaid") << 130.0 << 5.0 << false << 15.0 << 0.0;
        // The 30 paid too much reduce what the shop owes from 50 to 20; the delete restores 50 and
        // must not book them as a debt of the supplier.
        QTest::newRow("overpaid, credit before") << 130.0 << 0.0 << false << 0.0 << 50.0;
        QTest::newRow("arrears are discount") << 60.0 << 20.0 << true << 15.0 << 0.0;
    }
    void postThenDeleteRestores()
    {
        QFETCH(double, paid);
        QFETCH(double, other);
        QFETCH(bool, box);
        QFETCH(double, qiankuanje);
        QFETCH(double, yucunje);
        // Without a WHERE, since init inserts a single supplier.
        exec("UPDATE gy SET qiankuanje = ?, yucunje = ?", {qiankuanje, yucunje});
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 2, 'CK1')");
        PostingHarness harness = harnessOf(draft(m(paid), m(other), box));
        harness.post();
        // Shows that the post did write something; otherwise an empty difference after the delete
        // would prove nothing.
        QVERIFY(!harness.changedTables().isEmpty());
        QCOMPARE(harness.removeAndCompare().join("\n"), QString());
    }

    // The delete is refused, with nothing changed, while a unit of the purchase has moved on.
    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("sold") << "UPDATE spch SET sl = 0 WHERE ch1 = 'sn-2'" << "sn-2串号已有后续业务，不能删除此进货单";
        // The unit is still in stock, but not in the warehouse it was bought into.
        QTest::newRow("moved") << "UPDATE spch SET ckbianhao = 'CK2' WHERE ch1 = 'SN-1'"
                               << "SN-1串号已有后续业务，不能删除此进货单";
        // Here the serial row is gone altogether, which has to be refused like a sold unit and not
        // passed over.
        QTest::newRow("returned") << "DELETE FROM spch WHERE ch1 = 'SN-1'" << "SN-1串号已有后续业务，不能删除此进货单";
        // The old unit is sold, and the same serial, in other case, is in stock again through
        // JH99. Finding a unit in stock under this serial is not enough: it belongs to the later
        // purchase, so deleting the old one must be refused.
        QTest::newRow("bought again") << "UPDATE spch SET sl = 0 WHERE ch1 = 'sn-2'; "
                                         "INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) "
                                         "VALUES ('P1', '2024-07-01', 1, 'CK1', 'SN-2'); "
                                         "INSERT INTO jhc (liushuihao, spbianhao, ckbianhao, shuliang, ch1) "
                                         "VALUES ('JH99', 'P1', 'CK1', 1, 'X-1\r\nSN-2\r\n')"
                                      << "sn-2串号已有后续业务，不能删除此进货单";
        // The same case, but the later purchase has the serial under another product, so a search
        // limited to P1 would miss it.
        QTest::newRow("bought again as another product")
            << "UPDATE spch SET sl = 0 WHERE ch1 = 'sn-2'; "
               "INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P9', '2024-07-01', 1, 'CK1', 'SN-2'); "
               "INSERT INTO jhc (liushuihao, spbianhao, ckbianhao, shuliang, ch1) VALUES ('JH99', 'P9', 'CK1', 1, 'SN-2')"
            << "sn-2串号已有后续业务，不能删除此进货单";
        // An empty statement tells the test to delete a number that does not exist.
        QTest::newRow("unknown number") << "" << "单据JH404不存在";
    }
    void deleteRefusals()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        const QString no = PurchasePosting::post(draft(m(60)));
        // The statements are run one by one and are split at a semicolon followed by a blank, so
        // that pair must not occur inside a text value of the data rows.
        for (const QString& s : sql.split("; ", Qt::SkipEmptyParts))
            exec(s);
        QString refusal;
        QCOMPARE(refusedWith([&] { PurchasePosting::remove(sql.isEmpty() ? "JH404" : no); }, &refusal), QStringList());
        QCOMPARE(refusal, message);
    }

    // A purchase of many units among many other purchases: the delete checks every unit and
    // leaves every table as before; one unit sold since refuses it by that unit's serial.
    void deleteOfManyUnits()
    {
        // Fills the purchase lines with 300 other bills of two serials each, half of them for P3,
        // the product bought in bulk below. None of these serials occurs in the bulk purchase, so
        // they must not get in the way of its delete.
        for (int i = 0; i < 300; ++i)
            exec("INSERT INTO jhc (liushuihao, spbianhao, ckbianhao, shuliang, ch1) VALUES (?, ?, 'CK1', 2, ?)",
                 {QString("JHX%1").arg(i), i % 2 ? "P1" : "P3", QString("OLD-%1-A\r\nOLD-%1-B\r\n").arg(i)});
        QStringList serials;
        // Numbered from BULK 000 to BULK 119 with leading zeros, so that all have the same length.
        for (int i = 0; i < 120; ++i)
            serials << QString("BULK %1").arg(i, 3, 10, QChar('0'));   // inner blank kept
        // Makes a new draft at each call, because the same purchase is posted twice in this test.
        auto bulk = [&] {
            PurchaseDraft d = draft(m(100));
            d.appendLine(line("P3", 20, 1, 120, serials).toMap());   // at its cost: the average stays exact
            d.addSerials("P3", serials);
            d.header.due = d.linesTotal();
            return d;
        };
        // Ten units at 20 and 120 more at 20 keep the average at 20, so the delete can restore it
        // without a rounding difference.
        exec("INSERT INTO sp (bianhao, mingcheng, jinjia, avgPrice, sfkb, sfjkc) VALUES ('P3', '平板', 20, 20, '否', '是')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 2, 'CK1'), ('P3', 10, 'CK1')");
        PostingHarness harness = harnessOf(bulk);
        harness.post();
        // The 120 serials of the bulk line and the two phones of the basic draft.
        QCOMPARE(count("spch"), 122);
        QCOMPARE(harness.removeAndCompare().join("\n"), QString());

        // Posting the same serials again works because the delete before has removed their rows.
        const QString again = PurchasePosting::post(bulk());
        // The very last serial of the 120 is the sold one, so a check that stops early or takes
        // samples would let the delete pass.
        exec("UPDATE spch SET sl = 0 WHERE ch1 = 'BULK 119'");
        QString refusal;
        QCOMPARE(refusedWith([&] { PurchasePosting::remove(again); }, &refusal), QStringList());
        QCOMPARE(refusal, QString("BULK 119串号已有后续业务，不能删除此进货单"));
    }

    // A serial carried by a purchase as a longer serial's part is not "bought again".
    void deleteIgnoresSimilarSerials()
    {
        const QString no = PurchasePosting::post(draft(m(100)));
        // SN-10 starts with SN-1 and XSN-1 ends with it, so a search for part of the text would
        // find both. The comparison has to be with whole serials between the line breaks.
        exec("INSERT INTO jhc (liushuihao, spbianhao, ckbianhao, shuliang, ch1) "
             "VALUES ('JH99', 'P1', 'CK1', 1, 'SN-10\r\nXSN-1\r\n')");
        PurchasePosting::remove(no);
        QCOMPARE(count("jh"), 0);
        // Both phones are gone, so the delete went through and was not refused because of JH99.
        QCOMPARE(count("spch"), 0);
    }
};

// Runs the tests without a GUI application; the moc include below belongs to the Q_OBJECT class
// defined in this source file.
QTEST_GUILESS_MAIN(TestPurchasePosting)
#include "tst_purchaseposting.moc"
