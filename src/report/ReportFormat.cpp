/*
 * Turns QVariant values into the text a report shows, and colour text into QColor. formatValue
 * picks the route by DisplayFormat kind: toNumber or toDateTime converts the value first, then
 * formatPercent, formatFloat or formatDateTime applies the format string. A value that cannot be
 * converted is shown through plainText instead of raising an error. Both number formatters take
 * their rounded digits from fixedText, which writes a '.' as decimal point, and put in the
 * caller's separators afterwards. Nothing is kept between calls except a constant colour table, so
 * the functions can be called in any order.
 */
#include "ReportFormat.h"

#include "core/Money.h"

#include <QHash>
#include <QLocale>

#include <cmath>

namespace report {

namespace {

// The 1e15 limit keeps the cast to qint64 in plainText exact and in range; larger whole numbers go
// through the 15-digit form there.
bool isIntegral(double v) { return std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15; }

// Expects bare digits: a sign would be counted as a digit, and "-123" would come out as "-,123".
// Callers strip the sign first.
QString groupThousands(const QString& digits, QChar sep)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes in wherever the digits still to come are a multiple of three. For
        // "1234567" that is at i = 1 (6 left) and i = 4 (3 left), giving "1,234,567"; i > 0
        // prevents a leading separator.
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

// "1234.5" (no sign) with separators applied.
QString decorate(const QString& plain, QChar decimalSep, QChar thousandSep, bool group)
{
    // The split happens on '.' before any separator is inserted, so a thousand separator of '.'
    // cannot be mistaken for the decimal point.
    const int dot = int(plain.indexOf(QLatin1Char('.')));
    QString whole = dot < 0 ? plain : plain.left(dot);
    QString frac = dot < 0 ? QString() : plain.mid(dot + 1);
    if (group)
        whole = groupThousands(whole, thousandSep);
    return frac.isEmpty() ? whole : whole + decimalSep + frac;
}

}  // namespace

// Bool is left out on purpose of the callers: toNumber and formatValue each give it a branch of
// its own.
bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Null, blank strings and non-finite doubles count as a successful 0; ok turns false only for text
// that is not a number and for types not handled here. Callers that want blanks to stay blank must
// test for them first, as formatValue does. ok may be null.
double toNumber(const QVariant& v, bool* ok)
{
    if (ok)
        *ok = true;
    if (!v.isValid() || v.isNull())
        return 0;
    if (isNumberType(v)) {
        const double d = v.toDouble();
        return std::isfinite(d) ? d : 0;
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        // Commas are taken as thousand separators, so "1,234.5" reads as 1234.5.
        t.remove(QLatin1Char(','));
        bool good = false;
        const double d = t.toDouble(&good);
        if (good && std::isfinite(d))
            return d;
    }
    if (ok)
        *ok = false;
    return 0;
}

// The result is labelled UTC but holds the same date and time fields as the input; no conversion
// takes place. ok turns false for text in none of the accepted forms. An invalid QDateTime passes
// through with ok still true, and formatDateTime then shows it as an empty string.
QDateTime toDateTime(const QVariant& v, bool* ok)
{
    // Wall-clock values without a time zone: nothing here needs the zone, and looking it up
    // for every row is slow.
    if (ok)
        *ok = true;
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        // Rebuilding from date() and time() keeps the displayed clock reading; toUTC() would shift
        // it by the zone offset.
        return QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
    // A bare time needs some date to form a valid QDateTime, so it is placed on this fixed day.
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime(), Qt::UTC);
    const QString t = v.toString().trimmed();
    if (!t.isEmpty()) {
        // yyyy-MM-dd, optionally followed by a time.
        const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) {
            const QString rest = t.mid(10).trimmed();
            if (rest.isEmpty())
                return QDateTime(d, QTime(0, 0), Qt::UTC);
            const QString time = rest.startsWith(QLatin1Char('T')) ? rest.mid(1) : rest;
            // Each format must match the whole remaining text, so the order only decides which is
            // tried first. "2024-03-05T14:30" loses its T and matches "HH:mm".
            for (const char* f : {"HH:mm:ss", "HH:mm:ss.zzz", "HH:mm", "H:mm:ss", "H:mm"}) {
                const QTime tm = QTime::fromString(time, QLatin1String(f));
                if (tm.isValid())
                    return QDateTime(d, tm, Qt::UTC);
            }
        }
        // Looser dates without zero padding, such as "2024/3/5 8:05:00": the part before the first
        // space is the date and the rest is the time. Without a readable time the result is
        // midnight rather than a failure.
        for (const char* f : {"yyyy/M/d", "yyyy-M-d", "yyyy.M.d"}) {
            const QDate other = QDate::fromString(t.section(QLatin1Char(' '), 0, 0), QLatin1String(f));
            if (other.isValid()) {
                const QTime tm = QTime::fromString(t.section(QLatin1Char(' '), 1), QStringLiteral("H:mm:ss"));
                return QDateTime(other, tm.isValid() ? tm : QTime(0, 0), Qt::UTC);
            }
        }
    }
    if (ok)
        *ok = false;
    return {};
}

