// Reminders: weekday digits and display texts, and which reminders are due on chosen dates.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/Points.h"
#include "masterdata/Reminders.h"
#include "support/DbFixture.h"

#include <QTest>

using namespace Reminders;

namespace {
// Builds a reminder that can be saved as it is. The quote, the percent sign and the underscore in
// name and card would show up careless quoting or pattern matching. Weekdays and day of month keep
// their defaults, so tests of those kinds set them afterwards.
Reminder reminder(const QString& title, Kind kind)
{
    Reminder r;
    r.memberName = "张'三%";
    r.card = "C_1";
    r.title = title;
    r.text = "内容";
    r.kind = kind;
    r.date = QDate(2024, 5, 7);   // a Tuesday
    return r;
}

// Titles and display texts of a listing, in key order.
QStringList listed(const CrmListing& l)
{
    QStringList out;
    // Ids follow the order of saving, which keeps the expected lists predictable. The listing's
    // SQL must not bring its own ORDER BY.
    QSqlQuery q = Sql::query(dm().db(), l.sql + " ORDER BY id", l.binds);
    while (q.next())
        out << q.value("content").toString() + "=" + q.value("addfs").toString();
    return out;
}
}

// Most slots save reminders through the module and read them back through its listings, dueOn()
// and all(), so the stored digits, the selection by date and the display texts are checked
// together.
class TestReminders : public DbFixture {
    Q_OBJECT

private slots:
    void weekdays()
    {
        QCOMPARE(weekdayDigit(QDate(2024, 5, 6)), QString("1"));   // Monday
        QCOMPARE(weekdayDigit(QDate(2024, 5, 11)), QString("6"));  // Saturday
        QCOMPARE(weekdayDigit(QDate(2024, 5, 12)), QString("7"));  // Sunday
        // The digits follow the order of the dialog's boxes, 1 5 2 6 3 7 4, and not the calendar,
        // so Tuesday and Friday give 52 whichever is passed first.
        QCOMPARE(weekdayDigits({2, 5}), QString("52"));
        QCOMPARE(weekdayDigits({7, 6, 5, 4, 3, 2, 1}), QString("1526374"));
        // 9 and 0 are no weekdays and are dropped, and the repeated 2 is written once.
        QCOMPARE(weekdayDigits({9, 2, 2, 0}), QString("2"));
        QCOMPARE(weekdayDigits({}), QString());
        QStringList captions;
        for (const Day& d : dialogDays())
            captions << d.caption;
        QCOMPARE(captions, QStringList({"周一", "周五", "周二", "周六", "周三", "周日", "周四"}));
        QCOMPARE(displayText(0, "2024-05-07", false), QString("一次提醒：日期2024-05-07"));
        QCOMPARE(displayText(1, "52", true), QString("每周52提醒"));
        // The last argument adds 号 to the monthly text. The weekly text above shows none even with
        // true.
        QCOMPARE(displayText(2, "5", false), QString("每月5提醒"));
        QCOMPARE(displayText(2, "5", true), QString("每月5号提醒"));
    }

