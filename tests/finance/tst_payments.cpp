// Payments on account and the repayment of one sale against a real database: balances with the
// netting, account, journal and ledger rows, the sale's repayment mark. Their refusals and
// rollback: tests/core/tst_postingrollback.
#include "core/TdmLookups.h"
#include "finance/Payments.h"
#include "support/DbFixture.h"

#include <QTest>

using MoneyLedger::Party;
// Both enums are data columns below, and QTest moves them through QVariant, which needs them
// declared at global scope.
Q_DECLARE_METATYPE(MoneyLedger::Party)
Q_DECLARE_METATYPE(Payments::Direction)

namespace {
// Builds a complete payment for either party. The codes and names must match the rows inserted by
// init: the code selects the row whose balances move, and the journal check expects the name.
// Account, remark and date reappear in the ledger and journal checks.
Payments::Payment payment(Party party, Payments::Direction direction, double amount)
{
    Payments::Payment p;
    p.party = party;
    p.direction = direction;
    p.partyCode = party == Party::Customer ? "KH1" : "G1";
    p.partyName = party == Party::Customer ? "张三" : "华强";
    p.salesperson = "YWY1";
    p.account = "ZH1";
    p.remark = "月结";
    p.date = QDate(2024, 9, 2);
    p.amount = Money::fromDouble(amount);
    return p;
}
}

