// The payment forms' services against a real database: payments on account for both party kinds
// in each points mode, the netting as a table of signed cases, the repayment of one sale and the
// amount as typed. Their refusals and rollback: tests/core/tst_postingrollback.
#include "core/AppError.h"
#include "core/TdmLookups.h"
#include "finance/PartyMoney.h"
#include "sales/SalePosting.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QTest>

using PartyMoney::Direction;
using PartyMoney::Party;
// Lets addColumn, QFETCH and the row streaming carry the enum inside a QVariant. The macro
// specialises a template of Qt, so it has to stand at global scope, outside the anonymous
// namespace below.
Q_DECLARE_METATYPE(PartyMoney::Party)
Q_DECLARE_METATYPE(PartyMoney::Direction)

namespace {
// Builds the entry shared by these tests, so only the amount varies. The remark holds a quote and
// the LIKE wildcards % and _ on purpose: pay() expects it back in beizhu character for character,
// which fails as soon as the text is pasted into a statement instead of bound.
PartyMoney::Entry entry(double amount)
{
    return {Money::fromDouble(amount), "YWY1", "ZH1", "月结'%_", QDate(2024, 9, 2)};
}
// Writes the two settings that decide the points. Under "ze" the amount is divided by dh, so the
// default of 100 gives 2.5 points for a payment of 250.
void setPointsMode(const QString& mode, const QString& dh = "100")
{
    dm().settings().writeString("xtbl", "khjf", mode);
    dm().settings().writeString("xtbl", "dh", dh);
}
}

