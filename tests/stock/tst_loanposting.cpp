// Loans against a real database: the lend, the give-back and the conversion into a sale with their
// exact rows, the drafts' candidates, marks and figures, refusals, a failure at the last write
// (nothing left, a retry posts once), the sales list's delete of a conversion (its exact inverse),
// lend rows of earlier versions, the quantity rule, and the list, summary and purge queries. After
// every posting each unit is in stock, on loan or sold.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "sales/SalePosting.h"
#include "stock/LoanDraft.h"
#include "stock/LoanLedger.h"
#include "stock/LoanPosting.h"
#include "stock/LoanQueries.h"
#include "stock/SerialList.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"
#include "support/SerialUnits.h"
#include "support/Thrown.h"

#include <QTest>

namespace {
using Kind = LoanDraft::Kind;

// A shop: phone P1 (retail 150, tier 3 100, cost 90, commission 5) with A-1..A-3 in stock in CK1
// (stock 3) and B-1 in CK2 (stock 1); charger P2 without serials (CK1 10, tier 3 15). Customer
// KH1 of class 三类批发客户, KH2 without a class; account ZH1 with 1000; salesperson Y1.
void loadShop()
{
    Db::exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, danwei, lsjia, pfjia, pfjia3, avgPrice, ygtc, sfjkc, sfkb) "
             "VALUES ('P1', '手机', '128G', 'X9', '台', 150, 120, 100, 90, 5, '是', '否'), "
             "('P2', '充电器', '', 'C1', '个', 20, 18, 15, 8, 0, '是', '否')");
    Db::exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '门店', '是'), ('CK2', '后仓', '否')");
    Db::exec("INSERT INTO khinfo (bianhao, mingcheng, zhengjianlx, jiesuanje, qiankuanje, yucunje) VALUES "
             "('KH1', '张三', '三类批发客户', 0, 0, 0), ('KH2', '李四', '', 0, 0, 0)");
    Db::exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 1000)");
    Db::exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '小王')");
    Db::exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 3, 'CK1'), ('P1', 1, 'CK2'), "
             "('P2', 10, 'CK1')");
    Db::exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES "
             "('P1', '2024-05-01', 1, 'CK1', 'A-1', ''), ('P1', '2024-05-01', 1, 'CK1', 'A-2', ''), "
             "('P1', '2024-05-01', 1, 'CK1', 'A-3', ''), ('P1', '2024-05-01', 1, 'CK2', 'B-1', '')");
}

LoanDraft lendDraft(const QString& customer = "KH1")
{
    LoanDraft d(Kind::Lend);
    d.header.number = "KHJH-SHOWN";
    d.header.paperNumber = "Z1";
    d.header.date = QDate(2024, 8, 1);
    d.header.customerCode = customer;
    d.header.salespersonCode = "Y1";
    d.header.remark = "试用";
    d.setWarehouse("CK1");
    return d;
}

// A lend of the three phones A-1..A-3 (3) and 2.5 chargers to KH1 from CK1; returns its number.
QString lendPhonesAndChargers()
{
    LoanDraft d = lendDraft();
    d.addLine("P1", 3, d.candidates("P1"));
    d.addLine("P2", 2.5, {});
    return LoanPosting::postLend(d);
}

LoanDraft handedOver(Kind kind, const LoanQueries::HandOver& h)
{
    LoanDraft d(kind);
    d.header.date = QDate(2024, 8, 5);
    d.header.salespersonCode = "Y1";
    d.header.accountCode = "ZH1";
    d.handOver(LoanQueries::handedOver(h));
    return d;
}

qint64 lendRowOf(const QString& number, const QString& product)
{
    return Db::cell("SELECT id FROM khjiehuo WHERE bianhao = ? AND spbianhao = ?", {number, product}).toLongLong();
}

QStringList serialsOf(const QList<StockLedger::SerialUnit>& units)
{
    QStringList out;
    for (const auto& u : units)
        out << u.serial;
    return out;
}

using Thrown::messageOf;

// Each unit is in stock, on loan or sold, never two and never none; and for every customer and
// product the loan balance equals the sum of the pair's loan rows. Returns what is wrong.
QStringList invariantBreaches()
{
    QStringList out;
    QHash<QString, int> lent, sold;
    for (const QString& ch1 : Db::rows("SELECT ch1 FROM khjiehuo WHERE jh = 'j'"))
        for (const QString& s : SerialList::split(ch1))
            ++lent[s.toUpper()];
    for (const QString& ch1 : Db::rows("SELECT ch1 FROM yewuc"))
        for (const QString& s : SerialList::split(ch1))
            ++sold[s.toUpper()];
    for (const QString& row : Db::rows("SELECT ch1, sl FROM spch")) {
        const QString serial = row.section('|', 0, 0).toUpper();
        const int states = (row.section('|', 1) == "1") + lent.value(serial) + sold.value(serial);
        if (states != 1)
            out << serial + " in " + QString::number(states) + " states";
    }
    if (Db::cell("SELECT count(*) FROM (SELECT khbianhao, spbianhao, sum(shuliang) s FROM khjiehuo "
                 "GROUP BY khbianhao, spbianhao) l LEFT JOIN jiehuo j USING (khbianhao, spbianhao) "
                 "WHERE abs(l.s - COALESCE(j.shuliang, 0)) > 1e-9").toInt() != 0)
        out << "jiehuo differs from the loan rows";
    return out;
}