// Rounds to a fixed number of decimals, with '.' as the point and no grouping. Callers look for a
// leading '-' to detect a negative result, and non-finite input gives an empty string.
QString fixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    decimals = std::clamp(decimals, 0, 18);
    // Money does the rounding for up to 4 decimals and magnitudes below 1e13; anything else is
    // printed straight from the double.
    if (decimals <= 4 && std::fabs(value) < 1e13)
        return Money::fromDouble(value).toString(decimals);
    QString s = QString::number(value, 'f', decimals);
    // A tiny negative can round to "-0.00000"; its sign is dropped so that zero never shows as
    // negative on this path.
    if (s.startsWith(QLatin1Char('-')) && s.toDouble() == 0)
        s.remove(0, 1);
    return s;
}

// The neutral text form, also used whenever a format cannot be applied. Null and byte arrays give
// an empty string.
QString plainText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return QString();
        if (isIntegral(d))
            return QString::number(qint64(d));
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight is treated as a date without a time, so only the date is
        // shown.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QString();
    default:
        return v.toString();
    }
}

// Expands a printf-like format, %[-][width][.prec]type, for a single value. Text outside the
// specifier is copied, and "%%" gives one percent sign.
QString formatPercent(const QString& fmt, const QVariant& v, QChar decimalSep, QChar thousandSep)
{
    QString out;
    bool used = false;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        int j = i + 1;
        bool left = false;
        if (j < fmt.size() && fmt[j] == QLatin1Char('-')) {
            left = true;
            ++j;
        }
        int width = 0;
        // The caps of 64 for width and 18 for precision are applied at every digit, so a long run
        // of digits cannot overflow the int.
        while (j < fmt.size() && fmt[j].isDigit())
            width = std::min(width * 10 + fmt[j++].digitValue(), 64);
        // -1 means no precision was given, which differs from an explicit ".0": "%f" shows 2
        // decimals, "%.0f" shows none.
        int prec = -1;
        if (j < fmt.size() && fmt[j] == QLatin1Char('.')) {
            ++j;
            prec = 0;
            while (j < fmt.size() && fmt[j].isDigit())
                prec = std::min(prec * 10 + fmt[j++].digitValue(), 18);
        }
        // There is just one value to print, so a specifier after the first one used is copied as
        // literal text, as is one cut off by the end of the string.
        if (j >= fmt.size() || used) {
            out += fmt.mid(i, j - i + 1);
            i = j;
            continue;
        }
        const QChar type = fmt[j].toLower();
        QString piece;
        bool numeric = true;
        const double d = toNumber(v, &numeric);
        switch (type.unicode()) {
        case 'd': {
            // llround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            const qint64 n = qint64(std::llround(d));
            piece = QString::number(std::llabs(n));
            // Precision is the minimum digit count here. The zeros go in before the sign, so -7
            // with "%.3d" becomes "-007".
            if (prec > 0)
                piece = piece.rightJustified(prec, QLatin1Char('0'));
            if (n < 0)
                piece.prepend(QLatin1Char('-'));
            break;
        }
        case 'f':
        case 'n':
        case 'm': {
            QString t = fixedText(d, prec < 0 ? 2 : prec);
            // The sign is taken off so that grouping sees digits only and the currency sign lands
            // between minus and digits: -1234.5 with "%m" gives "-￥1,234.50" for ',' and '.'
            // separators.
            const bool neg = t.startsWith(QLatin1Char('-'));
            if (neg)
                t.remove(0, 1);
            t = decorate(t, decimalSep, thousandSep, type != QLatin1Char('f'));
            if (type == QLatin1Char('m'))
                t.prepend(QStringLiteral("￥"));
            piece = neg ? QLatin1Char('-') + t : t;
            break;
        }
        case 'e':
            // Precision counts significant digits, while QString counts those after the point,
            // hence the minus one: "%.3e" shows 12345 as 1.23E+04.
            piece = QString::number(d, 'E', prec < 0 ? 15 : std::max(prec - 1, 0));
            break;
        case 'g':
            piece = QString::number(d, 'g', prec <= 0 ? 15 : prec);
            break;
        case 'x':
            piece = QString::number(qint64(d), 16).toUpper();
            break;
        case 's':
            piece = plainText(v);
            if (prec >= 0)
                piece = piece.left(prec);
            // Text needs no number, so a failed conversion must not trigger the plainText return
            // below.
            numeric = true;
            break;
        default:
            // An unknown type is copied as it stands and does not use up the value: "%q %d" with 5
            // gives "%q 5".
            out += fmt.mid(i, j - i + 1);
            i = j;
            continue;
        }
        // Returns the bare value and drops the literal text already collected, since a unit around
        // something that is not a number would mislead.
        if (!numeric)
            return plainText(v);
        // Width is a minimum; longer text is not cut.
        if (piece.size() < width)
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
        used = true;
        i = j;
    }
    return out;
}

