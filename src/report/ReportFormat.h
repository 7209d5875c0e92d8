#pragma once
#include "ReportModel.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// Value conversions and the display formats of the template layout.
namespace report {

// Numbers from doubles, integers, booleans and numeric text; empty and null count as 0.
double toNumber(const QVariant& v, bool* ok = nullptr);
// True for values that are numbers by type (not numeric text).
bool isNumberType(const QVariant& v);
// Dates from QDate/QDateTime or text "yyyy-MM-dd[ HH:mm:ss]".
QDateTime toDateTime(const QVariant& v, bool* ok = nullptr);

// How a value shows without a display format: numbers without trailing zeros, dates as
// yyyy-MM-dd, date-times with the time, booleans as True/False.
QString plainText(const QVariant& v);

// Applies a display format; a value the format cannot take shows plainly.
QString formatValue(const QVariant& v, const DisplayFormat& f);

// The three format languages the layout uses:
// "%2.2f" / "%.2n" / "%d" / "%s" / "%g" / "%e" / "%m" (printf-like, n = thousands separated),
QString formatPercent(const QString& fmt, const QVariant& v, QChar decimalSep = QLatin1Char('.'),
                      QChar thousandSep = QLatin1Char(','));
// "#,##0.00;-#,##0.00;0" masks,
QString formatFloat(const QString& mask, double value, QChar decimalSep = QLatin1Char('.'),
                    QChar thousandSep = QLatin1Char(','));
// "yyyy-mm-dd hh:nn:ss" date masks (m after h means minutes).
QString formatDateTime(const QString& mask, const QDateTime& dt);

// Rounds half away from zero to the given number of decimals, exactly for amounts of up to
// four decimals.
QString fixedText(double value, int decimals);

// Colours as the layout writes them: decimal BGR numbers, negative system colours, names
// such as clRed, "#RRGGBB". Transparent (clNone) gives an invalid colour.
QColor parseColor(const QString& text, const QColor& fallback);

}  // namespace report
