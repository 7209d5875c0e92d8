// Other income and expense against a real database: the entry, its journal row and the account,
// the two kinds' journal rows kept apart, the list and the date shortcuts. The delete as the exact
// inverse, refusals and failures: tests/core/tst_postingrollback.
#include "core/TdmLookups.h"
#include "finance/OtherMoney.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QTest>

using OtherMoney::Kind;
// addColumn and QFETCH carry Kind through the data table as a meta-type, which this declares.
Q_DECLARE_METATYPE(OtherMoney::Kind)

namespace {
// The leading 0 stands in for the id, which book returns. The remark holds a quote, LIKE wildcards
// and a line break, so text spliced into SQL instead of bound would show up in the row check.
// listAndItems relies on the 2 September date.
OtherMoney::Entry entry(const QString& item, double amount, const QString& account = "A")
{
    return {0, item, "小店", Money::fromDouble(amount), "摘要'%_\n第二行", "YWY1", account, QDate(2024, 9, 2)};
}
}

// Qt Test runs init before each test function and each data row, so every case starts from the
// same two accounts and expected balances are the opening plus that case's own bookings.
class TestOtherMoney : public DbFixture {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(openShop());
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('A', '现金', '001', 1000), ('B', '银行', '002', 0)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '李四')");
    }

    // Booking writes the entry, its journal row and the account, and nothing else.
    void book_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<double>("amount");
        // Holds kahao to khmc and ends in a bar; book() adds another bar before the id, so gl is
        // expected to be an empty string, not NULL, which would print as <null>.
        QTest::addColumn<QString>("journal");   // the journal row
        QTest::addColumn<double>("account");
        QTest::newRow("expense") << Kind::Expense << 120.5 << "A|-120.5|公司其他支出|YWY1|房租|" << 879.5;
        QTest::newRow("income") << Kind::Income << 80.0 << "A|80|公司其他收入|YWY1|房租|" << 1080.0;
        // Half a fen rounds away from zero: 0.125 becomes 0.13 in the entry, the journal row and
        // the account alike, giving 1000.13.
        QTest::newRow("income in whole fen") << Kind::Income << 0.125 << "A|0.13|公司其他收入|YWY1|房租|" << 1000.13;
    }
    void book()
    {
        QFETCH(Kind, kind);
        QFETCH(double, amount);
        QFETCH(QString, journal);
        QFETCH(double, account);
        PostingHarness h({[&] { return QString::number(OtherMoney::book(kind, entry("房租", amount))); },
                          [&](const QString& id) { OtherMoney::remove(kind, id.toLongLong()); }});
        const QString id = h.post();
        const QString table = OtherMoney::of(kind).table;
        // The whole list is compared, so a write to any further table fails the case.
        QCOMPARE(h.changedTables(), (QStringList{"gscc", "gsccmx", table}));
        QCOMPARE(rows("SELECT id, " + OtherMoney::of(kind).itemColumn + ", gsmc, jine, bz, ywybh, gscc, rq FROM " + table),
                 QStringList{id + "|房租|小店|" + QString::number(Money::fromDouble(amount).rounded(2).toDouble())
                             + "|摘要'%_\n第二行|YWY1|A|2024-09-02"});
        QCOMPARE(rows("SELECT kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq FROM gsccmx"),
                 QStringList{journal + "|" + id + "|2024-09-02"});
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'A'").toDouble(), account);
    }

    // An expense and an income of the same id: each delete takes only its own journal row.
    void kindsKeepTheirJournalRows()
    {
        const qint64 expense = OtherMoney::book(Kind::Expense, entry("房租", 100));
        const qint64 income = OtherMoney::book(Kind::Income, entry("佣金", 30, "B"));
        // A precondition of the test: both rows now share lsh and an empty gl, so a delete
        // matching on these alone would take the other kind's row too.
        QCOMPARE(expense, income);
        OtherMoney::remove(Kind::Expense, expense);
        QCOMPARE(rows("SELECT mx, jine, lsh FROM gsccmx"), QStringList{"公司其他收入|30|" + QString::number(income)});
        // A is back at 1000 after -100 and +100, while B keeps the income's 30.
        QCOMPARE(rows("SELECT bianhao, jine FROM gscc WHERE bianhao IN ('A', 'B') ORDER BY bianhao"),
                 (QStringList{"A|1000", "B|30"}));
        OtherMoney::remove(Kind::Income, income);
        QCOMPARE(cell("SELECT count(*) FROM gsccmx").toInt(), 0);
    }

    // The list: both end days included, names by sub-selects, newest first; the items offered.
    void listAndItems()
    {
        // Two dates lie on the range's ends and two lie one day outside them.
        for (const QDate& d : {QDate(2024, 8, 31), QDate(2024, 9, 1), QDate(2024, 9, 30), QDate(2024, 10, 1)}) {
            OtherMoney::Entry e = entry("房租", 10);
            e.date = d;
            OtherMoney::book(Kind::Expense, e);
        }
        // Booked last but dated 2 September, so it must come between the 30th and the 1st;
        // ordering by id would put it first.
        OtherMoney::book(Kind::Expense, entry("水电", 5));
        OtherMoney::book(Kind::Income, entry("佣金", 5));
        const DocumentQuery::Select s = OtherMoney::list(Kind::Expense, QDate(2024, 9, 1), QDate(2024, 9, 30));
        QCOMPARE(rows("SELECT rq, zcxm, ywymc, gsccmc, gscckh FROM (" + s.sql + ")", s.binds),
                 (QStringList{"2024-09-30|房租|李四|现金|001", "2024-09-02|水电|李四|现金|001",
                              "2024-09-01|房租|李四|现金|001"}));
        // Reversed bounds are not swapped: the list is simply empty.
        const DocumentQuery::Select reversed = OtherMoney::list(Kind::Expense, QDate(2024, 9, 30), QDate(2024, 9, 1));
        QCOMPARE(rows(reversed.sql, reversed.binds), QStringList{});
        // 房租 was booked four times yet is offered once, and each kind offers only its own items.
        QCOMPARE(OtherMoney::items(Kind::Expense), (QStringList{"房租", "水电"}));
        QCOMPARE(OtherMoney::items(Kind::Income), QStringList{"佣金"});
    }

    void dateShortcut_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::newRow("today") << 0 << QDate(2024, 3, 31) << QDate(2024, 3, 31);
        // February has no 31st, so one month back lands on its last day, the 29th in leap year
        // 2024.
        QTest::newRow("one month at a month's end") << 1 << QDate(2024, 3, 31) << QDate(2024, 2, 29);
        QTest::newRow("month to date") << 2 << QDate(2024, 3, 31) << QDate(2024, 3, 1);
        QTest::newRow("month to date on the first") << 2 << QDate(2024, 3, 1) << QDate(2024, 3, 1);
    }
    void dateShortcut()
    {
        QFETCH(int, which);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        // The data's plain number is cast to Shortcut, so the rows depend on the enum's numeric
        // values.
        const auto [first, last] = OtherMoney::dateShortcut(OtherMoney::Shortcut(which), today);
        QCOMPARE(first, from);
        QCOMPARE(last, today);
    }
};

QTEST_GUILESS_MAIN(TestOtherMoney)
#include "tst_othermoney.moc"
