// The read side of the money rows over a small fixture: a party's ledger with its range, the
// journal's four cases with the date condition and the footer, the finance query's three trees,
// and which rows open a view.
#include "core/TdmLookups.h"
#include "finance/FinanceQueries.h"
#include "support/DbFixture.h"

#include <QTest>

using FinanceQueries::Days;
using FinanceQueries::Page;
// Lets the page travel through the data table of financeQuery_data().
Q_DECLARE_METATYPE(FinanceQueries::Page)

namespace {
// Wraps the select as a subquery, so a test can pick columns by their result names without
// touching the query. The binds go along unchanged, since the wrapper adds no placeholder. Columns
// within a row come back joined with "|".
QStringList listed(const DocumentQuery::Select& s, const QString& columns)
{
    return Db::rows("SELECT " + columns + " FROM (" + s.sql + ")", s.binds);
}
// The footer: the sum of jine and the count, in SQL over the same select.
QString footer(const DocumentQuery::Select& s)
{
    // sum() over no rows is NULL, and NULL would swallow the whole joined text; COALESCE turns it
    // into 0. round() returns a real, so whole sums read "110.0" and an empty result "0.0/0".
    return Db::cell("SELECT round(COALESCE(sum(jine), 0), 2) || '/' || count(*) FROM (" + s.sql + ")", s.binds).toString();
}
}