    // Reminders of each kind, due on chosen dates.
    void due_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("expected");
        // Both kinds meet on this day: the date of the single reminder, and a Tuesday, whose digit
        // 2 occurs in the stored 52.
        QTest::newRow("once date, a Tuesday") << QDate(2024, 5, 7) << QStringList({"一次=一次提醒：日期2024-05-07", "周二五=每周52提醒"});
        QTest::newRow("day after once") << QDate(2024, 5, 8) << QStringList();
        // Friday's digit is 5, yet the reminder for the 5th of the month must not appear: weekday
        // and day of month are matched separately.
        QTest::newRow("Friday the 10th") << QDate(2024, 5, 10) << QStringList({"周二五=每周52提醒"});
        QTest::newRow("Sunday the 5th") << QDate(2024, 5, 5) << QStringList({"五号=每月5提醒"});
        QTest::newRow("Friday the 31st") << QDate(2024, 5, 31) << QStringList({"周二五=每周52提醒", "三十一号=每月31提醒"});
        // April has no 31st, and the reminder for that day does not move to the last day of the
        // month; only the weekly one is due.
        QTest::newRow("Tuesday the 30th of April") << QDate(2024, 4, 30) << QStringList({"周二五=每周52提醒"});
        QTest::newRow("Monday the 13th") << QDate(2024, 5, 13) << QStringList();
    }
    void due()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, expected);
        QCOMPARE(save(reminder("一次", Kind::Once)), QString());
        Reminder weekly = reminder("周二五", Kind::Weekly);
        // Given in the opposite order to the test below, with the same 52 as the result.
        weekly.weekdays = {5, 2};
        QCOMPARE(save(weekly), QString());
        QCOMPARE(save(reminder("无日", Kind::Weekly)), QString());   // no day chosen: never due
        Reminder fifth = reminder("五号", Kind::Monthly);
        fifth.dayOfMonth = 5;
        QCOMPARE(save(fifth), QString());
        Reminder last = reminder("三十一号", Kind::Monthly);
        last.dayOfMonth = 31;
        QCOMPARE(save(last), QString());
        QCOMPARE(listed(dueOn(day)), expected);
    }

    void allAndStoredRow()
    {
        Reminder weekly = reminder("周二五", Kind::Weekly);
        weekly.weekdays = {2, 5};
        QCOMPARE(save(weekly), QString());
        Reminder fifth = reminder("五号", Kind::Monthly);
        fifth.dayOfMonth = 5;
        QCOMPARE(save(fifth), QString());
        QCOMPARE(save(reminder("一次", Kind::Once)), QString());
        // The full listing writes 每月5号提醒 where dueOn() writes 每月5提醒 for the same stored row.
        QCOMPARE(listed(all()), QStringList({"周二五=每周52提醒", "五号=每月5号提醒", "一次=一次提醒：日期2024-05-07"}));

        // The column names mislead: content holds the title and context the text.
        QSqlQuery q = Sql::query(dm().db(), "SELECT hymc, hycard, context, riqi, qtriqi, fs FROM ohterhytixing WHERE content = '一次'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("张'三%"));
        QCOMPARE(q.value(1).toString(), QString("C_1"));
        QCOMPARE(q.value(2).toString(), QString("内容"));
        QCOMPARE(q.value(3).toString(), QString("2024-05-07"));
        QCOMPARE(q.value(4).toString(), QString("2024-05-07"));
        QCOMPARE(q.value(5).toInt(), 0);
        // Ends the open read before remove() writes to the same table.
        q.finish();

        const qint64 id = Sql::scalar(dm().db(), "SELECT id FROM ohterhytixing WHERE content = '五号'").toLongLong();
        remove(id);
        QCOMPARE(listed(all()).size(), 2);
    }

    void refusals()
    {
        QCOMPARE(save(reminder("", Kind::Once)), QString("提醒标题为必填项"));
        // Blanks do not count as a title.
        QCOMPARE(save(reminder("   ", Kind::Weekly)), QString("提醒标题为必填项"));
        Reminder bad = reminder("月", Kind::Monthly);
        bad.dayOfMonth = 32;
        // Only the fact of a refusal is checked for day 32, not its wording.
        QVERIFY(!save(bad).isEmpty());
        QCOMPARE(Sql::scalar(dm().db(), "SELECT count(*) FROM ohterhytixing").toInt(), 0);
    }

    // The member search of the reminder dialog: "否" is no card.
    void cardSearch()
    {
        Sql::exec(dm().db(), "INSERT INTO khinfo (bianhao, mingcheng, zbianhao) VALUES ('KH1', '甲', '否'), ('KH2', '乙', 'V8')");
        // KH1 really has 否 in the card column, so an ordinary comparison would find it.
        QVERIFY(!Points::customerByCard("否").has_value());
        QCOMPARE(Points::customerByCard("V8")->value("mingcheng").toString(), QString("乙"));
    }

    void columnTitles()
    {
        // A title is looked up by column name in section sjk; the card column has no entry and
        // keeps its default title.
        dm().settings().writeString("sjk", "mingcheng", "会员名");
        const GridColumns c = columns();
        QCOMPARE(c.at(1).title, QString("会员名"));
        QCOMPARE(c.at(2).title, QString("会员卡号"));
        QVERIFY(!c.at(5).visible && !c.at(6).visible);
    }
};

QTEST_GUILESS_MAIN(TestReminders)
#include "tst_reminders.moc"
