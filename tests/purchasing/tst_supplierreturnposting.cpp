// Returns to suppliers against a real database, through the posting harness: the scan's
// refusals, the units a draft takes and gives back, the exact effect of the posting on every
// table, the delete as its inverse, a failure at the last write changing nothing, refusals
// (records deleted meanwhile among them) and the delete's refusal changing nothing.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/SupplierReturnDraft.h"
#include "purchasing/SupplierReturnPosting.h"
#include "core/Transaction.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"
#include "support/SupplierDrafts.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"

#include <QTest>
#include <cmath>

namespace {
using Db::exec;
using Db::cell;
using Db::count;
template <typename F> QString errorOf(F f)
{
    try {
        f();
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}
Money units(double v) { return Money::fromDouble(v); }
// The form's header in CK1 for supplier GY1.
SupplierDrafts::Header atCk1(const QDate& date)
{
    return {.warehouse = "CK1", .warehouseName = "一号仓", .date = date, .supplier = "GY1", .salesperson = "YWY1",
            .account = "ZH1"};
}

// The return of a draft and its delete; the number counter only grows.
PostingHarness harnessOf(const SupplierReturnDraft& d)
{
    return PostingHarness({[d] { return SupplierReturnPosting::post(d); },
                           [](const QString& no) { SupplierReturnPosting::remove(no); }},
                          {"tceshi"});
}
QStringList refusedWith(const std::function<void()>& action, QString* message = nullptr)
{
    return PostingHarness::refused(action, {}, message);
}
}

class TestSupplierReturnPosting : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Two scanned phones of 400 and a line of 2 chargers of 10 without serials: total 820.
    SupplierReturnDraft draft(Money paid, Money other = {}, bool box = false)
    {
        SupplierReturnDraft d = SupplierDrafts::supplierReturn(atCk1(QDate(2024, 6, 3)), {"sn-a", "SN-B"});
        auto& h = d.header;
        h.branchCode = "FD1";
        h.paperNumber = "Z-1";
        h.supplierName = "华强'供货";
        h.remark = "退回";
        SupplierReturnLine charger;
        charger.productCode = "PC";
        charger.price = units(10);
        charger.quantity = 2;
        charger.subtotal = units(20);
        d.addLine(charger, {});
        d.recomputeDue();
        h.paid = paid;
        h.otherCharges = other;
        h.differenceIsDiscount = box;
        return d;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('GY1', '华强''供货', 0, 0, 30)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓'), ('CK2', '二号仓')");
        exec("INSERT INTO sp (bianhao, mingcheng, jinjia, avgPrice, sfkb, sfjkc) VALUES "
             "('P1', '手机', 400, 380, '否', '是'), ('PC', '充电器', 10, 8, '否', '是'), "
             "('PK', '套装', 500, 500, '是', '是'), ('PS', '服务', 0, 0, '否', '否')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES "
             "('P1', '2024-01-02', 1, 'CK1', 'SN-A'), ('P1', '2024-01-02', 1, 'CK1', 'SN-B'), "
             "('P1', '2024-01-02', 1, 'CK1', 'SN-C'), ('P1', '2024-01-02', 0, 'CK1', 'SN-SOLD'), "
             "('P1', '2024-01-02', 1, 'CK2', 'SN-OTHER'), ('PK', '2024-01-02', 1, 'CK1', 'KIT-1'), "
             "('PS', '2024-01-02', 1, 'CK1', 'SV-1')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 5, 'CK1'), ('P1', 1, 'CK2')");
    }
    void cleanup() { env.reset(); }

    // Optional texts left empty are stored as empty text, never NULL.
    void emptyTextsStoredAsText()
    {
        SupplierReturnDraft d = draft(units(100));
        d.header.paperNumber = QString();
        d.header.remark = QString();
        SupplierReturnPosting::post(d);
        QCOMPARE(cell("SELECT typeof(zddanjuhao) || typeof(beizhu) FROM gsth").toString(), QString("texttext"));
        QCOMPARE(cell("SELECT count(*) FROM gsthc WHERE typeof(ch1) <> 'text'").toInt(), 0);
        QCOMPARE(cell("SELECT typeof(khbianhao) FROM gsccmx").toString(), QString("null"));
    }