// Relies on DbFixture for the shop database and its query helpers. The functions insert what they
// need on top of init and compare stored rows, not return values.
class TestPayments : public DbFixture {
    Q_OBJECT

private slots:
    // Runs before every data row, so the balances start at 0 and the account at 1000 each time.
    // The checks read khinfo, gy and gscc on the assumption of a single party of each kind and a
    // single account.
    void init()
    {
        QVERIFY(openShop());
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) VALUES ('KH1', '张三', 0, 0, 0, 0)");
        exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('G1', '华强', 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)");
    }

    // A payment on account: the balances after the netting, the account, and the journal and
    // ledger rows with their texts.
    void payOnAccount_data()
    {
        QTest::addColumn<Party>("party");
        QTest::addColumn<Payments::Direction>("direction");
        QTest::addColumn<double>("arrears");    // before
        QTest::addColumn<double>("credit");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("after");     // qiankuanje|yucunje
        QTest::addColumn<double>("account");
        QTest::addColumn<QString>("journal");   // mx|jine
        QTest::addColumn<QString>("ledger");    // leixing|jine|beizhu|zhanghao
        using D = Payments::Direction;
        // The payment is credited and netted against the arrears: 100 - 30 = 70. The account rises
        // from 1000 to 1030.
        QTest::newRow("customer pays part of its arrears")
            << Party::Customer << D::PartyPays << 100.0 << 0.0 << 30.0 << "70.0|0.0" << 1030.0
            << "客户给公司打款|30.0" << "减欠款|30.0|月结|ZH1";
        // 50 against arrears of 20 clears them and leaves 30 as credit.
        QTest::newRow("customer pays more than it owes")
            << Party::Customer << D::PartyPays << 20.0 << 0.0 << 50.0 << "0.0|30.0" << 1050.0
            << "客户给公司打款|50.0" << "减欠款|50.0|月结|ZH1";
        // Paying out adds 40 of arrears, which cancel the credit of 40. The journal shows the
        // outflow as -40, while the ledger keeps the amount positive.
        QTest::newRow("shop pays what it owes the customer")
            << Party::Customer << D::ShopPays << 0.0 << 40.0 << 40.0 << "0.0|0.0" << 960.0
            << "公司给客户打款|-40.0" << "减应付|40.0|月结|ZH1";
        // Suppliers follow the same rule: a credit of 500 less the 200 paid leaves 300, and the
        // account falls to 800.
        QTest::newRow("shop pays a supplier part of what it owes")
            << Party::Supplier << D::ShopPays << 0.0 << 500.0 << 200.0 << "0.0|300.0" << 800.0
            << "公司给供货商打款|-200.0" << "减应付|200.0|月结|ZH1";
        // Nothing is there to net against, so the refund of 80 stays as credit.
        QTest::newRow("supplier refunds while owing nothing")
            << Party::Supplier << D::PartyPays << 0.0 << 0.0 << 80.0 << "0.0|80.0" << 1080.0
            << "供货商给公司打款|80.0" << "减欠款|80.0|月结|ZH1";
    }
    void payOnAccount()
    {
        QFETCH(Party, party);
        QFETCH(Payments::Direction, direction);
        QFETCH(double, arrears);
        QFETCH(double, credit);
        QFETCH(double, amount);
        QFETCH(QString, after);
        QFETCH(double, account);
        QFETCH(QString, journal);
        QFETCH(QString, ledger);
        const QString table = party == Party::Customer ? "khinfo" : "gy";
        // Overwrites the zeros from init, so each row sets its own starting balances.
        exec("UPDATE " + table + " SET qiankuanje = ?, yucunje = ?", {arrears, credit});
        Payments::payOnAccount(payment(party, direction, amount));
        QCOMPARE(cell("SELECT qiankuanje || '|' || yucunje FROM " + table).toString(), after);
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), account);
        // Joining with || gives NULL as soon as one part is NULL, so this comparison also proves
        // that gl and lsh are empty texts and not NULL.
        QCOMPARE(cell("SELECT mx || '|' || jine || '|' || khmc || '|' || gl || '|' || lsh || '|' || rq FROM gsccmx")
                     .toString(),
                 journal + "|" + (party == Party::Customer ? "张三" : "华强") + "|||2024-09-02");
        // The ledger table depends on the party kind; the columns read from it are the same for
        // both.
        const QString ledgerTable = party == Party::Customer ? "khhk" : "gyhk";
        // The expected text ends in "||YWY1" because caozuo, between the account and the
        // salesperson, is empty.
        QCOMPARE(cell("SELECT leixing || '|' || jine || '|' || beizhu || '|' || zhanghao || '|' || caozuo || '|' || ywy "
                      "FROM " + ledgerTable).toString(),
                 ledger + "||YWY1");
    }

    // The repayment of one sale: credit and account up, its rows, no netting, and the sale's
    // history and outstanding arrears; a sale with a history cannot be deleted.
    void repaySale()
    {
        exec("UPDATE khinfo SET qiankuanje = 100");
        exec("INSERT INTO yewuzhu (liushuihao, khbianhao, djzhuangtai, sfshangchuan) VALUES ('XS1', 'KH1', 100, '')");
        // The typed text is passed beside the amount and is what the sale's history shows.
        Payments::repaySale("XS1", payment(Party::Customer, Payments::Direction::PartyPays, 30), "30");
        Payments::repaySale("XS1", payment(Party::Customer, Payments::Direction::PartyPays, 70.5), "70.5");
        // Credit rises by 30 + 70.5 while the arrears stay at 100. Netting would have left 0.0|0.5
        // instead.
        QCOMPARE(cell("SELECT qiankuanje || '|' || yucunje FROM khinfo").toString(), "100.0|100.5");
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), 1100.5);
        // The two history entries follow each other without a separator, and the sale's remainder
        // goes below zero: 100 - 100.5 = -0.5.
        QCOMPARE(cell("SELECT sfshangchuan || '|' || djzhuangtai FROM yewuzhu").toString(),
                 "2024-09-02还款302024-09-02还款70.5|-0.5");
        QCOMPARE(cell("SELECT group_concat(mx || ':' || jine, ';') FROM gsccmx").toString(),
                 "客户按单据给公司打款:30.0;客户按单据给公司打款:70.5");
        // Without COALESCE a NULL account would turn the whole term into NULL, and group_concat
        // skips NULLs, so the row would vanish from the text. beizhu is empty although the payment
        // carries a remark.
        QCOMPARE(cell("SELECT group_concat(leixing || ':' || jine || ':' || beizhu || ':' || COALESCE(zhanghao, 'NULL'), ';') "
                      "FROM khhk").toString(),
                 "客户按单据还款:30.0::NULL;客户按单据还款:70.5::NULL");
    }
};

QTEST_GUILESS_MAIN(TestPayments)
#include "tst_payments.moc"
