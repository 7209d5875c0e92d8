// The sales desk's draft: serial scan rules and messages, tier prices, serial marks, totals.
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentTotals.h"
#include "sales/SaleDraft.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QTest>

// Makes the enum usable in a QVariant, which is how addColumn and QFETCH carry the kind column of
// scanRules. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SaleDraft::ScanResult::Kind)

namespace {
using Db::exec;
using Db::cell;

// The code doubles as the name, and the five prices all differ (1000 down to 600), so a line
// priced from the wrong tier column shows up in the comparison. The last two arguments decide
// whether a scan refuses the product.
void addProduct(const QString& code, const QString& sfkb, const QString& sfjkc)
{
    exec("INSERT INTO sp (bianhao, mingcheng, lsjia, pfjia, pfjia2, pfjia3, pfjia4, avgPrice, ygtc, jifen, sfkb, sfjkc) "
         "VALUES (?, ?, 1000, 900, 800, 700, 600, 750.5, 2, 3, ?, ?)",
         {code, code, sfkb, sfjkc});
}
// One spch row is one physical unit: sl 1 means in stock, sl 0 sold.
void addSerial(const QString& serial, const QString& product, const QString& warehouse, int sl)
{
    exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES (?, '2024-01-02', ?, ?, ?)",
         {product, sl, warehouse, serial});
}
// The draft keeps its marks by spch rowid, so the tests look the rowid up by serial. Callers pass
// the serial in the spelling it was stored with.
qint64 rowidOf(const QString& serial)
{
    return cell("SELECT rowid FROM spch WHERE ch1 = ?", {serial}).toLongLong();
}

// Price and discount stay at their defaults; totals and refusals are driven by the subtotal and
// quantity alone.
SaleLine lineOf(const QString& product, Money subtotal, double qty = 1)
{
    SaleLine l;
    l.productCode = product;
    l.subtotal = subtotal;
    l.quantity = qty;
    return l;
}
}

// Every test function, and every data row, runs against its own database filled by init. The tests
// build a draft with draftIn, change it by scanning or by setting its public header and lines,
// then compare the lines, the serial marks and the due amount.
class TestSaleDraft : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // The name is the same for whichever code is passed. An empty code stands for a header whose
    // warehouse was not chosen yet.
    SaleDraft draftIn(const QString& warehouse)
    {
        SaleDraft d;
        d.setWarehouse(warehouse, "一号仓");
        return d;
    }