    void scanRefusesWithTheTextsAndChangesNothing_data()
    {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no warehouse") << "" << "SN-C" << "请您先填写仓库信息";
        QTest::newRow("unknown") << "CK1" << "nope" << "仓库中没有此串号商品";
        QTest::newRow("other warehouse") << "CK1" << "SN-OTHER" << "仓库中没有此串号商品";
        QTest::newRow("sold") << "CK1" << "sn-sold" << "仓库中此串号商品已经销售出去";
        QTest::newRow("already on the return, other case") << "CK1" << "Sn-a" << "Sn-a串号已经在刚才写过，不能够保存";
        QTest::newRow("bundle") << "CK1" << "KIT-1" << "不能选择是捆绑商品的类型";
        QTest::newRow("service") << "CK1" << "SV-1" << "服务类型的商品不能入库";
        QTest::newRow("quotes and percent") << "CK1" << "'%_\"" << "仓库中没有此串号商品";
    }
    void scanRefusesWithTheTextsAndChangesNothing()
    {
        QFETCH(QString, warehouse);
        QFETCH(QString, serial);
        QFETCH(QString, refusal);
        SupplierReturnDraft d;
        d.setWarehouse(warehouse);
        if (!warehouse.isEmpty())
            QVERIFY(d.scan("SN-A").added);
        const auto before = d.lines.size();
        const auto result = d.scan(serial);
        QVERIFY(!result.added);
        QCOMPARE(result.refusal, refusal);
        QCOMPARE(d.lines.size(), before);
        QVERIFY(!d.scan("   ").added);
        QVERIFY(d.scan("   ").refusal.isEmpty());
    }

    // Candidates leave out taken units; taking a line off, a modify and a warehouse change
    // give back exactly their units.
    void unitsTakenAndGivenBack()
    {
        SupplierReturnDraft d;
        d.setWarehouse("CK1");
        QVERIFY(d.scan("SN-A").added);
        QCOMPARE(d.lines[0].price, units(400));
        QCOMPARE(d.lines[0].avgPrice, units(380));
        auto serialsOf = [](const QList<StockLedger::SerialUnit>& us) {
            QStringList s;
            for (const auto& u : us)
                s << u.serial;
            return s;
        };
        QCOMPARE(serialsOf(d.candidates("P1")), (QStringList{"SN-B", "SN-C"}));

        SupplierReturnLine line;
        line.productCode = "P1";
        d.addLine(line, d.candidates("P1").mid(0, 1));          // SN-B
        QCOMPARE(d.lines[1].storedSerials(), QString("SN-B"));
        QCOMPARE(serialsOf(d.candidates("P1")), QStringList{"SN-C"});
        QCOMPARE(d.takenSerialsOf("p1"), (QStringList{"SN-A", "SN-B"}));

        // Modify: SN-B goes back, SN-C is taken.
        const auto c = d.candidates("P1");
        QVERIFY(d.replaceLineUnits(1, c));
        QCOMPARE(d.lines[1].storedSerials(), QString("SN-C"));
        QCOMPARE(serialsOf(d.candidates("P1")), QStringList{"SN-B"});
        // A unit on another line cannot be taken twice.
        QVERIFY(!d.replaceLineUnits(1, StockLedger::unitsInStock("P1", "CK1").mid(0, 1)));

        QVERIFY(d.removeLine(0));
        QCOMPARE(serialsOf(d.candidates("P1")), (QStringList{"SN-A", "SN-B"}));
        QVERIFY(d.scan("sn-a").added);
        d.setWarehouse("CK2");
        QVERIFY(d.lines.isEmpty());
        QVERIFY(d.takenUnits().isEmpty());
    }