const QStringList kMoneyRows{"gsccmx", "khhk", "jfmx"};
int moneyRows()
{
    int n = 0;
    for (const QString& t : kMoneyRows)
        n += Db::cell("SELECT count(*) FROM " + t).toInt();
    return n;
}
}

class TestLoanPosting : public DbFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openShop());
        loadShop();
    }

    // The lend's rows: lend rows (sysl the whole pieces, ch1 by CR), stock down, units out, the
    // balance up by the exact quantity; the stored number is drawn at the save, not the preview.
    void lendWritesExactRows_syslHalfToEvenWhileBalanceAndStockExact_twoNumbersPerDocument()
    {
        const QString no = lendPhonesAndChargers();
        QVERIFY(no.startsWith("KHJH"));
        QVERIFY(no != "KHJH-SHOWN");
        QCOMPARE(rows("SELECT khbianhao, ckbianhao, spbianhao, riqi, bianhao = ?, zbianhao, shuliang, ywybianhao, bz, "
                      "jh, wc, sysl, ch1 FROM khjiehuo ORDER BY id", {no}),
                 (QStringList{"KH1|CK1|P1|2024-08-01|1|Z1|3|Y1|试用|j|否|3|A-1\rA-2\rA-3",
                              "KH1|CK1|P2|2024-08-01|1|Z1|2.5|Y1|试用|j|否|2|"}));
        QCOMPARE(rows("SELECT khbianhao, spbianhao, shuliang FROM jiehuo ORDER BY id"),
                 (QStringList{"KH1|P1|3", "KH1|P2|2.5"}));
        QCOMPARE(rows("SELECT spbianhao, ckbianhao, kcshuliang FROM kc ORDER BY 1, 2"),
                 (QStringList{"P1|CK1|0", "P1|CK2|1", "P2|CK1|7.5"}));
        QCOMPARE(rows("SELECT ch1, ckbianhao, sl FROM spch ORDER BY rowid"),
                 (QStringList{"A-1|CK1|0", "A-2|CK1|0", "A-3|CK1|0", "B-1|CK2|1"}));
        QCOMPARE(moneyRows(), 0);
        QCOMPARE(invariantBreaches(), QStringList());

        // A half goes to the even neighbour: 3.5 -> 4; a second lend raises the pair's row.
        LoanDraft d = lendDraft();
        d.addLine("P2", 3.5, {});
        const QString second = LoanPosting::postLend(d);
        QCOMPARE(cell("SELECT sysl FROM khjiehuo WHERE bianhao = ?", {second}).toDouble(), 4.0);
        QCOMPARE(rows("SELECT khbianhao, spbianhao, shuliang FROM jiehuo ORDER BY id"),
                 (QStringList{"KH1|P1|3", "KH1|P2|6"}));
        QCOMPARE(invariantBreaches(), QStringList());
    }

    // A product with no stock row in the warehouse: the lend creates the row negative; quantity and
    // number of serials are not compared.
    void lendWithoutStockRowCreatesItNegative_quantityAndSerialsNotCompared()
    {
        LoanDraft d = lendDraft();
        d.setWarehouse("CK2");
        QCOMPARE(d.addLine("P2", 2, {}), QString());
        QCOMPARE(d.addLine("P1", 5, d.candidates("P1")), QString());   // one unit for five pieces
        LoanPosting::postLend(d);
        QCOMPARE(rows("SELECT spbianhao, kcshuliang FROM kc WHERE ckbianhao = 'CK2' ORDER BY 1"),
                 (QStringList{"P1|-4", "P2|-2"}));
        QCOMPARE(cell("SELECT ch1 FROM khjiehuo WHERE spbianhao = 'P1'").toString(), QString("B-1"));
    }

    // The lend refuses a unit that left the lend warehouse's stock after it was chosen; nothing
    // is written and the draft posts once the line is fixed.
    void lendRefusesUnitGoneMeanwhile_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("sold") << "UPDATE spch SET sl = 0 WHERE ch1 = 'A-2'";
        QTest::newRow("moved") << "UPDATE spch SET ckbianhao = 'CK2' WHERE ch1 = 'A-2'";
        QTest::newRow("another case, sold") << "UPDATE spch SET sl = 0 WHERE ch1 = 'a-2'";
    }
    void lendRefusesUnitGoneMeanwhile()
    {
        QFETCH(QString, meanwhile);
        LoanDraft d = lendDraft();
        d.addLine("P1", 2, unitsNamed(d.candidates("P1"), {"A-1", "A-2"}));
        exec(meanwhile);
        const QStringList before = tableDump("khjiehuo") + tableDump("kc") + tableDump("spch") + tableDump("jiehuo");
        QCOMPARE(messageOf([&] { LoanPosting::postLend(d); }), QString("串号A-2已不在借货仓库的库存中"));
        QCOMPARE(tableDump("khjiehuo") + tableDump("kc") + tableDump("spch") + tableDump("jiehuo"), before);
        QCOMPARE(d.lines.size(), 1);
        d.modifyLine(0, 1, unitsNamed(d.lines[0].units, {"A-1"}));
        QVERIFY(LoanPosting::postLend(d).startsWith("KHJH"));
    }

    // The refusals of every posting, in the form's order; nothing is written.
    void refusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("lend warehouse") << int(Kind::Lend) << "warehouse" << "请先填写仓库信息";
        QTest::newRow("lend customer") << int(Kind::Lend) << "customer" << "请先填写客户信息";
        QTest::newRow("lend lines") << int(Kind::Lend) << "lines" << "无借货记录，不能保存单据";
        QTest::newRow("lend quantity 1e308") << int(Kind::Lend) << "1e308" << "数量无效";
        QTest::newRow("lend quantity 0") << int(Kind::Lend) << "0" << "数量必须大于0";
        QTest::newRow("give-back customer") << int(Kind::GiveBack) << "customer" << "请先填写客户信息";
        QTest::newRow("give-back lines") << int(Kind::GiveBack) << "lines" << "无还货记录，不能保存单据";
        QTest::newRow("conversion salesperson") << int(Kind::Conversion) << "salesperson" << "请选择经办人";
        QTest::newRow("conversion account") << int(Kind::Conversion) << "account" << "请选择操作账号";
        QTest::newRow("conversion lines") << int(Kind::Conversion) << "lines" << "无还货记录，不能保存单据";
        QTest::newRow("conversion above lent") << int(Kind::Conversion) << "4" << "转销售数量不能大于借货数量";
        QTest::newRow("remark over 50") << int(Kind::GiveBack) << "remark" << "备注不能超过50个字";
    }
    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(QString, blank);
        QFETCH(QString, refusal);
        const QString lend = lendPhonesAndChargers();
        LoanDraft d = Kind(kind) == Kind::Lend ? lendDraft() : handedOver(Kind(kind), {0, lend});
        if (Kind(kind) == Kind::Lend)
            d.addLine("P2", 1, {});
        if (blank == "warehouse")
            d.setWarehouse({});
        else if (blank == "customer")
            d.header.customerCode.clear();
        else if (blank == "lines")
            d.lines.clear();
        else if (blank == "salesperson")
            d.header.salespersonCode.clear();
        else if (blank == "account")
            d.header.accountCode.clear();
        else if (blank == "remark")
            d.header.remark = QString(51, QChar(u'备'));
        else
            d.lines[0].quantity = blank.toDouble();
        const QStringList before = tableDump("khjiehuo") + tableDump("yewuzhu") + tableDump("tceshi");
        const QString error = messageOf([&] {
            Kind(kind) == Kind::Lend       ? LoanPosting::postLend(d)
            : Kind(kind) == Kind::GiveBack ? LoanPosting::postGiveBack(d)
                                           : LoanPosting::postConversion(d);
        });
        QCOMPARE(error, refusal);
        QCOMPARE(tableDump("khjiehuo") + tableDump("yewuzhu") + tableDump("tceshi"), before);
    }

    // Give back one of three phones, then the rest: the lend row keeps the others one per
    // line with CR LF, then holds an empty text at 0 and leaves the list; stock and units back.
    void giveBackPartialThenFull_balanceIsSumOfPairRows()
    {
        const QString lend = lendPhonesAndChargers();
        const qint64 phoneRow = lendRowOf(lend, "P1");
        LoanDraft d = handedOver(Kind::GiveBack, {phoneRow, {}});
        QCOMPARE(d.lines.size(), 1);
        QCOMPARE(d.lines[0].quantity, 3.0);
        QCOMPARE(d.lines[0].serials(), (QStringList{"A-1", "A-2", "A-3"}));
        QCOMPARE(d.warehouse(), QString("CK1"));
        QCOMPARE(d.header.customerName, QString("张三"));
        d.modifyLine(0, 1, unitsNamed(d.lines[0].units, {"A-2"}));
        const QString no = LoanPosting::postGiveBack(d);
        QVERIFY(no.startsWith("KHHH"));
        QCOMPARE(rows("SELECT khbianhao, ckbianhao, spbianhao, riqi, shuliang, jh, wc, sysl, ch1 FROM khjiehuo "
                      "WHERE bianhao = ?", {no}),
                 QStringList{"KH1|CK1|P1|2024-08-05|-1|h|否|<null>|A-2"});
        QCOMPARE(rows("SELECT sysl, ch1 FROM khjiehuo WHERE id = ?", {phoneRow}), QStringList{"2|A-1\r\nA-3\r\n"});
        QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'P1' AND ckbianhao = 'CK1'").toDouble(), 1.0);
        QCOMPARE(rows("SELECT ch1, ckbianhao, sl FROM spch ORDER BY rowid"),
                 (QStringList{"A-1|CK1|0", "A-2|CK1|1", "A-3|CK1|0", "B-1|CK2|1"}));
        QCOMPARE(LoanLedger::onLoan("KH1", "P1"), 2.0);
        QCOMPARE(moneyRows(), 0);
        QCOMPARE(invariantBreaches(), QStringList());

        // The whole lend's rest: both products, each lend row lowered by its own line.
        LoanDraft rest = handedOver(Kind::GiveBack, {0, lend});
        QCOMPARE(rest.lines.size(), 2);
        LoanPosting::postGiveBack(rest);
        QCOMPARE(rows("SELECT spbianhao, sysl, ch1 FROM khjiehuo WHERE bianhao = ? ORDER BY id", {lend}),
                 (QStringList{"P1|0|", "P2|0|"}));
        QCOMPARE(cell("SELECT typeof(ch1) FROM khjiehuo WHERE id = ?", {phoneRow}).toString(), QString("text"));
        // The 2.5 chargers were handed over as their whole pieces out (2): the balance keeps the
        // exact half, the lend row is at 0 and leaves the list.
        QCOMPARE(rows("SELECT spbianhao, shuliang FROM jiehuo ORDER BY id"), (QStringList{"P1|0", "P2|0.5"}));
        QCOMPARE(rows("SELECT spbianhao, kcshuliang FROM kc WHERE ckbianhao = 'CK1' ORDER BY 1"),
                 (QStringList{"P1|3", "P2|9.5"}));
        QVERIFY(LoanQueries::handedOver({0, lend}).isEmpty());
        QCOMPARE(invariantBreaches(), QStringList());
    }

    // Into another warehouse: stock row and units move together.
    void giveBackIntoAnotherWarehouseMovesStockAndUnits()
    {
        const QString lend = lendPhonesAndChargers();
        LoanDraft d = handedOver(Kind::GiveBack, {lendRowOf(lend, "P1"), {}});
        d.setWarehouse("CK2");
        QCOMPARE(d.lines.size(), 1);   // a give-back keeps its lines
        LoanPosting::postGiveBack(d);
        QCOMPARE(rows("SELECT spbianhao, ckbianhao, kcshuliang FROM kc WHERE spbianhao = 'P1' ORDER BY 2"),
                 (QStringList{"P1|CK1|0", "P1|CK2|4"}));
        QCOMPARE(rows("SELECT ch1, ckbianhao, sl FROM spch ORDER BY rowid"),
                 (QStringList{"A-1|CK2|1", "A-2|CK2|1", "A-3|CK2|1", "B-1|CK2|1"}));
        QCOMPARE(invariantBreaches(), QStringList());
    }

    // Above the balance: the question, and after Yes sysl goes negative and the row stays listed.
    void giveBackAboveBalanceLeavesSyslNegativeAndListed()
    {
        const QString lend = lendPhonesAndChargers();
        const qint64 row = lendRowOf(lend, "P2");
        LoanDraft d = handedOver(Kind::GiveBack, {row, {}});
        QCOMPARE(d.loanLeft(0), 2.5);
        QVERIFY(!d.modifyQuestion(0, 2.5));
        const auto question = d.modifyQuestion(0, 4);
        QVERIFY(question);
        QCOMPARE(question->text, QString("还货数量超过客户借货数量，是否继续?"));
        QCOMPARE(question->caption, QString("提示框"));
        d.modifyLine(0, 4, {});
        LoanPosting::postGiveBack(d);
        QCOMPARE(cell("SELECT sysl FROM khjiehuo WHERE id = ?", {row}).toDouble(), -2.0);
        QCOMPARE(LoanLedger::onLoan("KH1", "P2"), -1.5);
        QVERIFY(rows(LoanQueries::outstandingLines().sql).join(';').contains("|-2|"));
    }

    // A unit taken off the lend row meanwhile (given back in another give-back) refuses the post.
    void giveBackRefusesUnitNoLongerOnLoan()
    {
        const QString lend = lendPhonesAndChargers();
        const qint64 row = lendRowOf(lend, "P1");
        LoanDraft first = handedOver(Kind::GiveBack, {row, {}});
        LoanDraft second = first;
        first.modifyLine(0, 1, unitsNamed(first.lines[0].units, {"A-3"}));
        LoanPosting::postGiveBack(first);
        const QStringList before = tableDump("khjiehuo") + tableDump("spch") + tableDump("kc");
        QCOMPARE(messageOf([&] { LoanPosting::postGiveBack(second); }), QString("串号A-3已不在借货记录中"));
        QCOMPARE(tableDump("khjiehuo") + tableDump("spch") + tableDump("kc"), before);
    }

    // Converting one line of 2 phones at the tier price 100: a sale of 200 paid in full, the
    // account up by 200 with its journal row as a sale's, KH1's turnover up by 200 (KH2
    // untouched), the balance down by 2, stock and units as they were (A-3 stays on loan), no
    // ledger or points row.
    void conversionOfOneLine()
    {
        const QString lend = lendPhonesAndChargers();
        const qint64 row = lendRowOf(lend, "P1");
        LoanDraft d = handedOver(Kind::Conversion, {row, {}});
        QCOMPARE(d.header.tier, 3);
        QCOMPARE(d.lines[0].price, Money::fromDouble(100));
        QCOMPARE(d.modifyConversionLine(0, "100", "2", "1", unitsNamed(d.lines[0].units, {"A-1", "A-2"})), QString());
        const QStringList kc = tableDump("kc");
        const QString no = LoanPosting::postConversion(d);
        QVERIFY(no.startsWith("JHXS"));
        QCOMPARE(rows("SELECT fdbianhao, liushuihao = ?, zddanjuhao, riqi, khbianhao, ckbianhao, jbywybianhao, zshuliang, "
                      "zjine, yfjine, sfjine, qkjine, djzhuangtai, sfshangchuan, zhekou, qita, gscc, sfpf, yddh FROM yewuzhu",
                      {no}),
                 QStringList{"|1||2024-08-05|KH1|CK1|Y1|2|200|200|200|0|0||1|0|ZH1|借货转销售|"});
        // Like every other sale it names no customer order with an empty text (it used to be NULL).
        QCOMPARE(rows("SELECT typeof(yddh), typeof(fdbianhao), typeof(chae), typeof(zdyouhui) FROM yewuzhu"),
                 QStringList{"text|text|null|null"});
        QCOMPARE(rows("SELECT liushuihao = ?, spbianhao, ckbianhao, danjia, zhekou, shuliang, xjjine, ywybianhao, "
                      "khbianhao, sfpf, avgprice, tcds, ch1, xsrq FROM yewuc", {no}),
                 QStringList{"1|P1|CK1|100|1|2|200|Y1|KH1|借货转销售|90|5|A-1\rA-2|2024-08-05"});
        QCOMPARE(rows("SELECT spbianhao, shuliang, jh, wc, sysl, ch1 FROM khjiehuo WHERE bianhao = ?", {no}),
                 QStringList{"P1|-2|h|是借货转销售|<null>|"});
        QCOMPARE(rows("SELECT sysl, ch1 FROM khjiehuo WHERE id = ?", {row}), QStringList{"1|A-3\r\n"});
        QCOMPARE(rows("SELECT jine FROM gscc WHERE bianhao = 'ZH1'"), QStringList{"1200"});
        QCOMPARE(rows("SELECT bianhao, jiesuanje, qiankuanje, yucunje FROM khinfo ORDER BY bianhao"),
                 (QStringList{"KH1|200|0|0", "KH2|0|0|0"}));
        QCOMPARE(LoanLedger::onLoan("KH1", "P1"), 1.0);
        QCOMPARE(tableDump("kc"), kc);
        QCOMPARE(rows("SELECT ch1, sl FROM spch ORDER BY rowid"),
                 (QStringList{"A-1|0", "A-2|0", "A-3|0", "B-1|1"}));
        QCOMPARE(rows("SELECT kahao, jine, mx, ywybianhao, khmc, typeof(khbianhao), gl, lsh = ?, rq FROM gsccmx", {no}),
                 QStringList{"ZH1|200|借货转销售|Y1|张三|null|yewuzhu|1|2024-08-05"});
        QCOMPARE(moneyRows(), 1);
        QCOMPARE(invariantBreaches(), QStringList());
    }

    // A whole lend of two products at retail prices (KH2 has no class): each lend row loses only
    // its own product's units.
    void conversionOfWholeLend()
    {
        LoanDraft l = lendDraft("KH2");
        l.addLine("P1", 2, unitsNamed(l.candidates("P1"), {"A-1", "A-3"}));
        l.addLine("P2", 3, {});
        const QString lend = LoanPosting::postLend(l);
        LoanDraft d = handedOver(Kind::Conversion, {0, lend});
        QCOMPARE(d.lines.size(), 2);
        QCOMPARE(d.lines[0].price, Money::fromDouble(150));
        QCOMPARE(d.lines[1].price, Money::fromDouble(20));
        const QString no = LoanPosting::postConversion(d);
        QCOMPARE(rows("SELECT spbianhao, shuliang, xjjine, ch1 FROM yewuc WHERE liushuihao = ? ORDER BY rowid", {no}),
                 (QStringList{"P1|2|300|A-1\rA-3", "P2|3|60|"}));
        QCOMPARE(cell("SELECT zjine FROM yewuzhu").toDouble(), 360.0);
        QCOMPARE(rows("SELECT spbianhao, sysl, ch1 FROM khjiehuo WHERE bianhao = ? ORDER BY id", {lend}),
                 (QStringList{"P1|0|", "P2|0|"}));
        QCOMPARE(rows("SELECT bianhao, jiesuanje FROM khinfo ORDER BY bianhao"), (QStringList{"KH1|0", "KH2|360"}));
        QCOMPARE(invariantBreaches(), QStringList());
    }

    // The conversion's line edit: figures that are no number, a quantity not above 0 or above the
    // lend row's; the line unchanged after a refusal.
    void conversionLineEdit_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("price letters") << "abc" << "1" << "1" << "“abc”不是有效的数值";
        QTest::newRow("quantity empty") << "100" << "" << "1" << "“”不是有效的数值";
        QTest::newRow("quantity 1e308") << "100" << "1e308" << "1" << "“1e308”不是有效的数值";
        QTest::newRow("quantity 0") << "100" << "0" << "1" << "数量必须大于0";
        QTest::newRow("quantity negative") << "100" << "-1" << "1" << "数量必须大于0";
        QTest::newRow("discount letters") << "100" << "1" << "x" << "“x”不是有效的数值";
        QTest::newRow("above lent") << "100" << "4" << "1" << "转销售数量不能大于借货数量";
        QTest::newRow("ok") << "80" << "2" << "0.5" << "";
    }
    void conversionLineEdit()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, discount);
        QFETCH(QString, refusal);
        const QString lend = lendPhonesAndChargers();
        LoanDraft d = handedOver(Kind::Conversion, {lendRowOf(lend, "P1"), {}});
        QCOMPARE(d.modifyConversionLine(0, price, quantity, discount, {}), refusal);
        QCOMPARE(d.lines[0].subtotal(), refusal.isEmpty() ? Money::fromDouble(80) : Money::fromDouble(300));
    }

    // The candidates of each dialog and the marks of the lines.
    void candidatesAndMarks_productOncePerLend()
    {
        // Lend: units in stock in the lend warehouse, less those on a line; a line's delete gives
        // its units back; another warehouse drops the lines.
        LoanDraft lend = lendDraft();
        QCOMPARE(serialsOf(lend.candidates("P1")), (QStringList{"A-1", "A-2", "A-3"}));
        lend.addLine("P1", 1, unitsNamed(lend.candidates("P1"), {"A-2"}));
        QCOMPARE(serialsOf(lend.candidates("P1")), (QStringList{"A-1", "A-3"}));
        QCOMPARE(lend.addLine("p1", 1, {}), QString("已经添加过商品不能继续添加，请修改数量。"));
        QCOMPARE(serialsOf(lend.candidatesOfLine(0)), (QStringList{"A-1", "A-3"}));
        lend.modifyLine(0, 2, unitsNamed(lend.candidates("P1"), {"A-1", "A-3"}));   // A-2 free again
        QCOMPARE(serialsOf(lend.candidates("P1")), QStringList{"A-2"});
        QVERIFY(lend.removeLine(0));
        QCOMPARE(lend.candidates("P1").size(), 3);
        lend.addLine("P1", 1, unitsNamed(lend.candidates("P1"), {"A-1"}));
        lend.setWarehouse("CK2");
        QVERIFY(lend.lines.isEmpty());
        QCOMPARE(serialsOf(lend.candidates("P1")), QStringList{"B-1"});

        // Lend stock questions.
        LoanDraft q = lendDraft();
        QVERIFY(!q.addQuestion("P1", 3));
        QCOMPARE(q.addQuestion("P1", 4)->text, QString("库存数量不足是否继续添加?"));
        q.addLine("P2", 9, {});
        QCOMPARE(q.modifyQuestion(0, 11)->caption, QString("库存数量：10"));
        QVERIFY(!q.modifyQuestion(0, 10));

        // Give-back and conversion: the units the handed-over lend row lists, less the lines'.
        const QString no = lendPhonesAndChargers();
        for (Kind kind : {Kind::GiveBack, Kind::Conversion}) {
            LoanDraft d = handedOver(kind, {lendRowOf(no, "P1"), {}});
            QVERIFY(d.candidatesOfLine(0).isEmpty());   // all three stand on the line
            d.modifyLine(0, 1, unitsNamed(d.lines[0].units, {"A-1"}));
            QCOMPARE(serialsOf(d.candidatesOfLine(0)), (QStringList{"A-2", "A-3"}));
            QVERIFY(d.candidates("P1").isEmpty());   // nothing in stock is offered
        }
    }

    // A failure at the last write of each posting leaves nothing; a retry posts once.
    void failureAtLastWriteLeavesNothing_noLoanDocumentHasADelete_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("lend") << int(Kind::Lend);
        QTest::newRow("give-back") << int(Kind::GiveBack);
        QTest::newRow("conversion") << int(Kind::Conversion);
    }
    void failureAtLastWriteLeavesNothing_noLoanDocumentHasADelete()
    {
        QFETCH(int, kind);
        LoanDraft d = lendDraft();
        if (Kind(kind) == Kind::Lend) {
            d.addLine("P1", 2, unitsNamed(d.candidates("P1"), {"A-1", "A-2"}));
            d.addLine("P2", 1, {});
        } else {
            d = handedOver(Kind(kind), {0, lendPhonesAndChargers()});
            d.modifyLine(0, 2, unitsNamed(d.lines[0].units, {"A-1", "A-3"}));
        }
        auto post = [&] {
            return Kind(kind) == Kind::Lend       ? LoanPosting::postLend(d)
                   : Kind(kind) == Kind::GiveBack ? LoanPosting::postGiveBack(d)
                                                  : LoanPosting::postConversion(d);
        };
        // No loan document has a delete: the first post is rolled back by an outer transaction.
        PostingHarness harness({post, [](const QString&) {}}, {"tceshi"});
        {
            Transaction outer(dm().db());
            harness.post();
            outer.rollback();
        }
        QString error;
        QCOMPARE(harness.failAtLastWrite(&error), QStringList());
        QVERIFY(!error.isEmpty());
        const QString no = post();
        QCOMPARE(cell("SELECT count(*) FROM khjiehuo WHERE bianhao = ?", {no}).toInt(), 2);
        QCOMPARE(cell("SELECT count(DISTINCT bianhao) FROM khjiehuo WHERE bianhao LIKE ?", {no.left(4) + "%"}).toInt(), 1);
        QCOMPARE(invariantBreaches(), QStringList());
    }

    // The sales list's delete of a conversion is the conversion's exact inverse: the lend rows
    // reopened with their units, the loan balance back, the conversion rows and the sale gone,
    // account and turnover down with the journal row; stock and units untouched (the conversion
    // never moved them). A whole lend of phones and chargers: every table as before. The
    // conversion nets nothing, so neither does its delete: a customer who owes and holds credit
    // at once (a repayment by document does not net them) keeps both.
    void saleDeleteOfConversionIsItsExactInverse_data()
    {
        QTest::addColumn<double>("owing");    // qiankuanje before
        QTest::addColumn<double>("credit");   // yucunje before
        QTest::newRow("neither") << 0.0 << 0.0;
        QTest::newRow("owing and credit") << 100.0 << 40.0;
        QTest::newRow("credit above owing") << 30.0 << 40.0;
        QTest::newRow("owing only") << 100.0 << 0.0;
        QTest::newRow("credit only") << 0.0 << 40.0;
    }
    void saleDeleteOfConversionIsItsExactInverse()
    {
        QFETCH(double, owing);
        QFETCH(double, credit);
        exec("UPDATE khinfo SET jiesuanje = 7, qiankuanje = ?, yucunje = ? WHERE bianhao = 'KH1'", {owing, credit});
        const QString lend = lendPhonesAndChargers();
        PostingHarness harness({[&] { return LoanPosting::postConversion(handedOver(Kind::Conversion, {0, lend})); },
                                SalePosting::remove},
                               {"tceshi"});
        harness.post();
        QCOMPARE(harness.removed("spch"), QStringList());
        QCOMPARE(harness.removed("kc"), QStringList());
        // Only the turnover moved: 7 before, the conversion's total 330 added.
        QCOMPARE(rows("SELECT jiesuanje, qiankuanje, yucunje FROM khinfo WHERE bianhao = 'KH1'"),
                 QStringList{QStringLiteral("337|%1|%2").arg(owing).arg(credit)});
        QCOMPARE(harness.removeAndCompare(), QStringList());
        QCOMPARE(invariantBreaches(), QStringList());
    }

    // One line, part of it: the lend row gets its two units and quantity back beside the one it
    // kept; the units are lent again, so a give-back can take all three.
    void saleDeleteOfPartConversionReopensItsLendRow()
    {
        const QString lend = lendPhonesAndChargers();
        const qint64 row = lendRowOf(lend, "P1");
        LoanDraft d = handedOver(Kind::Conversion, {row, {}});
        QCOMPARE(d.modifyConversionLine(0, "100", "2", "1", unitsNamed(d.lines[0].units, {"A-1", "A-3"})), QString());
        const QStringList kc = tableDump("kc") + tableDump("spch");
        SalePosting::remove(LoanPosting::postConversion(d));
        QCOMPARE(rows("SELECT sysl FROM khjiehuo WHERE id = ?", {row}), QStringList{"3"});
        QCOMPARE(SerialList::split(cell("SELECT ch1 FROM khjiehuo WHERE id = ?", {row}).toString()),
                 (QStringList{"A-2", "A-1", "A-3"}));
        QCOMPARE(LoanLedger::onLoan("KH1", "P1"), 3.0);
        QCOMPARE(cell("SELECT count(*) FROM khjiehuo WHERE jh = 'h'").toInt(), 0);
        QCOMPARE(tableDump("kc") + tableDump("spch"), kc);
        QCOMPARE(invariantBreaches(), QStringList());
        LoanPosting::postGiveBack(handedOver(Kind::GiveBack, {row, {}}));
        QCOMPARE(rows("SELECT ch1, sl FROM spch WHERE ckbianhao = 'CK1' ORDER BY rowid"),
                 (QStringList{"A-1|1", "A-2|1", "A-3|1"}));
    }

    // A conversion saved before its rows named the lend row they settled cannot be undone: the
    // delete is refused and changes nothing.
    void saleDeleteOfOlderConversionIsRefused()
    {
        const QString no = LoanPosting::postConversion(handedOver(Kind::Conversion, {0, lendPhonesAndChargers()}));
        exec("UPDATE khjiehuo SET jhid = NULL WHERE bianhao = ?", {no});
        QString message;
        QCOMPARE(PostingHarness::refused([&] { SalePosting::remove(no); }, {}, &message), QStringList());
        QCOMPARE(message, QString("此借货转销售单没有记下所转的借货记录，不能删除"));
    }

    // A lend row written by an earlier version may name another warehouse than its units': the
    // give-back and the conversion take each unit where the hand-over read it, and post.
    void lendRowNamingAnotherWarehouseStillCloses_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("give-back") << int(Kind::GiveBack);
        QTest::newRow("conversion") << int(Kind::Conversion);
    }
    void lendRowNamingAnotherWarehouseStillCloses()
    {
        QFETCH(int, kind);
        LoanDraft l = lendDraft();
        l.addLine("P1", 1, unitsNamed(l.candidates("P1"), {"A-2"}));
        const QString lend = LoanPosting::postLend(l);
        exec("UPDATE khjiehuo SET ckbianhao = 'CK2' WHERE bianhao = ?", {lend});
        LoanDraft d = handedOver(Kind(kind), {0, lend});
        QCOMPARE(serialsOf(d.lines[0].units), QStringList{"A-2"});
        QCOMPARE(messageOf([&] { Kind(kind) == Kind::GiveBack ? LoanPosting::postGiveBack(d) : LoanPosting::postConversion(d); }),
                 QString());
        QCOMPARE(rows("SELECT sysl, ch1 FROM khjiehuo WHERE bianhao = ?", {lend}), QStringList{"0|"});
        // given back into the give-back's warehouse (the row's); sold where it stood
        QCOMPARE(rows("SELECT ckbianhao, sl FROM spch WHERE ch1 = 'A-2'"),
                 QStringList{Kind(kind) == Kind::GiveBack ? "CK2|1" : "CK1|0"});
        QCOMPARE(invariantBreaches(), QStringList());
    }

    // The services hold the quantity rule themselves: above 0 at the stock's four places.
    void quantityBelowTheStocksPlacesIsRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("refusal");
        for (const Kind k : {Kind::Lend, Kind::GiveBack, Kind::Conversion}) {
            const QByteArray name = k == Kind::Lend ? "lend" : k == Kind::GiveBack ? "give-back" : "conversion";
            QTest::newRow(name + " 0.00001") << int(k) << 0.00001 << "数量至少为0.0001";
            QTest::newRow(name + " 0") << int(k) << 0.0 << "数量必须大于0";
        }
    }
    void quantityBelowTheStocksPlacesIsRefused()
    {
        QFETCH(int, kind);
        QFETCH(double, quantity);
        QFETCH(QString, refusal);
        LoanDraft d = lendDraft();
        if (Kind(kind) == Kind::Lend)
            d.addLine("P2", 1, {});
        else
            d = handedOver(Kind(kind), {lendRowOf(lendPhonesAndChargers(), "P2"), {}});
        d.lines[0].quantity = quantity;
        QCOMPARE(LoanPosting::draftRefusal(d), refusal);
        QString message;
        QCOMPARE(PostingHarness::refused([&] {
                     Kind(kind) == Kind::Lend       ? LoanPosting::postLend(d)
                     : Kind(kind) == Kind::GiveBack ? LoanPosting::postGiveBack(d)
                                                    : LoanPosting::postConversion(d);
                 }, {}, &message),
                 QStringList());
        QCOMPARE(message, refusal);
    }

    // The list, the summary, the hand-overs and "去除为零商品" (exact zeros only).
    void queries_purgeRemovesExactZerosOnly()
    {
        const QString lend = lendPhonesAndChargers();
        LoanDraft back = handedOver(Kind::GiveBack, {lendRowOf(lend, "P2"), {}});
        LoanPosting::postGiveBack(back);   // P2 given back whole
        QCOMPARE(rows(LoanQueries::outstandingLines().sql),
                 QStringList{QString("%1|%2|张三|手机|台|X9|128G|门店|3|2024-08-01|Z1|试用|A-1 A-2 A-3|KH1|P1|CK1")
                                 .arg(lendRowOf(lend, "P1"))
                                 .arg(lend)});
        QCOMPARE(LoanQueries::handedOver({lendRowOf(lend, "P2"), {}}).size(), 1);   // by id, even at 0
        QCOMPARE(LoanQueries::handedOver({0, lend}).size(), 1);
        QVERIFY(LoanQueries::handedOver({0, "KHJH-NONE"}).isEmpty());
        exec("UPDATE jiehuo SET shuliang = 0 WHERE spbianhao = 'P2'");
        exec("INSERT INTO jiehuo (khbianhao, spbianhao, shuliang) VALUES ('KH2', 'P1', -1), ('KH2', 'P2', 0.00001)");
        QCOMPARE(rows("SELECT khmc, spmc, shuliang FROM (" + LoanQueries::summary().sql + ")"),
                 (QStringList{"张三|手机|3", "张三|充电器|0", "李四|手机|-1", "李四|充电器|1e-05"}));
        QCOMPARE(LoanQueries::purgeZeroBalances(), 1);
        QCOMPARE(rows("SELECT spbianhao, shuliang FROM jiehuo ORDER BY id"),
                 (QStringList{"P1|3", "P1|-1", "P2|1e-05"}));
    }
};

QTEST_GUILESS_MAIN(TestLoanPosting)
#include "tst_loanposting.moc"