// Relies on DbFixture for the database and for exec, cell and rows. Expected texts with "|"
// between the values follow the column order of the SELECT they are compared with.
class TestPartyMoney : public DbFixture {
    Q_OBJECT
private slots:
    // QTest runs this before every data row, not just once per function, so each row starts from
    // the same balances. The tests update khinfo and gy without a WHERE clause and compare whole
    // tables, so a second customer or supplier inserted here would upset them. The 10 points and
    // the 1000 on the account are the base of the expected numbers below.
    void init()
    {
        QVERIFY(openShop());
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) VALUES ('KH1', '张三', 0, 0, 0, 10)");
        exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('GHS1', '华强', 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '李四')");
    }

    // Each direction for both party kinds in each points mode: balances after the netting,
    // points (customers under "ze" only, two decimals, no jfmx row), account, journal and ledger.
    void pay_data()
    {
        QTest::addColumn<Party>("party");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("arrears");
        QTest::addColumn<double>("credit");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("balances");   // qiankuanje|yucunje[|jifen]
        QTest::addColumn<double>("account");
        QTest::addColumn<QString>("journal");    // mx|jine
        QTest::addColumn<QString>("ledger");     // leixing|jine
        // Arrears 100 less 30 leaves 70. Under "sp" the points stay at the 10 set by init.
        QTest::newRow("customer pays part of its arrears, sp") << Party::Customer << Direction::PartyPays << "sp"
            << 100.0 << 0.0 << 30.0 << "70.0|0.0|10.0" << 1030.0 << "客户给公司打款|30" << "减欠款|30";
        // The payment goes beyond the arrears: 250 less 20 leaves a credit of 230. Points are
        // counted on the whole 250, not on the 230 left over: 10 + 250 / 100 = 12.5.
        QTest::newRow("customer pays beyond its arrears, ze") << Party::Customer << Direction::PartyPays << "ze"
            << 20.0 << 0.0 << 250.0 << "0.0|230.0|12.5" << 1250.0 << "客户给公司打款|250" << "减欠款|250";
        // The part after the colon is the dh value that pay() splits off. 10 / 3 = 3.333..., so 10
        // points become 13.33.
        QTest::newRow("points to two decimals, ze dh 3") << Party::Customer << Direction::PartyPays << "ze:3"
            << 0.0 << 0.0 << 10.0 << "0.0|10.0|13.33" << 1010.0 << "客户给公司打款|10" << "减欠款|10";
        // Money going out raises the arrears by 250, and the credit of 40 is netted off, which
        // leaves 210. Points are taken back: 10 - 2.5 = 7.5. The journal carries the sign of the
        // account movement, while the ledger keeps the positive amount.
        QTest::newRow("shop pays the customer, ze") << Party::Customer << Direction::ShopPays << "ze"
            << 0.0 << 40.0 << 250.0 << "210.0|0.0|7.5" << 750.0 << "公司给客户打款|-250" << "减应付|250";
        // Under "bj" the points stay at 10; with "ze" the same payment would take 0.4 away.
        QTest::newRow("shop pays the customer, bj") << Party::Customer << Direction::ShopPays << "bj"
            << 0.0 << 40.0 << 40.0 << "0.0|0.0|10.0" << 960.0 << "公司给客户打款|-40" << "减应付|40";
        // Suppliers have no points to read back, so the balances hold two values only: 500 less
        // 200 leaves 300.
        QTest::newRow("shop pays a supplier, ze has no effect") << Party::Supplier << Direction::ShopPays << "ze"
            << 0.0 << 500.0 << 200.0 << "0.0|300.0" << 800.0 << "公司给供货商打款|-200" << "减应付|200";
        // 10.005 has to arrive as 10.01 in credit, account, journal and ledger alike. If one of
        // them kept the third decimal, the rows would no longer add up to the account.
        QTest::newRow("booked in whole fen") << Party::Supplier << Direction::PartyPays << "sp"
            << 0.0 << 0.0 << 10.005 << "0.0|10.01" << 1010.01 << "供货商给公司打款|10.01" << "减欠款|10.01";
        // With no arrears to reduce, the whole 80 becomes credit. The journal amount is positive
        // because the money comes into the shop's account.
        QTest::newRow("supplier refunds, sp") << Party::Supplier << Direction::PartyPays << "sp"
            << 0.0 << 0.0 << 80.0 << "0.0|80.0" << 1080.0 << "供货商给公司打款|80" << "减欠款|80";
    }
    void pay()
    {
        QFETCH(Party, party);
        QFETCH(Direction, direction);
        QFETCH(QString, mode);
        QFETCH(double, arrears);
        QFETCH(double, credit);
        QFETCH(double, amount);
        QFETCH(QString, balances);
        QFETCH(double, account);
        QFETCH(QString, journal);
        QFETCH(QString, ledger);
        // "ze:3" is cut into the mode "ze" and the divisor "3"; a mode without a colon gets 100.
        setPointsMode(mode.section(':', 0, 0), mode.contains(':') ? mode.section(':', 1) : "100");
        const bool customer = party == Party::Customer;
        const QString table = customer ? "khinfo" : "gy";
        exec("UPDATE " + table + " SET qiankuanje = ?, yucunje = ?", {arrears, credit});
        // The code is passed in lower case although it is stored as KH1 or GHS1, so the party has
        // to be found regardless of case. The ledger check below expects the code as passed, not
        // as stored.
        PartyMoney::pay(party, customer ? "kh1" : "ghs1", direction, entry(amount));
        // The values are joined inside SQLite, which writes a REAL with its decimal point: 70
        // reads "70.0". The journal and ledger checks go through rows(), which gives plain "30",
        // hence the two notations in the data table.
        QCOMPARE(cell("SELECT qiankuanje || '|' || yucunje" + QString(customer ? " || '|' || jifen" : "") + " FROM " + table)
                     .toString(),
                 balances);
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), account);
        // kahao takes the account's code ZH1, not the card number 001 of the account row. gl and
        // lsh are empty texts, whereas khbianhao has to be a real NULL, which typeof tells apart
        // from an empty text.
        QCOMPARE(rows("SELECT kahao, mx, jine, ywybianhao, khmc, gl, lsh, rq, typeof(khbianhao) FROM gsccmx"),
                 QStringList{"ZH1|" + journal + "|YWY1|" + (customer ? "张三" : "华强") + "|||2024-09-02|null"});
        // Customers and suppliers have separate ledger tables with the same columns. Comparing the
        // complete list also proves that one payment writes exactly one row.
        QCOMPARE(rows("SELECT riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu, zhanghao FROM " + QString(customer ? "khhk" : "gyhk")),
                 QStringList{"2024-09-02|" + QString(customer ? "kh1" : "ghs1") + "|YWY1|" + ledger + "||月结'%_|ZH1"});
        QCOMPARE(cell("SELECT count(*) FROM jfmx").toInt(), 0);
    }

    // "抵冲": a negative arrears folds into credit, a negative credit into arrears, then the
    // two are netted; NULL counts 0; nothing but the two columns changes.
    void net_data()
    {
        // The columns are QVariant rather than double so that an invalid value can be bound as
        // NULL.
        QTest::addColumn<QVariant>("arrears");
        QTest::addColumn<QVariant>("credit");
        QTest::addColumn<QString>("after");
        // Each result follows from arrears minus credit: a positive difference stays as arrears, a
        // negative one as credit. Here -15 - 10 = -25, so 25 of credit.
        QTest::newRow("negative arrears") << QVariant(-15.0) << QVariant(10.0) << "0.0|25.0";
        QTest::newRow("equal") << QVariant(12.5) << QVariant(12.5) << "0.0|0.0";
        QTest::newRow("arrears larger") << QVariant(100.0) << QVariant(30.0) << "70.0|0.0";
        QTest::newRow("credit larger") << QVariant(20.0) << QVariant(50.0) << "0.0|30.0";
        QTest::newRow("negative credit") << QVariant(5.0) << QVariant(-7.25) << "12.25|0.0";
        // The two cross over: -3 of arrears is a credit of 3, -4 of credit is arrears of 4, and
        // netting leaves arrears of 1.
        QTest::newRow("both negative") << QVariant(-3.0) << QVariant(-4.0) << "1.0|0.0";
        QTest::newRow("null arrears") << QVariant() << QVariant(8.0) << "0.0|8.0";
        QTest::newRow("already netted") << QVariant(9.0) << QVariant(0.0) << "9.0|0.0";
    }
    void net()
    {
        QFETCH(QVariant, arrears);
        QFETCH(QVariant, credit);
        QFETCH(QString, after);
        for (const Party party : {Party::Customer, Party::Supplier}) {
            const QString table = party == Party::Customer ? "khinfo" : "gy";
            exec("UPDATE " + table + " SET qiankuanje = ?, yucunje = ?", {arrears, credit});
            // The harness runs the action and reports which tables it changed. The lambda takes
            // party by value, so it does not depend on the loop variable.
            PostingHarness h({[party] {
                                  PartyMoney::net(party, party == Party::Customer ? "KH1" : "GHS1");
                                  return QString();
                              },
                              {}});
            h.post();
            // In the "null arrears" case the column may still be NULL, and NULL joined to a text
            // gives NULL. COALESCE prevents that, and the factor 1.0 makes the integer 0 print as
            // "0.0".
            QCOMPARE(cell("SELECT (COALESCE(qiankuanje, 0) * 1.0) || '|' || yucunje FROM " + table).toString(), after);
            // An empty list passes as well, so a netting that finds nothing to do may leave the
            // table alone.
            for (const QString& changed : h.changedTables())
                QCOMPARE(changed, table);
        }
    }

    // The repayment of one sale: credit and points up, account, rows, history and arrears below 0;
    // the sale cannot be deleted afterwards.
    void repaySale()
    {
        // Points are on with dh 100, so the three repayments bring 0.30, 0.705 and 0.05 on top of
        // the initial 10.
        setPointsMode("ze");
        exec("UPDATE khinfo SET qiankuanje = 100");
        exec("INSERT INTO yewuzhu (liushuihao, khbianhao, djzhuangtai, sfshangchuan) VALUES ('XS1', 'KH1', 100, '')");
        PartyMoney::repaySale("XS1", entry(30), "30");
        // The last argument is the amount as typed and goes into the sale's history. It is trimmed
        // but keeps its trailing zero, so the history reads 70.50 where the booked rows hold 70.5.
        PartyMoney::repaySale("XS1", entry(70.5), " 70.50 ");
        PartyMoney::repaySale("XS1", entry(5), "5");
        // The credit is 30 + 70.5 + 5 = 105.5 while the arrears stay at 100. The points come to
        // 11.055, shown as 11.06.
        QCOMPARE(rows("SELECT qiankuanje, yucunje, jifen FROM khinfo"), QStringList{"100|105.5|11.06"});
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), 1105.5);
        // The history grows by appending, with no separator between repayments. The sale's own
        // remainder may pass zero: 100 - 105.5 = -5.5.
        QCOMPARE(rows("SELECT sfshangchuan, djzhuangtai FROM yewuzhu"),
                 QStringList{"2024-09-02还款302024-09-02还款70.502024-09-02还款5|-5.5"});
        QCOMPARE(rows("SELECT mx, jine, khmc, gl, lsh FROM gsccmx"),
                 (QStringList{"客户按单据给公司打款|30|张三||", "客户按单据给公司打款|70.5|张三||",
                              "客户按单据给公司打款|5|张三||"}));
        // Unlike a payment on account, a repayment leaves the remark empty and the account NULL in
        // the ledger, although the entry carries both.
        QCOMPARE(rows("SELECT leixing, jine, caozuo, beizhu, typeof(zhanghao) FROM khhk"),
                 (QStringList{"客户按单据还款|30|||null", "客户按单据还款|70.5|||null", "客户按单据还款|5|||null"}));
        // The refusal comes back as a text, so nothing has to be caught here.
        QCOMPARE(SalePosting::removeRefusal("XS1"), QStringLiteral("此单据有还款记录，不能删除"));
    }

    // A repayment leaves both balances standing: it credits and never nets.
    void repaymentDoesNotNet()
    {
        exec("UPDATE khinfo SET qiankuanje = 50");
        exec("INSERT INTO yewuzhu (liushuihao, khbianhao, djzhuangtai, sfshangchuan) VALUES ('XS1', 'KH1', 50, '')");
        PartyMoney::repaySale("XS1", entry(20), "20");
        // With netting the result would be 30|0.
        QCOMPARE(rows("SELECT qiankuanje, yucunje FROM khinfo"), QStringList{"50|20"});
    }

    // The amount as typed: only a number above 0 within the money range.
    void amountOf_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");   // the amount, or the refusal
        QTest::newRow("plain") << "30" << "30.00";
        // Full-width digits and point, as an input method may produce them, count as ordinary
        // ones.
        QTest::newRow("full width") << "１２．５" << "12.50";
        QTest::newRow("blank") << "  " << "请填写本次打款金额";
        QTest::newRow("zero") << "0" << "打款金额必须大于0";
        QTest::newRow("negative") << "-5" << "打款金额必须大于0";
        QTest::newRow("letters") << "30元" << "“30元”不是有效的数值";
        // Digits only, yet refused with the same text as letters, because the value lies outside
        // the money range.
        QTest::newRow("beyond range") << "123456789012345" << "“123456789012345”不是有效的数值";
        QTest::newRow("in fen") << "0.125" << "0.13";
        // The check for above 0 applies to the rounded amount: 0.004 becomes 0.00 and is refused,
        // while 0.125 above becomes 0.13.
        QTest::newRow("below a fen") << "0.004" << "打款金额必须大于0";
    }
    void amountOf()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        try {
            // Both outcomes are compared with the same column. If a refusal is expected but none
            // is thrown, the amount's text differs from the message and the row fails here.
            QCOMPARE(PartyMoney::amountOf(typed).toString(), result);
        } catch (const AppError& e) {
            QCOMPARE(e.message(), result);
        }
    }
};

// Runs on a QCoreApplication, so no display is needed; a test that creates widgets could not run
// under this main.
QTEST_GUILESS_MAIN(TestPartyMoney)
#include "tst_partymoney.moc"
