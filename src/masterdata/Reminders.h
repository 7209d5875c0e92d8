#pragma once
#include "CrmListing.h"
#include "core/GridColumn.h"

#include <QDate>
#include <QList>
#include <QString>

// Member reminders (table ohterhytixing): due once on a date, weekly on chosen weekdays or
// monthly on a day of the month. They are shown only when the reminder list is opened.
namespace Reminders {
enum class Kind { Once = 0, Weekly = 1, Monthly = 2 };   // stored in fs

// "一次性提醒", "每周提醒", "每月提醒": the kind combo's items and the group box caption.
QString kindCaption(Kind kind);

// The weekday digit of a date: Monday "1" ... Saturday "6", Sunday "7".
QString weekdayDigit(const QDate& day);

// The days in the order the dialog's check group lists them: 周一, 周五, 周二, 周六, 周三, 周日, 周四.
struct Day {
    QString caption;
    int weekday;   // 1 Monday ... 7 Sunday
};
const QList<Day>& dialogDays();
// The stored digits of the chosen weekdays, one each, in the dialog's order: Tuesday and Friday
// give "52". Unknown numbers and repeats are dropped; no day gives "" (never due).
QString weekdayDigits(const QList<int>& weekdays);

// The "提醒日期" text of a row: "一次提醒：日期" + qtriqi, "每周" + qtriqi + "提醒", and
// "每月" + qtriqi + "提醒" (due today) or "每月" + qtriqi + "号提醒" (all reminders).
QString displayText(int fs, const QString& qtriqi, bool allView);

struct Reminder {
    QString memberName;   // hymc
    QString card;         // hycard
    QString title;        // content, required
    QString text;         // context
    Kind kind = Kind::Once;
    QDate date;           // riqi; the due date of a once reminder
    QList<int> weekdays;  // weekly: 1 Monday ... 7 Sunday
    int dayOfMonth = 1;   // monthly: 1 ... 31
};
// The stored "when" text (qtriqi): the date (yyyy-MM-dd), the weekday digits or the day number.
QString whenText(const Reminder& r);

// Saves a new reminder; returns the refusal ("提醒标题为必填项" ...) with nothing written, or empty.
QString save(const Reminder& r);
void remove(qint64 id);

// The reminders due on a day, and all reminders, with the display text in column addfs.
CrmListing dueOn(const QDate& day);
CrmListing all();
// The list's columns: 编号, name and card titled by the customer captions, 提醒标题, 提醒日期, and
// the hidden qtriqi and fs.
GridColumns columns();
}
