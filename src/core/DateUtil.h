#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Dates are stored as text: "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss".
namespace DateUtil {
QString toDb(const QDate& d);
QString toDb(const QDateTime& dt);
QString nowDb();      // current date-time as stored
QString todayDb();    // current date as stored
QDate dateFromDb(const QVariant& v);
QDateTime dateTimeFromDb(const QVariant& v);

// Half-open range over a date or date-time column:  col >= from  AND  col < toExclusive.
// The last day is kept whole.
struct Range {
    QString from;
    QString toExclusive;
};
Range dayRange(const QDate& first, const QDate& last);
}