    void postWritesEveryTable_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("other");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QList<double>>("balances");   // jiesuanje, qiankuanje, yucunje after
        QTest::addColumn<QString>("mx");
        QTest::addColumn<QString>("leixing");          // empty: no gyhk row
        QTest::addColumn<double>("gyhk");
        QTest::addColumn<double>("qkjine");
        QTest::addColumn<QString>("chae");
        QTest::addColumn<double>("zdyouhui");
        // Due 820 throughout; the supplier had a credit of 30 (the shop owed it 30).
        QTest::newRow("ticked") << 700.0 << 5.0 << true << QList<double>{-700, 0, 30} << "公司优惠退货"
                                << "" << 0.0 << 0.0 << "优惠" << 120.0;
        QTest::newRow("no difference") << 820.0 << 5.0 << false << QList<double>{-820, 0, 30} << "公司退货"
                                       << "" << 0.0 << 0.0 << "处理" << 0.0;
        QTest::newRow("supplier owes, netted") << 700.0 << 0.0 << false << QList<double>{-700, 90, 0}
                                               << "供货商欠款退货" << "加欠款，减应付" << 120.0 << 120.0 << "处理" << 0.0;
        QTest::newRow("supplier overpaid") << 900.0 << 0.0 << false << QList<double>{-900, 0, 110}
                                           << "供货商结余退货" << "加应付，减欠款" << 80.0 << -80.0 << "处理" << 0.0;
    }
    void postWritesEveryTable()
    {
        QFETCH(double, paid);
        QFETCH(double, other);
        QFETCH(bool, box);
        QFETCH(QList<double>, balances);
        QFETCH(QString, mx);
        QFETCH(QString, leixing);
        QFETCH(double, gyhk);
        QFETCH(double, qkjine);
        QFETCH(QString, chae);
        QFETCH(double, zdyouhui);

        const SupplierReturnDraft d = draft(units(paid), units(other), box);
        PostingHarness harness = harnessOf(d);
        const QString no = harness.post();
        QVERIFY(no.startsWith("GSTH"));
        QStringList tables{"gscc", "gsccmx", "gsth", "gsthc", "gy", "gyhk", "kc", "spch", "spchyd"};
        if (leixing.isEmpty())
            tables.removeOne("gyhk");
        QCOMPARE(harness.changedTables(), tables);

        QCOMPARE(cell("SELECT jiesuanje FROM gy").toDouble(), balances[0]);
        QCOMPARE(cell("SELECT qiankuanje FROM gy").toDouble(), balances[1]);
        QCOMPARE(cell("SELECT yucunje FROM gy").toDouble(), balances[2]);
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), 1000 + paid - other);
        QCOMPARE(tableRows({"gsccmx"}),
                 QStringList{QString("gsccmx|1|ZH1|%1|%2|YWY1|华强'供货|gsth|%3|2024-06-03|")
                                 .arg(QString::number(paid - other), mx, no)});
        if (leixing.isEmpty()) {
            QCOMPARE(count("gyhk"), 0);
        } else {
            QCOMPARE(cell("SELECT leixing FROM gyhk").toString(), leixing);
            QCOMPARE(cell("SELECT jine FROM gyhk").toDouble(), gyhk);
            QCOMPARE(cell("SELECT caozuo || '|' || beizhu || '|' || khbianhao FROM gyhk").toString(),
                     no + "|公司退货|GY1");
        }
        QCOMPARE(cell("SELECT zjine || '|' || yfjine || '|' || sfjine || '|' || zshuliang || '|' || chae "
                      "|| '|' || ckbianhao || '|' || riqi FROM gsth").toString(),
                 QString("820.0|820.0|%1.0|4.0|%2|CK1|2024-06-03").arg(paid).arg(chae));
        QCOMPARE(cell("SELECT qkjine FROM gsth").toDouble(), qkjine);
        QCOMPARE(cell("SELECT zdyouhui FROM gsth").toDouble(), zdyouhui);
        QCOMPARE(cell("SELECT group_concat(ch1 || ':' || shuliang || ':' || avgprice, ',') FROM gsthc").toString(),
                 QString("SN-A:1.0:380.0,SN-B:1.0:380.0,:2.0:0.0"));
        // Stock lowered, the missing row of the chargers created negative, the taken rows gone.
        QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'P1' AND ckbianhao = 'CK1'").toDouble(), 3.0);
        QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'PC'").toDouble(), -2.0);
        QCOMPARE(cell("SELECT group_concat(ch1, ',') FROM spch WHERE spbianhao = 'P1' ORDER BY rowid").toString(),
                 QString("SN-C,SN-SOLD,SN-OTHER"));
        QCOMPARE(Db::rows("SELECT ch1, gl, lsh FROM spchyd ORDER BY id"), (QStringList{"SN-A|gsth|" + no, "SN-B|gsth|" + no}));
        QCOMPARE(cell("SELECT avgPrice FROM sp WHERE bianhao = 'P1'").toDouble(), 380.0);
    }

    // With nothing in between the delete gives everything back: the rows as before, except the
    // serial rows' second serial, which the return does not keep, and the balances, which are netted.
    void deleteUndoesThePost()
    {
        PostingHarness harness = harnessOf(draft(units(700)));
        harness.post();
        // The chargers' row created by the return stays at 0; the units come back under their own
        // rows, received on their own day (older than the documents: the day their rows kept).
        QCOMPARE(harness.removeAndCompare().join("\n"),
                 QString("+kc|PC|0|CK1\n-spch|P1|2024-01-02|1|CK1|SN-A|<null>\n-spch|P1|2024-01-02|1|CK1|SN-B|<null>\n"
                         "+spch|P1|2024-01-02|1|CK1|SN-A|\n+spch|P1|2024-01-02|1|CK1|SN-B|"));
        // Net position back to a credit of 30, both columns non-negative.
        QCOMPARE(cell("SELECT jiesuanje || '|' || qiankuanje || '|' || yucunje FROM gy").toString(),
                 QString("0.0|0.0|30.0"));
        QCOMPARE(cell("SELECT group_concat(ch1 || ':' || sl || ':' || ckbianhao || ':' || rq, ',') FROM "
                      "(SELECT * FROM spch WHERE spbianhao = 'P1' AND ch1 LIKE 'SN-_' ORDER BY ch1)").toString(),
                 QString("SN-A:1:CK1:2024-01-02,SN-B:1:CK1:2024-01-02,SN-C:1:CK1:2024-01-02"));
        QCOMPARE(Db::rows("SELECT ch1 FROM spch ORDER BY rowid LIMIT 3"), (QStringList{"SN-A", "SN-B", "SN-C"}));
    }

    // A unit a return took comes back with the day it came in, as its history row keeps it, with
    // its history as before the return, and under the rowid it had (its place among the units in
    // stock), which no unit bought meanwhile takes; where a row of an earlier version holds it, a
    // new one.
    void deleteGivesTheUnitItsReceivedDateAndRow_data()
    {
        // b<date>: U-1 bought; n: another unit bought; r: U-1 returned; d: the last return deleted;
        // t: U-1's row taken by a row an earlier version wrote.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("received");
        QTest::addColumn<bool>("ownRow");
        QTest::newRow("bought, returned") << QStringList{"b2024-03-01", "n", "r"} << "2024-03-01" << true;
        QTest::newRow("returned twice, the first deleted")
            << QStringList{"b2024-03-01", "n", "r", "d", "n", "r"} << "2024-03-01" << true;
        QTest::newRow("bought again after a return")
            << QStringList{"b2024-03-01", "r", "b2024-04-10", "n", "r"} << "2024-04-10" << true;
        QTest::newRow("a unit bought while it is gone") << QStringList{"b2024-03-01", "r", "n"} << "2024-03-01" << true;
        QTest::newRow("its row taken by an earlier version") << QStringList{"b2024-03-01", "r", "t"} << "2024-03-01" << false;
    }
    void deleteGivesTheUnitItsReceivedDateAndRow()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, received);
        QFETCH(bool, ownRow);
        QString last;
        qint64 own = 0;
        int others = 0;
        const auto buy = [](const QString& serial, const QDate& date) {
            PurchasePosting::post(SupplierDrafts::purchase(atCk1(date), "P1", units(400), 1, {serial}));
        };
        for (const QString& step : steps) {
            if (step.startsWith('b')) {
                buy("U-1", QDate::fromString(step.mid(1), Qt::ISODate));
            } else if (step == "n") {
                buy(QString("N-%1").arg(++others), QDate(2024, 4, 20));
            } else if (step == "r") {
                own = cell("SELECT rowid FROM spch WHERE ch1 = 'U-1'").toLongLong();
                auto d = SupplierDrafts::headed<SupplierReturnDraft>(atCk1(QDate(2024, 5, 1)));
                QVERIFY(d.scan("U-1").added);
                last = SupplierReturnPosting::post(d);
            } else if (step == "t") {
                exec("INSERT INTO spch (rowid, spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES (?, 'P1', '2024-04-20', 1, 'CK1', "
                     "'T-1', '')", {own});
                exec("UPDATE kc SET kcshuliang = kcshuliang + 1 WHERE spbianhao = 'P1' AND ckbianhao = 'CK1'");
            } else {
                SupplierReturnPosting::remove(last);
            }
        }
        QCOMPARE(cell("SELECT count(*) FROM spch WHERE ch1 = 'U-1'").toInt(), 0);
        const qint64 highest = cell("SELECT max(rowid) FROM spch").toLongLong();
        // The history without the last return's row (U-1's last): what it was before that return.
        QStringList history = Db::rows("SELECT ch1, gl, lsh FROM spchyd ORDER BY id");
        QVERIFY(history.removeOne("U-1|gsth|" + last));
        SupplierReturnPosting::remove(last);
        QCOMPARE(Db::rows("SELECT spbianhao, rq, sl, ckbianhao, ch1 FROM spch WHERE ch1 = 'U-1'"),
                 QStringList{"P1|" + received + "|1|CK1|U-1"});
        QCOMPARE(Db::rows("SELECT ch1, gl, lsh FROM spchyd ORDER BY id"), history);
        const qint64 row = cell("SELECT rowid FROM spch WHERE ch1 = 'U-1'").toLongLong();
        if (ownRow) {
            QCOMPARE(row, own);
        } else {
            QVERIFY(row != own);
            QCOMPARE(row, highest + 1);
        }
    }

    void deleteRefusedWhenASerialIsBackAndNothingChanges()
    {
        const QString no = SupplierReturnPosting::post(draft(units(820)));
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-07-01', 1, 'CK2', 'sn-b')");
        QString refusal;
        QCOMPARE(refusedWith([&] { SupplierReturnPosting::remove(no); }, &refusal), QStringList());
        QCOMPARE(refusal, QString("串号SN-B现由另一件商品使用，SN-B串号的商品不能回到此串号，不能删除此退货单"));
    }

    // A failure at the last write changes nothing and leaves the draft; a retry posts once,
    // exactly as the first post. A unit that left the warehouse meanwhile fails the post.
    void failuresChangeNothingAndARetryPostsOnce()
    {
        const SupplierReturnDraft d = draft(units(700));
        PostingHarness harness = harnessOf(d);
        {
            // The writes learnt from a post rolled back (its delete gives the units back as new rows).
            Transaction learning(dm().db());
            harness.post();
        }
        QString error;
        QCOMPARE(harness.failAtLastWrite(&error).join("\n"), QString());
        QVERIFY2(error.contains("failure injected"), qPrintable(error));
        QCOMPARE(d.takenUnits().size(), 2);

        exec("UPDATE spch SET sl = 0 WHERE ch1 = 'SN-B'");
        QCOMPARE(refusedWith([&] { SupplierReturnPosting::post(d); }), QStringList());
        exec("UPDATE spch SET sl = 1 WHERE ch1 = 'SN-B'");

        QCOMPARE(harness.retry().join("\n"), QString());
        QCOMPARE(count("gsth"), 1);
        QCOMPARE(count("gsthc"), 3);
        QCOMPARE(count("gsccmx"), 1);
        QCOMPARE(count("gyhk"), 1);
        QCOMPARE(cell("SELECT count(*) FROM spch WHERE ch1 IN ('SN-A', 'SN-B')").toInt(), 0);
    }

    void saveRefusalsInOrder()
    {
        SupplierReturnDraft d;
        QCOMPARE(d.saveRefusal(), QString("请选择仓库名称"));
        d.setWarehouse("CK1");
        QCOMPARE(d.saveRefusal(), QString("请选择供货商名称"));
        d.header.supplierCode = "GY1";
        QCOMPARE(d.saveRefusal(), QString("请选择业务员名称"));
        d.header.salespersonCode = "YWY1";
        QCOMPARE(d.saveRefusal(), QString("请选择支出账号"));
        d.header.accountCode = "ZH1";
        QCOMPARE(d.saveRefusal(), QString("账单号不能为空"));
        QCOMPARE(errorOf([&] { SupplierReturnPosting::post(d); }), QString("账单号不能为空"));
        QCOMPARE(count("gsth"), 0);
    }

    // The posting checks its draft itself: what the form would refuse is refused for any caller.
    void serviceRefusesWhatTheFormRefuses()
    {
        for (const auto& [change, message] : QList<std::pair<QString, QString>>{
                 {"nan", "数量无效"}, {"huge", "数量无效"}, {"serials", "明细的串号和所选商品不一致"}}) {
            SupplierReturnDraft d = draft(units(0));
            if (change == "nan")
                d.lines[1].quantity = std::nan("");
            else if (change == "huge")
                d.lines[1].quantity = -1e12;
            else
                d.lines[0].serials << "SN-X";
            QString refusal;
            QCOMPARE(refusedWith([&] { SupplierReturnPosting::post(d); }, &refusal), QStringList());
            QCOMPARE(refusal, message);
        }
    }

    // Records another desk deleted after the draft was made: refused by name, nothing written.
    void recordsDeletedMeanwhile_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("product") << "DELETE FROM sp WHERE bianhao = 'PC'" << "商品“PC”不存在";
        QTest::newRow("warehouse") << "DELETE FROM ck WHERE bianhao = 'CK1'" << "仓库“CK1”不存在";
        QTest::newRow("salesperson") << "DELETE FROM yewuyuan" << "业务员“YWY1”不存在";
        QTest::newRow("supplier") << "DELETE FROM gy" << "供应商“GY1”不存在";
        QTest::newRow("account") << "DELETE FROM gscc" << "账号“ZH1”不存在";
    }
    void recordsDeletedMeanwhile()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        const SupplierReturnDraft d = draft(units(820));
        exec(sql);
        QString refusal;
        QCOMPARE(refusedWith([&] { SupplierReturnPosting::post(d); }, &refusal), QStringList());
        QCOMPARE(refusal, message);
    }

    // A discounted charger of 10.01 x 0.95 is due 9.5095: the account moves by what its journal
    // row states, the supplier's balance by what the ledger row states, both in fen.
    void subFenTotalsBookOneAmount_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QStringList>("ledger");
        QTest::addColumn<QString>("balances");   // qiankuanje|yucunje after
        QTest::newRow("paid as due") << 9.5095 << "9.51" << QStringList() << "0|30";
        QTest::newRow("supplier owes the sub-fen rest") << 9.0 << "9" << QStringList{"加欠款，减应付|0.51"} << "0|29.49";
    }
    void subFenTotalsBookOneAmount()
    {
        QFETCH(double, paid);
        QFETCH(QString, journal);
        QFETCH(QStringList, ledger);
        QFETCH(QString, balances);
        auto d = SupplierDrafts::headed<SupplierReturnDraft>(atCk1(QDate(2024, 6, 3)));
        SupplierReturnLine charger;
        charger.productCode = "PC";
        charger.price = units(10.01);
        charger.discount = 0.95;
        charger.subtotal = units(10.01) * 0.95;
        d.addLine(charger, {});
        d.recomputeDue();
        QCOMPARE(d.header.due, units(9.5095));
        d.header.paid = units(paid);
        PostingHarness harness = harnessOf(d);
        harness.post();
        QCOMPARE(Db::rows("SELECT jine FROM gsccmx"), QStringList{journal});
        QCOMPARE(Money::fromVariant(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'")).toString(4), (units(1000) + units(journal.toDouble())).toString(4));
        QCOMPARE(Db::rows("SELECT leixing, jine FROM gyhk"), ledger);
        QCOMPARE(Db::rows("SELECT qiankuanje, yucunje FROM gy"), QStringList{balances});
        // All back, but the chargers' stock row the return made, left at 0.
        QCOMPARE(harness.removeAndCompare().join("\n"), QString("+kc|PC|0|CK1"));
    }
};

QTEST_GUILESS_MAIN(TestSupplierReturnPosting)
#include "tst_supplierreturnposting.moc"
