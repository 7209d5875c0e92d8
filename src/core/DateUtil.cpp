/*
 * Converts dates to their stored text and back; text that cannot be read comes back as an invalid
 * date, not as an error.
 */
#include "DateUtil.h"

#include <QVariant>

namespace DateUtil {
QString toDb(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString toDb(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QString nowDb() { return toDb(QDateTime::currentDateTime()); }
QString todayDb() { return toDb(QDate::currentDate()); }

QDate dateFromDb(const QVariant& v)
{
    const QString s = v.toString();
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime dateTimeFromDb(const QVariant& v)
{
    const QString s = v.toString();
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A date-only text fails the longer format, so "2024-03-05" becomes 2024-03-05 00:00:00.
    if (!dt.isValid())
        dt = QDateTime(dateFromDb(v), QTime(0, 0));
    return dt;
}

Range dayRange(const QDate& first, const QDate& last)
{
    // A last day of 2024-01-31 gives toExclusive "2024-02-01", which sorts after "2024-01-31
    // 23:59:59".
    return {toDb(first), toDb(last.addDays(1))};
}
}