private slots:
    // Qt Test calls this before each test function and each data row, so marks or rows from one
    // case can't reach the next. A failed QVERIFY here skips the test body.
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // P1 and P2 can be scanned. PB has sfkb 是 and is refused as a bundle, PS has sfjkc 否 and
        // is refused as a service.
        addProduct("P1", "否", "是");
        addProduct("P2", "否", "是");
        addProduct("PB", "是", "是");
        addProduct("PS", "否", "否");
        // sn-b is stored in lower case, so the cases that type SN-b or SN-B pass only if the
        // lookup ignores case.
        for (const char* s : {"SN-A", "sn-b", "SN-C", "SN-D"})
            addSerial(s, "P1", "CK1", 1);
        addSerial("SOLD", "P1", "CK1", 0);
        addSerial("OTHER", "P1", "CK2", 1);
        addSerial("BUNDLE1", "PB", "CK1", 1);
        addSerial("SVC1", "PS", "CK1", 1);
        addSerial("N2", "P2", "CK1", 1);
        // The stock row says 3 although four P1 units can be scanned in CK1, which lets the fourth
        // one raise the stock question. P2 gets no kc row at all.
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 3, 'CK1')");
    }
    void cleanup() { env.reset(); }

    void scanRules_data()
    {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QStringList>("before");   // scanned first, each must be added
        QTest::addColumn<QString>("text");
        QTest::addColumn<SaleDraft::ScanResult::Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        using K = SaleDraft::ScanResult;
        const QStringList none;
        // Two blanks are trimmed to nothing, and the scan ends without a message.
        QTest::newRow("blank") << "CK1" << none << "  " << K::Nothing << "" << "";
        QTest::newRow("no warehouse") << "" << none << "SN-A" << K::Refused << "请您先填写仓库信息" << "";
        QTest::newRow("unknown") << "CK1" << none << "XX" << K::Refused << "仓库中没有此串号商品" << "";
        QTest::newRow("other warehouse") << "CK1" << none << "OTHER" << K::Refused << "仓库中没有此串号商品" << "";
        QTest::newRow("sold") << "CK1" << none << "SOLD" << K::Refused << "仓库中此串号商品已经销售出去" << "";
        // The message quotes the typed text after trimming, in the case it was typed, not the
        // stored SN-A.
        QTest::newRow("again, other case") << "CK1" << QStringList{"SN-A"} << " sn-a " << K::Refused
                                           << "sn-a串号已经在刚才写过，不能够保存" << "";
        QTest::newRow("bundle") << "CK1" << none << "BUNDLE1" << K::Refused << "不能选择是捆绑商品的类型" << "";
        QTest::newRow("service") << "CK1" << none << "SVC1" << K::Refused << "服务类型的商品不能入库" << "";
        QTest::newRow("serial in other case") << "CK1" << none << "SN-b" << K::Added << "" << "";
        QTest::newRow("warehouse in other case") << "ck1" << none << "SN-A" << K::Added << "" << "";
        // Three units against a stock of 3 go in without a question; the fourth would make 4, so
        // the user is asked and the caption shows the stock.
        QTest::newRow("fourth unit on stock 3") << "CK1" << QStringList{"SN-A", "SN-B", "SN-C"} << "SN-D"
                                                << K::AskStock << "库存数量不足是否继续添加?" << "库存数量：3";
        // Without a kc row the caption ends after the colon instead of showing 0.
        QTest::newRow("no stock row") << "CK1" << none << "N2" << K::AskStock << "库存数量不足是否继续添加?"
                                      << "库存数量：";
    }
    void scanRules()
    {
        QFETCH(QString, warehouse);
        QFETCH(QStringList, before);
        QFETCH(QString, text);
        QFETCH(SaleDraft::ScanResult::Kind, kind);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        SaleDraft d = draftIn(warehouse);
        for (const QString& s : before)
            QCOMPARE(d.scan(s).kind, SaleDraft::ScanResult::Added);
        // Taken after the preparing scans, so the checks below measure just the scan under test.
        const qsizetype lines = d.lines.size();
        const auto marks = d.takenUnits();

        const SaleDraft::ScanResult r = d.scan(text);
        QCOMPARE(r.kind, kind);
        QCOMPARE(r.message, message);
        QCOMPARE(r.caption, caption);
        // An open stock question counts as not added: the line and the mark come only once the
        // user agrees.
        QCOMPARE(d.lines.size(), lines + (kind == SaleDraft::ScanResult::Added ? 1 : 0));
        if (kind != SaleDraft::ScanResult::Added)
            QCOMPARE(d.takenUnits(), marks);
        // Scanning only reads.
        QCOMPARE(cell("SELECT count(*) FROM spch WHERE sl = 0").toInt(), 1);
    }

    // The added line: tier price, product values, the serial as typed, the unit marked.
    void scanAddsLineAtTierPrice_data()
    {
        // Tier 0 reads lsjia, 1 pfjia, 2 pfjia2 and 4 pfjia4.
        QTest::addColumn<int>("tier");
        QTest::addColumn<double>("price");
        QTest::newRow("retail") << 0 << 1000.0;
        QTest::newRow("class 1") << 1 << 900.0;
        QTest::newRow("class 2") << 2 << 800.0;
        QTest::newRow("class 4") << 4 << 600.0;
    }
    void scanAddsLineAtTierPrice()
    {
        QFETCH(int, tier);
        QFETCH(double, price);
        SaleDraft d = draftIn("CK1");
        // Tier and sale mode have to be set before the scan, because the new line takes both from
        // the header.
        d.header.tier = tier;
        d.header.saleMode = "批发";
        QCOMPARE(d.scan("sn-a").kind, SaleDraft::ScanResult::Added);
        QCOMPARE(d.lines.size(), 1);
        const SaleLine& l = d.lines.first();
        QCOMPARE(l.productCode, QString("P1"));
        QCOMPARE(l.warehouseCode, QString("CK1"));
        QCOMPARE(l.price.toDouble(), price);
        QCOMPARE(l.subtotal.toDouble(), price);
        QCOMPARE(l.quantity, 1.0);
        QCOMPARE(l.discount, 1.0);
        QCOMPARE(l.avgPrice.toDouble(), 750.5);
        QCOMPARE(l.commission, 2.0);
        QCOMPARE(l.points(), 3.0);
        // The line keeps the typed sn-a, while the mark sits on the unit stored as SN-A.
        QCOMPARE(l.serials, QString("sn-a"));
        QCOMPARE(l.saleMode, QString("批发"));
        QVERIFY(d.isTaken(rowidOf("SN-A")));
        // The scan brings the due amount up to date itself; no recomputeDue call is needed after
        // it.
        QCOMPARE(d.header.due.toDouble(), price);
        // The unit stays in stock in the database. The mark lives in the draft alone until the
        // sale is posted.
        QCOMPARE(cell("SELECT sl FROM spch WHERE ch1 = 'SN-A'").toInt(), 1);
    }

    // The stock question through Prompt: No keeps the field and adds nothing, Yes adds.
    void stockQuestion()
    {
        ScriptedPrompt prompt;
        SaleDraft d = draftIn("CK1");
        // The answer must be queued before the scan that asks for it.
        prompt.pushAnswer(Prompt::Answer::No);
        QVERIFY(!d.scanWithPrompt("N2"));
        QVERIFY(d.lines.isEmpty());
        QVERIFY(d.takenUnits().isEmpty());
        QCOMPARE(prompt.calls.size(), 1);
        QCOMPARE(prompt.calls[0].kind, QString("question"));
        QCOMPARE(prompt.calls[0].caption, QString("库存数量："));

        prompt.pushAnswer(Prompt::Answer::Yes);
        QVERIFY(d.scanWithPrompt("N2"));
        QCOMPARE(d.lines.size(), 1);
        QVERIFY(d.isTaken(rowidOf("N2")));

        prompt.clear();
        // The result tells whether the input field may be cleared, not whether a line was added:
        // true for this refusal, false for the No above.
        QVERIFY(d.scanWithPrompt("SOLD"));   // refused: shown, field cleared
        QVERIFY(prompt.saw("仓库中此串号商品已经销售出去"));
    }

    // Deleting a line gives back its serials (and only this document's marks); they scan again.
    void removeLineGivesSerialsBack()
    {
        SaleDraft d = draftIn("CK1");
        QCOMPARE(d.scan("SN-C").kind, SaleDraft::ScanResult::Added);
        // A line dialog's line with two serials.
        QVariantMap m = lineOf("P1", Money::fromUnits(20000000), 2).toMap();
        // Serials are split at line breaks and trimmed, so this text yields sn-a and SN-B, both in
        // another case than stored.
        m["ch1"] = "sn-a\r\nSN-B \r";
        d.appendLine(m);
        // A scan marks its unit itself; for a line passed to appendLine the marks are set
        // separately.
        d.markTaken(rowidOf("SN-A"), "SN-A");
        d.markTaken(rowidOf("sn-b"), "sn-b");
        // 1000 for the scanned phone plus 20000000 ten-thousandths, which is 2000.
        QCOMPARE(d.header.due.toDouble(), 3000.0);

        // An index past the end is refused and leaves the draft alone.
        QVERIFY(!d.removeLine(5));
        QVERIFY(d.removeLine(1));
        QCOMPARE(d.lines.size(), 1);
        QCOMPARE(d.takenUnits().size(), 1);
        QVERIFY(d.isTaken(rowidOf("SN-C")));
        QCOMPARE(d.header.due.toDouble(), 1000.0);
        // With SN-C still in the draft these two bring it to 3 units, exactly the stock, so no
        // question comes up.
        QCOMPARE(d.scan("SN-A").kind, SaleDraft::ScanResult::Added);
        QCOMPARE(d.scan("sn-b").kind, SaleDraft::ScanResult::Added);
    }

    void warehouseChangeDropsLinesAndMarks()
    {
        SaleDraft d = draftIn("CK1");
        QCOMPARE(d.scan("SN-A").kind, SaleDraft::ScanResult::Added);
        // Choosing the same warehouse again keeps the lines. Another code drops them, since the
        // scanned units belong to the old warehouse.
        d.setWarehouse("CK1", "一号仓");
        QCOMPARE(d.lines.size(), 1);
        d.setWarehouse("CK2", "二号仓");
        QVERIFY(d.lines.isEmpty());
        QVERIFY(d.takenUnits().isEmpty());
        QCOMPARE(d.header.due, Money());
        QCOMPARE(d.warehouseName(), QString("二号仓"));
    }

    void saleModeToggle()
    {
        SaleDraft d = draftIn("CK1");
        QCOMPARE(d.scan("SN-A").kind, SaleDraft::ScanResult::Added);
        d.toggleSaleMode();
        QCOMPARE(d.header.saleMode, QString("批发"));
        QCOMPARE(d.lines[0].saleMode, QString("批发"));
        // The toggle relabels the header and the lines but leaves the price at 1000.
        QCOMPARE(d.lines[0].price.toDouble(), 1000.0);
        // The order mode is neither of the two toggled ones; from it the toggle goes to 零售.
        d.header.saleMode = "客户预定";
        d.toggleSaleMode();
        QCOMPARE(d.header.saleMode, QString("零售"));
        QCOMPARE(d.lines[0].saleMode, QString("零售"));
    }

    // Due = lines total x discount; arrears = due - paid, 0 when the difference is a discount.
    void totals_data()
    {
        QTest::addColumn<QList<qint64>>("subtotals");   // ten-thousandths
        QTest::addColumn<QString>("zk");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("arrears");
        const QList<qint64> two{1000000, 500000};   // 100 + 50
        QTest::newRow("paid in full") << two << "1" << "150" << false << "150.00" << "0.00";
        QTest::newRow("owes") << two << "1" << "130" << false << "150.00" << "20.00";
        QTest::newRow("credit") << two << "1" << "170" << false << "150.00" << "-20.00";
        // 150 x 0.9 = 135 due, less 100 paid leaves 35.
        QTest::newRow("discount factor") << two << "0.9" << "100" << false << "135.00" << "35.00";
        // A factor that can't be read counts as 1, and an empty paid text as 0.
        QTest::newRow("factor not a number") << two << "abc" << "" << false << "150.00" << "150.00";
        QTest::newRow("difference is discount") << two << "0.9" << "100" << true << "135.00" << "0.00";
        // The subtotals 0.3333 + 0.3333 + 0.3334 make exactly 1, so 0.15 is due and 0.05 stays
        // open after 0.1 is paid.
        QTest::newRow("exact cents") << QList<qint64>{3333, 3333, 3334} << "0.15" << "0.1" << false
                                     << "0.15" << "0.05";
        QTest::newRow("no lines") << QList<qint64>{} << "1" << "" << false << "0.00" << "0.00";
    }
    void totals()
    {
        QFETCH(QList<qint64>, subtotals);
        QFETCH(QString, zk);
        QFETCH(QString, paid);
        QFETCH(bool, box);
        QFETCH(QString, due);
        QFETCH(QString, arrears);
        SaleDraft d = draftIn("CK1");
        // Appending to lines directly bypasses the draft's own update, hence the explicit
        // recomputeDue below.
        for (qint64 s : subtotals)
            d.lines.append(lineOf("P1", Money::fromUnits(s)));
        d.header.discount = DocumentTotals::discountOf(zk);
        d.header.paid = Money::fromText(paid);
        d.header.differenceIsDiscount = box;
        d.recomputeDue();
        QCOMPARE(d.header.due.toString(), due);
        QCOMPARE(d.arrears().toString(), arrears);
        QCOMPARE(d.totalQuantity(), double(subtotals.size()));
    }

    // Each step fills the one field the previous message asked for, which pins the order of the
    // checks. An empty text means the draft may be saved.
    void saveRefusalsInOrder()
    {
        SaleDraft d;
        QCOMPARE(d.saveRefusal(), QString("请选择仓库名称"));
        d.setWarehouse("CK1");
        QCOMPARE(d.saveRefusal(), QString("请选择客户的名称"));
        d.header.customerCode = "KH1";
        QCOMPARE(d.saveRefusal(), QString("请选择业务员名称"));
        d.header.salespersonCode = "YWY1";
        QCOMPARE(d.saveRefusal(), QString("请选择支出账号"));
        d.header.accountCode = "ZH1";
        QCOMPARE(d.saveRefusal(), QString("账单号不能为空"));
        // One line is enough, even with a subtotal of zero.
        d.lines.append(lineOf("P1", Money()));
        QCOMPARE(d.saveRefusal(), QString());
    }

    // An order conversion replaces whatever the draft held: earlier lines and serial marks go.
    void prefillFromOrderReplacesDraft()
    {
        SaleDraft d = draftIn("CK1");
        QCOMPARE(d.scan("SN-A", true).kind, SaleDraft::ScanResult::Added);
        SaleLine ordered = lineOf("P2", Money::fromText("1700"), 2);
        ordered.price = Money::fromText("900");
        ordered.discount = 0.95;
        ordered.serials = "SN-B";
        // Warehouse and serials of the ordered line differ from what must come out: the draft's
        // warehouse replaces CK9, and the serial is dropped.
        ordered.warehouseCode = "CK9";
        d.prefillFromOrder("CK2", "二号仓", "KH7", "王五", {ordered, lineOf("PS", Money::fromText("30"))}, "YD0001");

        QCOMPARE(d.warehouseCode(), QString("CK2"));
        QCOMPARE(d.header.warehouseName, QString("二号仓"));
        QCOMPARE(d.header.customerCode, QString("KH7"));
        QCOMPARE(d.header.customerName, QString("王五"));
        QCOMPARE(d.header.orderNumber, QString("YD0001"));
        QVERIFY(d.takenUnits().isEmpty());
        QCOMPARE(d.lines.size(), 2);
        const SaleLine& l = d.lines.at(0);
        QCOMPARE(l.productCode, QString("P2"));
        QCOMPARE(l.warehouseCode, QString("CK2"));
        QCOMPARE(l.saleMode, QString("客户预定"));
        QCOMPARE(l.serials, QString());
        QCOMPARE(l.price, Money::fromText("900"));
        QCOMPARE(l.discount, 0.95);
        QCOMPARE(l.quantity, 2.0);
        // Average price, commission and points are not set on the ordered line, so they have to
        // come from the product row; 3 points x 2 pieces make 6.
        QCOMPARE(l.avgPrice, Money::fromText("750.5"));
        QCOMPARE(l.commission, 2.0);
        QCOMPARE(l.points(), 6.0);
        // The subtotals are taken as ordered, 1700 + 30. Recalculating the first line would give
        // 900 x 2 x 0.95 = 1710 instead.
        QCOMPARE(d.header.due, Money::fromText("1730"));
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSaleDraft)
#include "tst_saledraft.moc"
