/*
 * Stores member reminders in ohterhytixing and builds the queries that list them. save checks a
 * Reminder and writes its due moment as text in qtriqi, which whenText forms according to the
 * kind. dueOn and all share one SELECT and hand it back as a CrmListing without running it. Their
 * SQL uses positional placeholders, so the binds must be added in the order the question marks
 * appear.
 */
#include "Reminders.h"

#include "core/DateUtil.h"
#include "core/FieldCaptions.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

namespace Reminders {
namespace {
// The display text is prefix + qtriqi + suffix; the same pieces serve the SQL of the lists.
// No piece may be a null text: bound as NULL it would turn the whole text NULL.
struct TextParts {
    QString prefix;
    QString suffix;
};
// fs values other than 0 and 1 count as monthly, matching the ELSE branch of the CASE in select.
// With fs 2 and qtriqi "15" the full list reads 每月15号提醒, the due list 每月15提醒.
TextParts partsOf(int fs, bool allView)
{
    switch (fs) {
    case 0: return {QStringLiteral("一次提醒：日期"), QStringLiteral("")};
    case 1: return {QStringLiteral("每周"), QStringLiteral("提醒")};
    default: return {QStringLiteral("每月"), allView ? QStringLiteral("号提醒") : QStringLiteral("提醒")};
    }
}

CrmListing select(bool allView)
{
    CrmListing l;
    // IFNULL does for the column what the non-null pieces do for the binds: a row without qtriqi
    // still shows its prefix and suffix.
    l.sql = QStringLiteral(
        "SELECT context, id, hymc, hycard, content, qtriqi, riqi, fs, "
        "CASE fs WHEN 0 THEN ? || IFNULL(qtriqi, '') || ? WHEN 1 THEN ? || IFNULL(qtriqi, '') || ? "
        "ELSE ? || IFNULL(qtriqi, '') || ? END AS addfs FROM ohterhytixing");
    // Six binds, a prefix and a suffix for fs 0, 1 and 2 in the order of the CASE branches. dueOn
    // adds its own binds after these.
    for (int fs = 0; fs < 3; ++fs) {
        const TextParts p = partsOf(fs, allView);
        l.binds << p.prefix << p.suffix;
    }
    l.keyColumn = QStringLiteral("id");
    return l;
}
}

QString kindCaption(Kind kind)
{
    switch (kind) {
    case Kind::Once: return QStringLiteral("一次性提醒");
    case Kind::Weekly: return QStringLiteral("每周提醒");
    case Kind::Monthly: return QStringLiteral("每月提醒");
    }
    return {};
}

QString weekdayDigit(const QDate& day) { return QString::number(day.dayOfWeek()); }

const QList<Day>& dialogDays()
{
    static const QList<Day> days = {
        {QStringLiteral("周一"), 1}, {QStringLiteral("周五"), 5}, {QStringLiteral("周二"), 2},
        {QStringLiteral("周六"), 6}, {QStringLiteral("周三"), 3}, {QStringLiteral("周日"), 7},
        {QStringLiteral("周四"), 4},
    };
    return days;
}

QString weekdayDigits(const QList<int>& weekdays)
{
    QString digits;
    // The outer loop runs over the fixed days, not over the argument, which is what sets the order
    // and drops repeats: {2, 5, 2, 9} gives "52".
    for (const Day& d : dialogDays())
        if (weekdays.contains(d.weekday))
            digits += QString::number(d.weekday);
    return digits;
}

QString displayText(int fs, const QString& qtriqi, bool allView)
{
    const TextParts p = partsOf(fs, allView);
    return p.prefix + qtriqi + p.suffix;
}

QString whenText(const Reminder& r)
{
    switch (r.kind) {
    case Kind::Once: return DateUtil::toDb(r.date);
    case Kind::Weekly: return weekdayDigits(r.weekdays);
    case Kind::Monthly: return QString::number(r.dayOfMonth);
    }
    return {};
}

QString save(const Reminder& r)
{
    // Trimming serves the test alone; the title is stored with the blanks it was typed with.
    if (r.title.trimmed().isEmpty())
        return QStringLiteral("提醒标题为必填项");
    if (r.kind == Kind::Once && !r.date.isValid())
        return QStringLiteral("请选择提醒日期");
    if (r.kind == Kind::Monthly && (r.dayOfMonth < 1 || r.dayOfMonth > 31))
        return QStringLiteral("请选择每月提醒的日期（1到31）");
    // Weekly and monthly reminders may come without a date and then get today in riqi; a once
    // reminder has already been refused if its date is invalid.
    const QDate date = r.date.isValid() ? r.date : QDate::currentDate();
    Sql::exec(dm().db(),
              QStringLiteral("INSERT INTO ohterhytixing (hymc, hycard, content, context, riqi, qtriqi, fs) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {r.memberName, r.card, r.title, r.text, DateUtil::toDb(date), whenText(r), int(r.kind)});
    return {};
}

void remove(qint64 id)
{
    Sql::exec(dm().db(), QStringLiteral("DELETE FROM ohterhytixing WHERE id = ?"), {id});
}

CrmListing dueOn(const QDate& day)
{
    CrmListing l = select(false);
    const DateUtil::Range today = DateUtil::dayRange(day, day);
    // Once: on its date. Weekly: the day's digit among the stored digits (none stored: never).
    // Monthly: the day number as stored, so day 31 never comes in a shorter month.
    l.sql += QStringLiteral(" WHERE (fs = 0 AND riqi >= ? AND riqi < ?) OR (fs = 1 AND instr(qtriqi, ?) > 0) "
                            "OR (fs = 2 AND qtriqi = ?)");
    // For Wednesday the 15th the last two binds are "3" and "15". A weekly row holding "53"
    // matches because the digit is searched for, while a monthly row must equal "15" exactly, so
    // "1" or "5" does not match.
    l.binds << today.from << today.toExclusive << weekdayDigit(day) << QString::number(day.day());
    return l;
}

CrmListing all() { return select(true); }

GridColumns columns()
{
    GridColumns c;
    c << GridColumn(QStringLiteral("id"), QStringLiteral("编号"), 60, GridColumn::Format::Integer);
    c << GridColumn(QStringLiteral("hymc"),
                    FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("mingcheng"), QStringLiteral("名    称")), 110);
    c << GridColumn(QStringLiteral("hycard"),
                    FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("zbianhao"), QStringLiteral("会员卡号")), 110);
    c << GridColumn(QStringLiteral("content"), QStringLiteral("提醒标题"), 200);
    c << GridColumn(QStringLiteral("addfs"), QStringLiteral("提醒日期"), 160);
    c << GridColumn(QStringLiteral("qtriqi"), QStringLiteral("日期"), 90).hidden();
    c << GridColumn(QStringLiteral("fs"), QStringLiteral("方式"), 50, GridColumn::Format::Integer).hidden();
    return c;
}
}