// Applies a mask of '0', '#', ',' and '.' with literal text around it. For example,
// "#,##0.00;(#,##0.00)" shows -1234.5 as "(1,234.50)" with the usual separators. An empty mask
// gives the plain number.
QString formatFloat(const QString& mask, double value, QChar decimalSep, QChar thousandSep)
{
    if (mask.isEmpty() || !std::isfinite(value))
        return plainText(value);
    // Sections: positive;negative;zero (quotes protect semicolons).
    QStringList sections;
    {
        QString cur;
        QChar quote;
        for (const QChar c : mask) {
            if (!quote.isNull()) {
                // Quotes stay in the section text because the split into prefix, pattern and
                // suffix needs them again.
                cur += c;
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                cur += c;
            } else if (c == QLatin1Char(';')) {
                sections << cur;
                cur.clear();
            } else {
                cur += c;
            }
        }
        sections << cur;
    }
    QString section = sections.value(0);
    bool signInSection = false;
    // With a negative section the mask itself expresses the sign, so no '-' is added later. If
    // that section is missing or empty, the positive one is used with a minus.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        signInSection = true;
    }

    // Split the section into prefix literal, number pattern and suffix literal.
    auto isPlaceholder = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
    };
    QString prefix, pattern, suffix;
    {
        // The state only moves forward. The first literal after the pattern ends it, so later
        // placeholder characters become suffix text: in "0.00 0" the last 0 is printed literally.
        int state = 0;  // 0 prefix, 1 pattern, 2 suffix
        QChar quote;
        for (const QChar c : section) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    (state == 0 ? prefix : suffix) += c;
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                // Quoted text also ends the pattern, so its characters go to the suffix.
                if (state == 1)
                    state = 2;
                continue;
            }
            if (isPlaceholder(c) && state < 2) {
                state = 1;
                pattern += c;
            } else {
                if (state == 1)
                    state = 2;
                (state == 0 ? prefix : suffix) += c;
            }
        }
    }
    // A section with literals only prints them without the number, which lets a zero section show
    // just "-".
    if (pattern.isEmpty())
        return prefix + suffix;

    const int dot = int(pattern.indexOf(QLatin1Char('.')));
    const QString wholePat = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPat = dot < 0 ? QString() : pattern.mid(dot + 1);
    // A comma anywhere in the whole part turns on grouping by three; its position does not matter.
    const bool group = wholePat.contains(QLatin1Char(','));
    const int minWhole = int(wholePat.count(QLatin1Char('0')));
    const int maxFrac = int(fracPat.count(QLatin1Char('0')) + fracPat.count(QLatin1Char('#')));
    // Counts the zeros before the first '#', the decimals that must be kept. "0.0##" has a minimum
    // of 1 and a maximum of 3, so 2.5 is rounded to "2.500" and then trimmed to "2.5".
    const int minFrac = [&] {
        int n = 0;
        for (const QChar c : fracPat) {
            if (c == QLatin1Char('0'))
                ++n;
            else if (c == QLatin1Char('#'))
                break;
        }
        return n;
    }();

    // The magnitude is rounded without its sign, because the sign depends on whether anything but
    // zero remains after rounding.
    QString t = fixedText(std::fabs(value), maxFrac);
    // The zero section applies to values that show as zero.
    if (sections.size() >= 3 && !sections[2].isEmpty() && toNumber(t) == 0)
        return formatFloat(sections[2], 0.0, decimalSep, thousandSep);
    int tdot = int(t.indexOf(QLatin1Char('.')));
    QString whole = tdot < 0 ? t : t.left(tdot);
    QString frac = tdot < 0 ? QString() : t.mid(tdot + 1);
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // Without a '0' in the whole part the leading zero is dropped: "#.##" shows 0.5 as ".5".
    if (whole == QLatin1String("0") && minWhole == 0)
        whole.clear();
    // Padding comes before grouping so that added zeros are grouped too: 7 with "0,000" becomes
    // "0007", then "0,007".
    if (whole.size() < minWhole)
        whole = whole.rightJustified(minWhole, QLatin1Char('0'));
    if (group)
        whole = groupThousands(whole, thousandSep);
    QString number = frac.isEmpty() ? whole : whole + decimalSep + frac;
    // Under "#" a zero loses all its digits; one "0" is put back so the value stays visible.
    if (number.isEmpty())
        number = QStringLiteral("0");
    // A value that rounds to zero gets no minus: -0.001 under "0.00" shows "0.00".
    const bool negative = value < 0 && toNumber(t) != 0;
    // The minus goes before the prefix, so "$0.00" shows -5 as "-$5.00".
    if (negative && !signInSection)
        return QLatin1Char('-') + prefix + number + suffix;
    return prefix + number + suffix;
}

