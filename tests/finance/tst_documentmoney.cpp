// A paying document's settlement against a real database, one table for customers and
// suppliers, sale-like and return-like: balances, ledger row, journal row and account, then the
// reversal leaving every table as before (through the posting harness). A failure inside the
// caller's transaction: tests/core/tst_postingrollback.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "documents/DocumentMoney.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QSqlQuery>
#include <QTest>

using MoneyLedger::Party;
using DocumentMoney::Sign;
Q_DECLARE_METATYPE(MoneyLedger::Party)
Q_DECLARE_METATYPE(DocumentMoney::Sign)

namespace {
// The parse result is dereferenced without a check, so callers must pass well-formed amounts.
Money money(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// The three helpers choose by party alone, which lets one test body serve both sides: khinfo, khhk
// and KH1 for a customer, gy, gyhk and GY1 for a supplier.
QString partyTable(Party p) { return p == Party::Customer ? "khinfo" : "gy"; }
QString ledger(Party p) { return p == Party::Customer ? "khhk" : "gyhk"; }
// These codes must match the rows that init() inserts.
QString code(Party p) { return p == Party::Customer ? "KH1" : "GY1"; }

// The four texts are told apart by their words, so the journal row's mx shows which outcome
// settle() took: paid exactly, difference given away, underpaid or overpaid. The kindWord ends up
// in the ledger row's beizhu, the source in the journal's gl.
DocumentMoney::Kind kind(Party party, Sign sign)
{
    return {.party = party, .sign = sign, .texts = {"plain", "discount", "arrears", "credit"}, .kindWord = "单据",
            .source = "src"};
}

// Amounts come in as text, so a sub-fen value such as 9.5095 reaches Money without passing through
// a double. Party code, account and number are the ones that the checks look for.
DocumentMoney::Document document(Party party, const char* due, const char* paid, const char* other, bool discount)
{
    return {.partyCode = code(party),
            .partyName = "名称",
            .salesperson = "YWY1",
            .account = "ZH1",
            .number = "D1",
            .date = QDate(2024, 5, 6),
            .due = money(due),
            .paid = money(paid),
            .otherCharges = money(other),
            .differenceIsDiscount = discount};
}
}

class TestDocumentMoney : public DbFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openShop());
        // The customer owes 30, the shop owes the supplier 30.
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('KH1', '张三', 0, 30, 0)");
        // A balance in the supplier's favour sits in yucunje, so the supplier's net starts at 0 -
        // 30 = -30, while the customer's starts at +30.
        exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('GY1', '供应商甲', 0, 0, 30)");
        // Every expected account value in the table starts from this 500.
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 500)");
    }

    void settleAndReverse_data()
    {
        // Without the two Q_DECLARE_METATYPE lines above, the party and sign columns could not be
        // stored in the table.
        QTest::addColumn<Party>("party");
        QTest::addColumn<Sign>("sign");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("discount");
        QTest::addColumn<double>("settled");   // jiesuanje after
        QTest::addColumn<double>("net");       // qiankuanje - yucunje after
        QTest::addColumn<double>("account");   // gscc.jine after
        QTest::addColumn<QString>("row");      // leixing of the ledger row; empty: none
        QTest::addColumn<double>("rowAmount");
        QTest::addColumn<QString>("text");     // mx of the journal row

        const Party C = Party::Customer, S = Party::Supplier;
        // Party and sign together give the direction of the money, and other charges always reduce
        // the account. Customer sale: 500 + 60 - 5 = 555. Customer return: 500 - 120 - 5 = 375.
        // Purchase: 500 - 60 - 5 = 435. Supplier return: 500 + 70 - 2 = 568.
        const Sign sale = Sign::SaleLike, ret = Sign::ReturnLike;
        // A sale on credit: money in less other charges, the customer owes more.
        QTest::newRow("sale, arrears") << C << sale << "100" << "60" << "5" << false << 60.0 << 70.0 << 555.0
                                       << MoneyLedger::ArrearsUp << 40.0 << "arrears";
        // A customer return refunding more than the goods: the customer owes more.
        QTest::newRow("customer return, credit") << C << ret << "100" << "120" << "5" << false << -120.0 << 50.0
                                                 << 375.0 << MoneyLedger::ArrearsUp << 20.0 << "credit";
        // Of 100 due back, 40 is refunded and the shop owes the other 60. That first uses up the
        // customer's debt of 30, so the net goes from 30 to -30, while the ledger row states the
        // full 60.
        QTest::newRow("customer return, arrears") << C << ret << "100" << "40" << "0" << false << -40.0 << -30.0
                                                  << 460.0 << MoneyLedger::CreditUp << 60.0 << "arrears";
        // A purchase paid in part: the shop owes the supplier more.
        QTest::newRow("purchase, arrears") << S << sale << "100" << "60" << "5" << false << 60.0 << -70.0 << 435.0
                                           << MoneyLedger::CreditUp << 40.0 << "arrears";
        // Paying 50 too much turns the balance round: the shop owed 30, now the supplier owes 20.
        // The amount has to move from yucunje to qiankuanje, not stand in both.
        QTest::newRow("purchase, overpaid") << S << sale << "100" << "150" << "0" << false << 150.0 << 20.0
                                            << 350.0 << MoneyLedger::ArrearsUp << 50.0 << "credit";
        // Nothing is left over, so the net stays at -30 and the empty text in the row column means
        // that no ledger row is expected.
        QTest::newRow("supplier return, even") << S << ret << "100" << "100" << "0" << false << -100.0 << -30.0
                                               << 600.0 << QString() << 0.0 << "plain";
        // The unpaid 30 cancels exactly what the shop owed, which leaves both balance columns at
        // 0.
        QTest::newRow("supplier return, owed") << S << ret << "100" << "70" << "2" << false << -70.0 << 0.0
                                               << 568.0 << MoneyLedger::ArrearsUp << 30.0 << "arrears";
        // The difference given away: only jiesuanje moves, no ledger row.
        QTest::newRow("sale, discount") << C << sale << "100" << "80" << "0" << true << 80.0 << 30.0 << 580.0
                                        << QString() << 0.0 << "discount";
        // The missing 30 is dropped, so the net stays at -30, but the other charges still count:
        // 500 + 20 - 3 = 517.
        QTest::newRow("supplier return, discount") << S << ret << "50" << "20" << "3" << true << -20.0 << -30.0
                                                   << 517.0 << QString() << 0.0 << "discount";
        // Sub-fen totals (a discounted line, 10.01 x 0.95): the account and the party's balance move
        // by what their rows state, in fen; the turnover keeps the paid amount as stored.
        QTest::newRow("sale, sub-fen arrears") << C << sale << "9.5095" << "9" << "0" << false << 9.0 << 30.51 << 509.0
                                               << MoneyLedger::ArrearsUp << 0.51 << "arrears";
        // Turnover keeps 9.5095, while the account moves by 9.51. Due equals paid, so the outcome
        // is "plain".
        QTest::newRow("sale, sub-fen paid in full") << C << sale << "9.5095" << "9.5095" << "0" << false << 9.5095 << 30.0
                                                    << 509.51 << QString() << 0.0 << "plain";
        // Paid less charges is 9.5055, which the account takes as 9.51; the open 0.4905 is given
        // away and leaves no ledger row.
        QTest::newRow("sale, sub-fen discount") << C << sale << "10" << "9.5095" << "0.0040" << true << 9.5095 << 30.0
                                                << 509.51 << QString() << 0.0 << "discount";
        // Half a fen rounds away from zero on money going out as well: -5.555 becomes -5.56, and
        // 500 - 5.56 = 494.44.
        QTest::newRow("customer return, sub-fen") << C << ret << "5.555" << "5.555" << "0" << false << -5.555 << 30.0
                                                  << 494.44 << QString() << 0.0 << "plain";
        // Paid and charges are added before rounding: 3.3333 + 0.0049 = 3.3382 gives 3.34 and an
        // account of 496.66. Rounding each one first would give 3.33 and 496.67. The debt is
        // 10.0049 - 3.3333 = 6.6716, stated as 6.67.
        QTest::newRow("purchase, sub-fen") << S << sale << "10.0049" << "3.3333" << "0.0049" << false << 3.3333 << -36.67
                                           << 496.66 << MoneyLedger::CreditUp << 6.67 << "arrears";
        // The difference, too, is rounded once, after subtracting: 2.0051 - 1.0005 = 1.0046 gives
        // 1.00. Two rounded amounts, 2.01 and 1.00, would give 1.01.
        QTest::newRow("supplier return, sub-fen credit") << S << ret << "1.0005" << "2.0051" << "0" << false << -2.0051
                                                         << -31.0 << 502.01 << MoneyLedger::CreditUp << 1.0 << "credit";
    }
    void settleAndReverse()
    {
        QFETCH(Party, party);
        QFETCH(Sign, sign);
        QFETCH(QString, due);
        QFETCH(QString, paid);
        QFETCH(QString, other);
        QFETCH(bool, discount);
        QFETCH(double, settled);
        QFETCH(double, net);
        QFETCH(double, account);
        QFETCH(QString, row);
        QFETCH(double, rowAmount);
        QFETCH(QString, text);

        // Both actions below capture this one document, so the reversal works with exactly the
        // amounts that were posted.
        const DocumentMoney::Document d = document(party, qPrintable(due), qPrintable(paid), qPrintable(other),
                                                   discount);
        // The first action posts and returns the document number; the second receives a number and
        // takes that posting back.
        PostingHarness h({[&] {
                              Transaction t(dm().db());
                              // settle() runs inside a transaction that the caller opens and
                              // commits, as a document's own posting code would do around it.
                              DocumentMoney::settle(kind(party, sign), d);
                              t.commit();
                              return d.number;
                          },
                          [&](const QString& number) {
                              Transaction t(dm().db());
                              // The open difference is worked out again from the document with
                              // arrearsOf(), not read from the ledger row.
                              DocumentMoney::reverse(kind(party, sign), {.partyCode = code(party),
                                                                         .account = "ZH1",
                                                                         .number = number,
                                                                         .paid = d.paid,
                                                                         .arrears = DocumentMoney::arrearsOf(d),
                                                                         .otherCharges = d.otherCharges});
                              t.commit();
                          }});
        // Every query below depends on the rows written here.
        h.post();
        QSqlQuery b = Sql::query(dm().db(), "SELECT jiesuanje, qiankuanje, yucunje FROM " + partyTable(party)
                                                + " WHERE bianhao = ?", {code(party)});
        QVERIFY(b.next());
        // Compared as Money on both sides, so that binary fractions in a double column, as with
        // 9.5095, do not decide the result.
        QCOMPARE(Money::fromVariant(b.value(0)), Money::fromDouble(settled));
        QCOMPARE(Money::fromVariant(b.value(1)) - Money::fromVariant(b.value(2)), Money::fromDouble(net));
        // A balance must never be written as a negative amount in its own column; it moves to the
        // other one instead.
        QVERIFY(b.value(1).toDouble() >= 0 && b.value(2).toDouble() >= 0);
        // At most one of the two columns may hold an amount. For the overpaid purchase that means
        // 20 and 0; 50 and 30 would give the same net but break this rule.
        QVERIFY(b.value(1).toDouble() == 0 || b.value(2).toDouble() == 0);
        // Ends the open SELECT, as do the other finish() calls, so that no read is still active
        // when the reversal writes.
        b.finish();
        const Money balance = Money::fromVariant(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'"));
        QCOMPARE(balance, Money::fromDouble(account));

        // Reads the whole ledger without a condition, so a surplus row for any party would be
        // noticed as well.
        QSqlQuery r = Sql::query(dm().db(), "SELECT leixing, jine, caozuo, beizhu FROM " + ledger(party));
        if (row.isEmpty()) {
            QVERIFY(!r.next());
        } else {
            QVERIFY(r.next());
            QCOMPARE(r.value(0).toString(), row);
            QCOMPARE(Money::fromVariant(r.value(1)), Money::fromDouble(rowAmount));
            // The ledger row points back to its document through caozuo, which holds the number.
            QCOMPARE(r.value(2).toString(), QString("D1"));
            QCOMPARE(r.value(3).toString(), QString("单据"));
            QVERIFY(!r.next());
        }
        r.finish();
        // the journal row names no party code: khbianhao is left unset
        QSqlQuery j = Sql::query(dm().db(), "SELECT jine, mx, typeof(khbianhao), gl, lsh FROM gsccmx");
        QVERIFY(j.next());
        // The account is its opening plus its journal, exactly.
        QCOMPARE(Money::fromVariant(j.value(0)), balance - money("500"));
        // Tells which of the four texts was chosen; the amounts alone would not separate "plain"
        // from "discount", as neither writes a ledger row.
        QCOMPARE(j.value(1).toString(), text);
        // typeof() returns the word "null" for an unset column. Reading the value itself as text
        // would not tell NULL from an empty string.
        QCOMPARE(j.value(2).toString(), QString("null"));
        // Source and number are joined for one comparison: "src" from kind() and "D1" from
        // document().
        QCOMPARE(j.value(3).toString() + j.value(4).toString(), QString("srcD1"));
        QVERIFY(!j.next());
        j.finish();
        // Runs the reversal and lists what differs from the state before posting; an empty list
        // means that nothing was left behind. It has to come last, since it removes the rows
        // checked above.
        QCOMPARE(h.removeAndCompare(), QStringList{});
    }

    // The status text after a save: the account's movement as plain decimal text, whole amounts
    // without decimals, no trailing zeros, a minus where the movement goes the other way.
    void accountNoteTexts_data()
    {
        QTest::addColumn<Party>("party");
        QTest::addColumn<Sign>("sign");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("note");
        // A customer sale brings in the paid amount less the charges: 100 - 20 = 80.
        QTest::newRow("sale") << Party::Customer << Sign::SaleLike << "100" << "20" << "账号现金加上了80";
        QTest::newRow("sale, nothing paid") << Party::Customer << Sign::SaleLike << "0" << "0" << "账号现金加上了0";
        // The verb follows party and sign, not the result, so a net outflow keeps 加上了 and shows
        // -20.
        QTest::newRow("sale, charges above paid") << Party::Customer << Sign::SaleLike << "0" << "20" << "账号现金加上了-20";
        QTest::newRow("sale, fractions") << Party::Customer << Sign::SaleLike << "12.5" << "0.25" << "账号现金加上了12.25";
        // What the account moved: in fen, as its journal row states.
        QTest::newRow("sale, sub-fen") << Party::Customer << Sign::SaleLike << "9.5095" << "0" << "账号现金加上了9.51";
        // 0.0049 rounds to no fen at all, and the note then reads a plain 0, without a minus or
        // decimals.
        QTest::newRow("sale, below half a fen") << Party::Customer << Sign::SaleLike << "0.0049" << "0" << "账号现金加上了0";
        // Money going out adds the charges to the amount: 60 + 5 = 65, with 减去了 and no minus.
        QTest::newRow("customer return") << Party::Customer << Sign::ReturnLike << "60" << "5" << "账号现金减去了65";
        // The sum is whole although both parts have decimals: 50.5 + 4.5 is written 55, not 55.0.
        QTest::newRow("purchase") << Party::Supplier << Sign::SaleLike << "50.5" << "4.5" << "账号现金减去了55";
        // Guards the trimming of zeros, which must stop at the decimal point: 700 may not become
        // 7.
        QTest::newRow("supplier return") << Party::Supplier << Sign::ReturnLike << "700" << "0" << "账号现金加上了700";
    }
    void accountNoteTexts()
    {
        QFETCH(Party, party);
        QFETCH(Sign, sign);
        QFETCH(QString, paid);
        QFETCH(QString, other);
        QFETCH(QString, note);
        // The note is built from the arguments alone, so nothing has to be posted first.
        QCOMPARE(DocumentMoney::accountNote(party, sign, QStringLiteral("现金"), *Money::parse(paid), *Money::parse(other)),
                 note);
    }
};

// Nothing here opens a window, so the test runs on a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestDocumentMoney)
#include "tst_documentmoney.moc"