class TestFinanceQueries : public DbFixture {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(openShop());
        // Clears the accounts that are already there, because trees() expects exactly A and B.
        exec("DELETE FROM gscc");
        // The code A and the card number 001 differ on purpose: the journal's kahao column below
        // holds the code, and the query has to look up the number.
        exec("INSERT INTO gscc (bianhao, leixing, kahao) VALUES ('A', '现金', '001'), ('B', '银行', '002')");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '李四'), ('Y2', '王五')");
        // KH2 shares its name with the supplier GHS1, which the tests of the party page rely on.
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('KH1', '张三'), ('KH2', '同名')");
        exec("INSERT INTO gy (bianhao, mingcheng) VALUES ('GHS1', '同名')");
        // kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq
        const QList<QVariantList> journal{
            {"A", 100, "销售", "Y1", "张三", "yewuzhu", "XS1", "2024-09-01"},
            {"A", 30, "客户给公司打款", "Y2", "同名", "", "", "2024-09-15"},
            {"B", -20, "公司给供货商打款", "Y1", "同名", "", "", "2024-09-30"},
            {"B", -7.5, "公司其他支出", "Y2", "房租", "", "1", "2024-10-01"},
        };
        // Rows go in from oldest to newest, while the journal tests expect the newest first, so
        // the order must come from the query.
        for (const QVariantList& r : journal)
            exec("INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", r);
    }

    void partyLedger()
    {
        // The dates are deliberately out of step with the insertion order, and the KH2 row on 3
        // September must not show up in KH1's ledger.
        exec("INSERT INTO khhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu) VALUES "
             "('2024-09-01', 'KH1', 'Y1', '加欠款，减应付', 100, 'XS1', '销售'), "
             "('2024-09-03', 'KH1', 'Y1', '减欠款', 30, '', '月结'), "
             "('2024-09-02', 'KH1', 'Y2', '客户按单据还款', 10, '', ''), "
             "('2024-09-03', 'KH2', 'Y1', '减欠款', 5, '', '')");
        // The supplier's code is stored in a column named khbianhao here as well.
        exec("INSERT INTO gyhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu) VALUES "
             "('2024-09-03', 'GHS1', 'Y1', '减应付', 20, '', '')");
        using MoneyLedger::Party;
        // The lower-case "kh1" must find KH1. The rows come back in the reverse of their insertion
        // order, not by date: 2, 3, then 1 September.
        QCOMPARE(listed(FinanceQueries::partyLedger(Party::Customer, "kh1"), "khmc, riqi, jine, ywymc"),
                 (QStringList{"张三|2024-09-02|10|王五", "张三|2024-09-03|30|李四", "张三|2024-09-01|100|李四"}));
        // Both ends of the range count: 2 and 3 September stay, 1 September drops out.
        QCOMPARE(listed(FinanceQueries::partyLedger(Party::Customer, "KH1", Days{QDate(2024, 9, 2), QDate(2024, 9, 3)}),
                        "riqi"),
                 (QStringList{"2024-09-02", "2024-09-03"}));
        // A range of one day is valid and returns the rows of that day.
        QCOMPARE(listed(FinanceQueries::partyLedger(Party::Customer, "KH1", Days{QDate(2024, 9, 3), QDate(2024, 9, 3)}),
                        "riqi"),
                 QStringList{"2024-09-03"});
        QCOMPARE(listed(FinanceQueries::partyLedger(Party::Supplier, "GHS1"), "khmc, jine"), QStringList{"同名|20"});
    }

    // "查找" by account and salesperson (each optional), with and without "过滤", and the footer.
    void journal_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("salesperson");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("rows");     // mx of the rows, newest first
        QTest::addColumn<QString>("footer");
        // Empty account and salesperson put no limit on the rows: 100 + 30 - 20 - 7.5 = 102.5 over
        // 4 rows.
        QTest::newRow("all") << "" << "" << false << "公司其他支出,公司给供货商打款,客户给公司打款,销售" << "102.5/4";
        // The range is 1 to 30 September. Rows lie on both end days and must stay, while the one
        // on 1 October goes: 102.5 + 7.5 = 110.
        QTest::newRow("all, filtered") << "" << "" << true << "公司给供货商打款,客户给公司打款,销售" << "110.0/3";
        QTest::newRow("account") << "A" << "" << false << "客户给公司打款,销售" << "130.0/2";
        // Both conditions must hold: B has two rows and Y2 has two, but they share just one.
        QTest::newRow("account and salesperson") << "B" << "Y2" << false << "公司其他支出" << "-7.5/1";
        QTest::newRow("salesperson, filtered") << "" << "Y1" << true << "公司给供货商打款,销售" << "80.0/2";
        // No match gives an empty list and a footer of zeros rather than an error or an empty
        // text.
        QTest::newRow("nothing") << "A" << "Y9" << true << "" << "0.0/0";
    }
    void journal()
    {
        QFETCH(QString, account);
        QFETCH(QString, salesperson);
        QFETCH(bool, filtered);
        QFETCH(QString, rows);
        QFETCH(QString, footer);
        // The empty third member means no date limit; it is filled below for the filtered cases
        // alone.
        FinanceQueries::JournalFilter f{account, salesperson, {}};
        if (filtered)
            f.days = Days{QDate(2024, 9, 1), QDate(2024, 9, 30)};
        const DocumentQuery::Select s = FinanceQueries::journal(f);
        QCOMPARE(listed(s, "mx").join(','), rows);
        // The leading :: is needed because the fetched column named footer hides the function.
        QCOMPARE(::footer(s), footer);
    }

    void journalNames()
    {
        const DocumentQuery::Select s = FinanceQueries::journal({"A", "Y1", {}});
        // The stored codes A and Y1 come back as type, card number and salesperson name, while gl
        // and lsh pass through as stored.
        QCOMPARE(listed(s, "czlx, czkh, czywy, gl, lsh"), QStringList{"现金|001|李四|yewuzhu|XS1"});
        // A range whose start lies after its end finds nothing; the two days are not swapped.
        const DocumentQuery::Select reversed = FinanceQueries::journal({"", "", Days{QDate(2024, 9, 30), QDate(2024, 9, 1)}});
        QCOMPARE(listed(reversed, "mx"), QStringList{});
    }

    // The finance query on each page, both end days included.
    void financeQuery_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("footer");
        // An empty code stands for the tree's root and selects all rows in the range.
        QTest::newRow("root") << Page::Parties << "" << "全部" << "110.0/3";
        // B also has the -7.5 of 1 October, which lies outside the range, so -20 remains.
        QTest::newRow("account") << Page::Accounts << "B" << "银行002" << "-20.0/1";
        QTest::newRow("salesperson") << Page::Salespeople << "Y2" << "王五" << "30.0/1";
        QTest::newRow("customer") << Page::Parties << "KH1" << "张三" << "100.0/1";
        // Two rows for one supplier, because the customer of the same name is counted too: 30 - 20
        // = 10.
        QTest::newRow("supplier") << Page::Parties << "GHS1" << "同名" << "10.0/2";
    }
    void financeQuery()
    {
        QFETCH(Page, page);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QString, footer);
        QCOMPARE(::footer(FinanceQueries::financeQuery(page, code, text, {QDate(2024, 9, 1), QDate(2024, 9, 30)})), footer);
    }

    // The party page matches by name: a customer and a supplier of one name show each other's rows.
    void homonymsMixInTheFinanceQuery()
    {
        const Days september{QDate(2024, 9, 1), QDate(2024, 9, 30)};
        const QStringList customer = listed(FinanceQueries::financeQuery(Page::Parties, "KH2", "同名", september), "mx");
        // Newest first again: the payment of 30 September stands before the one of 15 September.
        QCOMPARE(customer, (QStringList{"公司给供货商打款", "客户给公司打款"}));
        QCOMPARE(listed(FinanceQueries::financeQuery(Page::Parties, "GHS1", "同名", september), "mx"), customer);
    }

    void trees()
    {
        // Flattens a node to "code:text" and adds ":red" for a supplier, so that one list
        // comparison covers order, text and marking.
        auto texts = [](Page p) {
            QStringList out;
            for (const FinanceQueries::Node& n : FinanceQueries::treeNodes(p))
                out << n.code + ":" + n.text + (n.supplier ? ":red" : "");
            return out;
        };
        QCOMPARE(texts(Page::Accounts), (QStringList{"A:现金001", "B:银行002"}));
        // Customers come before suppliers, and the mark is what separates the two nodes named 同名.
        QCOMPARE(texts(Page::Parties), (QStringList{"KH1:张三", "KH2:同名", "GHS1:同名:red"}));
        QCOMPARE(texts(Page::Salespeople), (QStringList{"Y1:李四", "Y2:王五"}));
    }

    // Only document rows open a view, the one declared for their source or ledger word: payment,
    // repayment, other entries and undeclared sources open nothing; a ledger row without a
    // number opens nothing either.
    void rowsOpenTheDeclaredView()
    {
        using FinanceQueries::DrillDown;
        // Maps a view's form name to the journal source and the ledger word that open it; the
        // lookups below search it from either value and return the form name.
        const FinanceQueries::DrillDowns declared{{"xs_ckxx_frm", DrillDown{.journalSource = "yewuzhu", .ledgerWord = "销售"}},
                                                  {"xiangxijh_frm", DrillDown{.journalSource = "jh", .ledgerWord = "进货"}}};
        QCOMPARE(FinanceQueries::viewOfJournalSource("yewuzhu", declared), QStringLiteral("xs_ckxx_frm"));
        QCOMPARE(FinanceQueries::viewOfJournalSource("jh", declared), QStringLiteral("xiangxijh_frm"));
        // An empty source is what payments and other entries carry in the journal rows above.
        QCOMPARE(FinanceQueries::viewOfJournalSource("", declared), QString());
        QCOMPARE(FinanceQueries::viewOfJournalSource("spwx", declared), QString());
        QCOMPARE(FinanceQueries::viewOfLedgerRow("销售", "XS1", declared), QStringLiteral("xs_ckxx_frm"));
        QCOMPARE(FinanceQueries::viewOfLedgerRow("进货", "JH1", declared), QStringLiteral("xiangxijh_frm"));
        // The word is declared, but without a number there is no document to open.
        QCOMPARE(FinanceQueries::viewOfLedgerRow("销售", "", declared), QString());
        // The opposite case: a number is present, but no view declares this word.
        QCOMPARE(FinanceQueries::viewOfLedgerRow("月结", "YJ1", declared), QString());
        QCOMPARE(FinanceQueries::viewOfLedgerRow("", "XS1", declared), QString());
        // nothing declared (no catalogue installed): every row opens nothing
        QCOMPARE(FinanceQueries::viewOfJournalSource("yewuzhu"), QString());
    }
};

QTEST_GUILESS_MAIN(TestFinanceQueries)
#include "tst_financequeries.moc"