// Walks the mask in runs of the same letter, ignoring case; the run length selects the form, such
// as d, dd or dddd. Month and weekday names are Chinese whatever the system locale. An invalid
// date gives an empty string.
QString formatDateTime(const QString& mask, const QDateTime& dt)
{
    if (!dt.isValid())
        return QString();
    const QLocale zh(QLocale::Chinese, QLocale::China);
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    // Settles whether m means month or minute: it is set by h and cleared by y, m, d and s.
    // Literals such as ':' leave it alone, so in "yyyy-mm-dd hh:mm" the first mm is the month and
    // the second the minute.
    bool afterHour = false;
    auto countRun = [&](int i, QChar c) {
        int n = 0;
        while (i + n < mask.size() && mask[i + n].toLower() == c)
            ++n;
        return n;
    };
    for (int i = 0; i < mask.size();) {
        const QChar c = mask[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(mask.indexOf(c, i + 1));
            // An unclosed quote makes the rest of the mask literal.
            out += mask.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? int(mask.size()) : end + 1;
            continue;
        }
        // Must be tested before the runs are read, or the m in "am/pm" would be taken as a month
        // or minute.
        if (mask.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
            i += 5;
            continue;
        }
        const int n = countRun(i, lc);
        switch (lc.unicode()) {
        case 'y':
            out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'))
                          : QString::number(d.year());
            afterHour = false;
            break;
        case 'm':
            if (afterHour && n <= 2) {
                out += n == 2 ? QString::number(t.minute()).rightJustified(2, QLatin1Char('0'))
                              : QString::number(t.minute());
            } else if (n >= 4) {
                out += zh.monthName(d.month(), QLocale::LongFormat);
            } else if (n == 3) {
                out += zh.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += n == 2 ? QString::number(d.month()).rightJustified(2, QLatin1Char('0'))
                              : QString::number(d.month());
            }
            afterHour = false;
            break;
        case 'd':
            if (n >= 6)
                out += zh.toString(d, QLocale::LongFormat);
            else if (n == 5)
                out += d.toString(QStringLiteral("yyyy-MM-dd"));
            else if (n == 4)
                out += zh.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (n == 3)
                out += zh.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += n == 2 ? QString::number(d.day()).rightJustified(2, QLatin1Char('0')) : QString::number(d.day());
            afterHour = false;
            break;
        case 'h':
            out += n >= 2 ? QString::number(t.hour()).rightJustified(2, QLatin1Char('0')) : QString::number(t.hour());
            afterHour = true;
            break;
        // Means minutes regardless of what came before, unlike m.
        case 'n':
            out += n >= 2 ? QString::number(t.minute()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(t.minute());
            break;
        case 's':
            out += n >= 2 ? QString::number(t.second()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(t.second());
            afterHour = false;
            break;
        case 'z':
            out += n >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0')) : QString::number(t.msec());
            break;
        case 'c':
            out += dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            break;
        default:
            out += QString(n, c);
            break;
        }
        // countRun starts at the current character, so n is at least 1 and the loop moves on.
        i += n;
    }
    return out;
}

// Entry point that applies a DisplayFormat to a value.
QString formatValue(const QVariant& v, const DisplayFormat& f)
{
    switch (f.kind) {
    case DisplayFormat::Kind::Text:
        return plainText(v);
    case DisplayFormat::Kind::Numeric: {
        // toNumber would turn these into 0, so a missing amount must be caught here to print as
        // blank.
        if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            return QString();
        bool ok = false;
        const double d = toNumber(v, &ok);
        if (!ok)
            return plainText(v);
        if (f.format.isEmpty())
            return plainText(d);
        // A '%' anywhere in the format selects the printf-like syntax; otherwise it is read as a
        // mask. Both receive the converted number, so the text "1,234" is formatted as 1234.
        if (f.format.contains(QLatin1Char('%')))
            return formatPercent(f.format, d, f.decimalSeparator, f.thousandSeparator);
        return formatFloat(f.format, d, f.decimalSeparator, f.thousandSeparator);
    }
    case DisplayFormat::Kind::DateTime: {
        bool ok = false;
        const QDateTime dt = toDateTime(v, &ok);
        if (!ok)
            return plainText(v);
        // In the default mask mm is the month, since no hour precedes it.
        return formatDateTime(f.format.isEmpty() ? QStringLiteral("yyyy-mm-dd") : f.format, dt);
    }
    case DisplayFormat::Kind::Boolean: {
        // The format holds the false text first, then the true text: "No,Yes" shows true as "Yes".
        // With fewer than two parts, True or False is printed.
        const QStringList pair = f.format.split(QLatin1Char(','));
        bool truth = false;
        if (v.typeId() == QMetaType::Bool) {
            truth = v.toBool();
        } else if (isNumberType(v)) {
            truth = v.toDouble() != 0;
        } else {
            // Text outside this list, including the empty string of a null value, counts as false.
            const QString s = v.toString().trimmed();
            truth = s == QStringLiteral("是") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                    || s == QLatin1String("1") || s == QLatin1String("-1");
        }
        if (pair.size() >= 2)
            return truth ? pair[1] : pair[0];
        return truth ? QStringLiteral("True") : QStringLiteral("False");
    }
    }
    return plainText(v);
}

// Accepts a colour name starting with "cl", a '#' form known to Qt, or an integer in decimal or in
// hex after '$'. Unreadable text gives the fallback, while an invalid QColor is a deliberate
// result meaning no colour.
QColor parseColor(const QString& text, const QColor& fallback)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
        // Keys must be lower case, because the lookup converts the text to lower case.
        static const QHash<QString, QColor> names = {
            {QStringLiteral("clblack"), QColor(0, 0, 0)},       {QStringLiteral("clmaroon"), QColor(128, 0, 0)},
            {QStringLiteral("clgreen"), QColor(0, 128, 0)},     {QStringLiteral("clolive"), QColor(128, 128, 0)},
            {QStringLiteral("clnavy"), QColor(0, 0, 128)},      {QStringLiteral("clpurple"), QColor(128, 0, 128)},
            {QStringLiteral("clteal"), QColor(0, 128, 128)},    {QStringLiteral("clgray"), QColor(128, 128, 128)},
            {QStringLiteral("clsilver"), QColor(192, 192, 192)}, {QStringLiteral("clred"), QColor(255, 0, 0)},
            {QStringLiteral("cllime"), QColor(0, 255, 0)},      {QStringLiteral("clyellow"), QColor(255, 255, 0)},
            {QStringLiteral("clblue"), QColor(0, 0, 255)},      {QStringLiteral("clfuchsia"), QColor(255, 0, 255)},
            {QStringLiteral("claqua"), QColor(0, 255, 255)},    {QStringLiteral("clwhite"), QColor(255, 255, 255)},
            {QStringLiteral("clwindow"), QColor(255, 255, 255)}, {QStringLiteral("clwindowtext"), QColor(0, 0, 0)},
            {QStringLiteral("clbtnface"), QColor(240, 240, 240)}, {QStringLiteral("clcream"), QColor(255, 251, 240)},
            {QStringLiteral("clmoneygreen"), QColor(192, 220, 192)}, {QStringLiteral("clskyblue"), QColor(166, 202, 240)},
            {QStringLiteral("clmedgray"), QColor(160, 160, 164)},
        };
        if (t.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0)
            return QColor();
        return names.value(t.toLower(), fallback);
    }
    if (t.startsWith(QLatin1Char('#'))) {
        const QColor c = QColor::fromString(t);
        return c.isValid() ? c : fallback;
    }
    bool ok = false;
    qint64 n = t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok);
    if (!ok)
        return fallback;
    if (n == 0x1FFFFFFF)
        return QColor();
    if (n < 0) {
        // Negative numbers select a system colour by their low byte: -16777211 has low byte 5 and
        // gives white. Indexes not listed become black.
        switch (n & 0xFF) {
        case 5:   // window
        case 14:  // highlight text
            return QColor(255, 255, 255);
        case 15:  // button face
            return QColor(240, 240, 240);
        default:
            return QColor(0, 0, 0);
        }
    }
    n &= 0xFFFFFF;
    // Red sits in the lowest byte and blue in the highest, the reverse of '#RRGGBB': $0000FF is
    // red and $FF0000 is blue.
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

}  // namespace report
