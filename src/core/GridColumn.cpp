/*
 * Turns stored values into the text of grid cells and footers, and titles into their one-line or
 * many-line form. Both display functions take exact Money values as they are and send other
 * numeric input through toNumber. Text that is no number is shown unchanged, so odd stored data
 * stays visible.
 */
#include "GridColumn.h"

#include "Money.h"
#include "NumberText.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <cmath>

namespace {
bool isBlank(const QVariant& v)
{
    // A text of blanks only is not blank here; it goes on to the format's own branch.
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// A stored number; text that is no number is shown as it stands by the callers.
bool toNumber(const QVariant& v, double* out)
{
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    // Infinity and NaN parse as doubles, but count as no number here, so rounding never sees them.
    if (ok && std::isfinite(d)) {
        *out = d;
        return true;
    }
    return false;
}
}

Qt::Alignment GridColumn::effectiveAlignment() const
{
    // Flags of zero mean that none was set, and the format decides.
    if (alignment)
        return alignment;
    return (isNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QString GridColumn::titleLines() const
{
    QString t = title;
    t.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return t;
}

QString GridColumn::titleOneLine() const
{
    // Empty lines are skipped, so "单价||元" gives "单价 元" with one blank.
    QStringList parts = titleLines().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto& p : parts)
        p = p.trimmed();
    return parts.join(QLatin1Char(' '));
}

QString GridColumn::display(const QVariant& value) const
{
    if (isBlank(value))
        return {};
    double d = 0;
    switch (format) {
    case Format::Text:
        return value.toString();
    case Format::Money:
        if (value.typeId() == qMetaTypeId<Money>())
            return value.value<Money>().toString(2);
        // Passing through Money gives the rounding that Money itself uses.
        return toNumber(value, &d) ? Money::fromDouble(d).toString(2) : value.toString();
    case Format::Number:
        // The decimals are held to 0..10. With 2, the value 3.5 is first "3.50" and then "3.5".
        return toNumber(value, &d) ? NumberText::trimZeros(QString::number(d, 'f', qBound(0, decimals, 10))) : value.toString();
    case Format::Integer:
        // Halves round away from zero: 2.5 shows 3 and -2.5 shows -3.
        return toNumber(value, &d) ? QString::number(std::llround(d)) : value.toString();
    case Format::Date:
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
        // A stored text keeps its first ten characters: "2024-03-05 10:20:30" shows "2024-03-05".
        return value.toString().left(10);
    case Format::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        // Covers ISO text as well: "2024-03-05T10:20:30.123" loses its T and the fraction after
        // character 19.
        return value.toString().replace(QLatin1Char('T'), QLatin1Char(' ')).left(19);
    }
    return value.toString();
}

QString GridColumn::displayFooter(const QVariant& value) const
{
    if (footer == Footer::Text)
        return footerText;
    if (footer == Footer::None || !value.isValid())
        return {};
    // Comes before the format is looked at, so a count under a money column shows 12, not 12.00.
    if (footer == Footer::Count)
        return QString::number(value.toLongLong());
    if (value.typeId() == qMetaTypeId<Money>())
        return value.value<Money>().toString(2);
    double d = 0;
    if (!toNumber(value, &d))
        return value.toString();
    if (format == Format::Money)
        return Money::fromDouble(d).toString(2);
    if (format == Format::Integer && footer == Footer::Sum)
        return QString::number(std::llround(d));
    // An average under an Integer column ends here and keeps up to two decimals, so 2.5 is not
    // rounded to 3.
    return NumberText::trimZeros(QString::number(d, 'f', format == Format::Number ? qBound(0, decimals, 10) : 2));
}

int gridColumnIndex(const GridColumns& columns, const QString& field)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
