// One amount per movement where money is booked outside the paying documents' settlement: a loan
// conversion of a discounted line and payments on account of sub-fen amounts. The account moves
// by what its journal row states and the party's balance by what its ledger row states, in fen,
// so every account stays its opening plus its journal; the conversion's delete takes back
// exactly that. (The paying documents: tests/finance/tst_documentmoney and the posting tests.)
#include "core/TdmLookups.h"
#include "finance/Payments.h"
#include "sales/SalePosting.h"
#include "stock/LoanDraft.h"
#include "stock/LoanPosting.h"
#include "stock/LoanQueries.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QTest>

using MoneyLedger::Party;
using Payments::Direction;
Q_DECLARE_METATYPE(MoneyLedger::Party)
Q_DECLARE_METATYPE(Payments::Direction)

namespace {
Money money(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// The account less its opening (1000) and the sum of its journal rows: both to the ten-thousandth.
QString accountAndJournal()
{
    return Money::fromVariant(Db::cell("SELECT jine - 1000 FROM gscc WHERE bianhao = 'ZH1'")).toString(4) + " / "
           + Money::fromVariant(Db::cell("SELECT COALESCE(sum(jine), 0) FROM gsccmx WHERE kahao = 'ZH1'")).toString(4);
}
}

class TestOneAmount : public DbFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openShop());
        exec("INSERT INTO sp (bianhao, mingcheng, lsjia, avgPrice, sfjkc, sfkb) VALUES ('P2', '充电器', 20, 8, '是', '否')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '门店')");
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('KH1', '张三', 0, 0, 0)");
        exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('GY1', '供应商甲', 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '小王')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 10, 'CK1')");
    }

    // A lent charger converted at 10.01 x 0.95: the sale is due and paid 9.5095, the account
    // and its journal row move 9.51; the sale's delete takes back exactly that.
    void conversionOfADiscountedLine()
    {
        LoanDraft lend(LoanDraft::Kind::Lend);
        lend.header.date = QDate(2024, 8, 1);
        lend.header.customerCode = "KH1";
        lend.header.salespersonCode = "Y1";
        lend.setWarehouse("CK1");
        lend.addLine("P2", 1, {});
        const QString lent = LoanPosting::postLend(lend);
        const qint64 row = cell("SELECT id FROM khjiehuo WHERE bianhao = ?", {lent}).toLongLong();

        LoanDraft d(LoanDraft::Kind::Conversion);
        d.header.date = QDate(2024, 8, 5);
        d.header.salespersonCode = "Y1";
        d.header.accountCode = "ZH1";
        d.handOver(LoanQueries::handedOver({row, {}}));
        QCOMPARE(d.modifyConversionLine(0, "10.01", "1", "0.95", {}), QString());
        QCOMPARE(d.total(), money("9.5095"));

        PostingHarness harness({[d] { return LoanPosting::postConversion(d); },
                                [](const QString& no) { SalePosting::remove(no); }},
                               {"tceshi"});
        harness.post();
        QCOMPARE(rows("SELECT jine, mx FROM gsccmx"), QStringList{"9.51|借货转销售"});
        QCOMPARE(accountAndJournal(), QString("9.5100 / 9.5100"));
        // The conversion's sale deleted: the account back by its journal row, the loan stays converted.
        const QStringList left = harness.removeAndCompare();
        QVERIFY2(left.filter("gscc").isEmpty() && left.filter("khinfo").isEmpty(), qPrintable(left.join('\n')));
        QCOMPARE(accountAndJournal(), QString("0.0000 / 0.0000"));
    }

    // Payments on account of sub-fen amounts (a caller below the forms, which round as typed):
    // row, balance and account move by the same fen.
    void paymentsOfSubFenAmounts_data()
    {
        QTest::addColumn<Party>("party");
        QTest::addColumn<Direction>("direction");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("account");    // account less opening / journal
        QTest::addColumn<QString>("balances");   // qiankuanje|yucunje after
        QTest::addColumn<QString>("ledger");     // leixing|jine
        QTest::newRow("customer pays") << Party::Customer << Direction::PartyPays << "3.335" << "3.3400 / 3.3400"
                                       << "0|3.34" << "减欠款|3.34";
        QTest::newRow("shop pays a customer") << Party::Customer << Direction::ShopPays << "0.0051" << "-0.0100 / -0.0100"
                                              << "0.01|0" << "减应付|0.01";
        QTest::newRow("shop pays a supplier") << Party::Supplier << Direction::ShopPays << "12.3449" << "-12.3400 / -12.3400"
                                              << "12.34|0" << "减应付|12.34";
    }
    void paymentsOfSubFenAmounts()
    {
        QFETCH(Party, party);
        QFETCH(Direction, direction);
        QFETCH(QString, amount);
        QFETCH(QString, account);
        QFETCH(QString, balances);
        QFETCH(QString, ledger);
        Payments::Payment p;
        p.party = party;
        p.direction = direction;
        p.partyCode = party == Party::Customer ? "KH1" : "GY1";
        p.partyName = "名称";
        p.salesperson = "Y1";
        p.account = "ZH1";
        p.date = QDate(2024, 8, 5);
        p.amount = *Money::parse(amount);
        Payments::payOnAccount(p);
        QCOMPARE(accountAndJournal(), account);
        const QString table = party == Party::Customer ? "khinfo" : "gy";
        QCOMPARE(rows("SELECT qiankuanje, yucunje FROM " + table), QStringList{balances});
        QCOMPARE(rows("SELECT leixing, jine FROM " + QString(party == Party::Customer ? "khhk" : "gyhk")), QStringList{ledger});
    }

    // Less than half a fen books nothing: refused as no amount, nothing written.
    void paymentBelowHalfAFenIsRefused()
    {
        Payments::Payment p;
        p.partyCode = "KH1";
        p.account = "ZH1";
        p.amount = money("0.0049");
        QString refusal;
        QCOMPARE(PostingHarness::refused([&] { Payments::payOnAccount(p); }, {}, &refusal), QStringList());
        QCOMPARE(refusal, QString("请填写本次打款金额"));
    }
};

QTEST_GUILESS_MAIN(TestOneAmount)
#include "tst_oneamount.moc"
