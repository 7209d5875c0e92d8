// The money ledgers against a real database: the party-balance rule for customers and
// suppliers, the exact party ledger, journal and account rows. Their refusals, a booking and its
// inverse, and rollback inside the caller's transaction: tests/core/tst_postingrollback.
#include "core/TdmLookups.h"
#include "finance/MoneyLedger.h"
#include "support/DbFixture.h"

#include <QTest>

using namespace MoneyLedger;
Q_DECLARE_METATYPE(MoneyLedger::Party)

namespace {
Money money(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

QString table(Party p) { return p == Party::Customer ? "khinfo" : "gy"; }
QString ledger(Party p) { return p == Party::Customer ? "khhk" : "gyhk"; }

void setBalances(Party p, const QString& code, const QVariant& arrears, const QVariant& credit)
{
    Db::exec("UPDATE " + table(p) + " SET qiankuanje = ?, yucunje = ? WHERE bianhao = ?", {arrears, credit, code});
}
}

class TestMoneyLedger : public DbFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openShop());
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('KH1', '张三', 0, 0, 0)");
        exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('GY1', '供应商甲', 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 500)");
    }

    // The party-balance rule, one table for customers and suppliers: the net position
    // arrears - credit stays exact, at most one column is above zero, neither is negative.
    void balanceRule_data()
    {
        QTest::addColumn<Party>("party");
        QTest::addColumn<double>("arrears");
        QTest::addColumn<double>("credit");
        QTest::addColumn<double>("arrearsAfter");
        QTest::addColumn<double>("creditAfter");
        struct Case { const char* name; double v, w, v2, w2; };
        const Case cases[] = {
            {"both zero", 0, 0, 0, 0},
            {"arrears only", 30, 0, 30, 0},
            {"credit only", 0, 20, 0, 20},
            {"arrears exceed credit", 30, 50.5, 0, 20.5},
            {"credit exceeds arrears", 80, 50, 30, 0},
            {"equal", 45.25, 45.25, 0, 0},
            {"cents", 0.01, 0.02, 0, 0.01},
            // reversals leave a negative column: it moves to the opposite one
            {"negative arrears, credit", -10, 5, 0, 15},
            {"negative arrears alone", -30, 0, 0, 30},
            {"negative credit alone", 0, -12.5, 12.5, 0},
            {"arrears, negative credit", 10, -5, 15, 0},
            {"both negative", -10, -25, 15, 0},
        };
        for (const Party p : {Party::Customer, Party::Supplier})
            for (const Case& c : cases)
                QTest::addRow("%s %s", qPrintable(table(p)), c.name) << p << c.v << c.w << c.v2 << c.w2;
    }
    void balanceRule()
    {
        QFETCH(Party, party);
        QFETCH(double, arrears);
        QFETCH(double, credit);
        QFETCH(double, arrearsAfter);
        QFETCH(double, creditAfter);
        const QString code = party == Party::Customer ? "KH1" : "GY1";
        setBalances(party, code, arrears, credit);
        exec("UPDATE " + table(party) + " SET jiesuanje = 77");
        applyBalanceRule(party, code);
        const Balances b = balances(party, code);
        QCOMPARE(b.arrears, Money::fromDouble(arrearsAfter));
        QCOMPARE(b.credit, Money::fromDouble(creditAfter));
        QCOMPARE(b.settled, Money::fromDouble(77));
        QCOMPARE(b.arrears - b.credit, Money::fromDouble(arrears) - Money::fromDouble(credit));
    }

    // Balances change without netting; empty (NULL) balances count as 0; codes ignore case.
    void addToBalancesDoesNotNet()
    {
        exec("UPDATE gy SET jiesuanje = NULL, qiankuanje = NULL, yucunje = 40");
        addToBalances(Party::Supplier, "gy1", {money("100.005"), money("30"), money("0.0001")});
        const Balances b = balances(Party::Supplier, "GY1");
        QCOMPARE(b.settled, money("100.005"));
        QCOMPARE(b.arrears, money("30"));
        QCOMPARE(b.credit, money("40.0001"));
        QCOMPARE(balances(Party::Customer, "KH1").arrears, Money());
    }

    // The ledger row of a signed arrears, written exactly for either party.
    void arrearsRow_data()
    {
        QTest::addColumn<Party>("party");
        QTest::addColumn<QString>("arrears");
        QTest::addColumn<QString>("operation");   // empty: no row
        QTest::addColumn<double>("amount");
        for (const Party p : {Party::Customer, Party::Supplier}) {
            QTest::addRow("%s owes", qPrintable(ledger(p))) << p << "30" << ArrearsUp << 30.0;
            QTest::addRow("%s credit", qPrintable(ledger(p))) << p << "-20.456" << CreditUp << 20.46;
            QTest::addRow("%s settled", qPrintable(ledger(p))) << p << "0" << QString() << 0.0;
        }
    }
    void arrearsRow()
    {
        QFETCH(Party, party);
        QFETCH(QString, arrears);
        QFETCH(QString, operation);
        QFETCH(double, amount);
        PartyRow t;
        t.date = QDate(2024, 5, 7);
        t.partyCode = "KH1";
        t.salesperson = "YWY1";
        t.documentNo = "XS12";
        t.documentKind = "销售";
        t.operation = "ignored";
        QCOMPARE(addArrearsRow(party, t, *Money::parse(arrears)), !operation.isEmpty());
        const QString other = party == Party::Customer ? "gyhk" : "khhk";
        QCOMPARE(cell("SELECT count(*) FROM " + other).toInt(), 0);
        if (operation.isEmpty()) {
            QCOMPARE(cell("SELECT count(*) FROM " + ledger(party)).toInt(), 0);
            return;
        }
        QCOMPARE(rows("SELECT riqi, khbianhao, ywy, leixing, caozuo, beizhu, zhanghao FROM " + ledger(party)),
                 QStringList{"2024-05-07|KH1|YWY1|" + operation + "|XS12|销售|<null>"});
        QCOMPARE(cell("SELECT jine FROM " + ledger(party)).toDouble(), amount);
    }

    void journalAndAccount()
    {
        JournalRow r;
        r.account = "ZH1";
        r.amount = money("89.995");
        r.text = SaleArrearsText;
        r.salesperson = "YWY1";
        r.partyName = "张三";
        r.source = "yewuzhu";
        r.documentNo = "XS12";
        r.date = QDate(2024, 5, 7);
        addJournalRow(r);
        QCOMPARE(rows("SELECT kahao, jine, mx, ywybianhao, khmc, typeof(khbianhao), gl, lsh, rq FROM gsccmx"),
                 QStringList{"ZH1|90|客户欠款销售|YWY1|张三|null|yewuzhu|XS12|2024-05-07"});

        addToAccount("zh1", money("0.1"));
        addToAccount("ZH1", money("0.2"));
        addToAccount("ZH1", money("-0.3"));
        QCOMPARE(accountBalance("ZH1"), money("500"));
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), 500.0);
        addToAccount("ZH1", money("-600.1251"));   // the account moves in fen, as a journal row states
        QCOMPARE(accountBalance("ZH1"), money("-100.13"));
    }

    // A journal row and its account move together by one amount in fen; taking the document's
    // rows back moves each account back by what its rows state, and nothing else.
    void journalRowsBookAndTakeBack_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("booked");
        QTest::newRow("discounted line") << "9.5095" << "9.51";
        QTest::newRow("half a fen, away from zero") << "-0.005" << "-0.01";
        QTest::newRow("below half a fen") << "0.0049" << "0";
        QTest::newRow("whole fen") << "-12.34" << "-12.34";
    }
    void journalRowsBookAndTakeBack()
    {
        QFETCH(QString, amount);
        QFETCH(QString, booked);
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH2', '银行', '002', 0)");
        JournalRow j;
        j.account = "zh1";
        j.amount = *Money::parse(amount);
        j.source = "yewuzhu";
        j.documentNo = "XS12";
        QCOMPARE(bookJournalRow(j), *Money::parse(booked));
        j.account = "ZH2";
        bookJournalRow(j);                  // a second account under the same document
        j.documentNo = "XS13";
        bookJournalRow(j);                  // another document
        QCOMPARE(accountBalance("ZH1"), money("500") + *Money::parse(booked));
        QCOMPARE(cell("SELECT sum(jine) FROM gsccmx WHERE kahao = 'ZH1'").toDouble(), Money::parse(booked)->toDouble());

        exec("INSERT INTO gsccmx (kahao, jine, gl, lsh) VALUES ('', 7, 'yewuzhu', 'XS12')");   // names no account
        QCOMPARE(takeBackJournalRows("YEWUZHU", "xs12"), 3);
        QCOMPARE(accountBalance("ZH1"), money("500"));
        QCOMPARE(accountBalance("ZH2"), *Money::parse(booked));
        QCOMPARE(rows("SELECT kahao, lsh FROM gsccmx"), QStringList{"ZH2|XS13"});
    }

    // A party ledger row and the balance it raises move together by one amount in fen; taking a
    // document's rows back lowers each column by what its rows state, without netting.
    void partyRowsBookAndTakeBack_data()
    {
        QTest::addColumn<Party>("party");
        QTest::addColumn<QString>("arrears");
        QTest::addColumn<QString>("operation");   // empty: no row
        QTest::addColumn<QString>("arrearsAfter");
        QTest::addColumn<QString>("creditAfter");
        for (const Party p : {Party::Customer, Party::Supplier}) {
            QTest::addRow("%s owes, sub-fen", qPrintable(ledger(p))) << p << "0.5095" << ArrearsUp << "10.51" << "20";
            QTest::addRow("%s credit, sub-fen", qPrintable(ledger(p))) << p << "-1.0046" << CreditUp << "10" << "21";
            QTest::addRow("%s below half a fen", qPrintable(ledger(p))) << p << "-0.0049" << QString() << "10" << "20";
        }
    }
    void partyRowsBookAndTakeBack()
    {
        QFETCH(Party, party);
        QFETCH(QString, arrears);
        QFETCH(QString, operation);
        QFETCH(QString, arrearsAfter);
        QFETCH(QString, creditAfter);
        const QString code = party == Party::Customer ? "KH1" : "GY1";
        setBalances(party, code, 10, 20);   // as they are: the rule is the caller's
        PartyRow t;
        t.partyCode = code.toLower();
        t.documentNo = "XS12";
        const Money booked = bookArrears(party, t, *Money::parse(arrears));
        QCOMPARE(booked, Money::parse(arrears)->rounded(2));
        Balances b = balances(party, code);
        QCOMPARE(b.arrears, *Money::parse(arrearsAfter));
        QCOMPARE(b.credit, *Money::parse(creditAfter));
        QCOMPARE(rows("SELECT leixing, jine FROM " + ledger(party)),
                 operation.isEmpty() ? QStringList() : QStringList{operation + "|" + QString::number(booked.toDouble() < 0 ? -booked.toDouble() : booked.toDouble())});

        // A payment's row under no document stays; the document's rows come back exactly.
        bookPartyRow(party, {QDate(2024, 5, 7), code, "", "减欠款", money("3.333"), "", "", "ZH1"}, Raises::Credit);
        QCOMPARE(balances(party, code).credit, *Money::parse(creditAfter) + money("3.33"));
        QCOMPARE(takeBackPartyRows(party, "xs12"), operation.isEmpty() ? 0 : 1);
        b = balances(party, code);
        QCOMPARE(b.arrears, money("10"));
        QCOMPARE(b.credit, money("23.33"));
        QCOMPARE(rows("SELECT leixing, jine FROM " + ledger(party)), QStringList{"减欠款|3.33"});
    }

    // Removal finds a document's rows by gl + lsh and by caozuo (regardless of case), and only those.
    void removeDocumentRows()
    {
        JournalRow j;
        j.account = "ZH1";
        j.source = "yewuzhu";
        j.documentNo = "XS12";
        addJournalRow(j);
        j.source = "th";
        addJournalRow(j);                 // same number, other source: kept
        j.source = "yewuzhu";
        j.documentNo = "XS13";
        addJournalRow(j);
        PartyRow p;
        p.partyCode = "KH1";
        p.documentNo = "XS12";
        addPartyRow(Party::Customer, p);
        addPartyRow(Party::Supplier, p);  // the supplier ledger is not touched
        p.documentNo = "XS13";
        addPartyRow(Party::Customer, p);

        QCOMPARE(removeJournalRows("YEWUZHU", "xs12"), 1);
        QCOMPARE(removePartyRows(Party::Customer, "xs12"), 1);
        QCOMPARE(cell("SELECT group_concat(gl || lsh, ',') FROM (SELECT * FROM gsccmx ORDER BY 1)").toString(),
                 QString("thXS12,yewuzhuXS13"));
        QCOMPARE(cell("SELECT caozuo FROM khhk").toString(), QString("XS13"));
        QCOMPARE(cell("SELECT count(*) FROM gyhk").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestMoneyLedger)
#include "tst_moneyledger.moc"
