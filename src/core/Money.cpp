#include "Money.h"

#include "AppError.h"
#include "TypedNumber.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {
__extension__ typedef __int128 Wide;   // holds any amount times a 17-digit factor with room to spare

constexpr Wide kMaxUnits = std::numeric_limits<int64_t>::max();

[[noreturn]] void outOfRange()
{
    throw AppError(QStringLiteral("金额计算失败：结果超出可以记录的范围"));
}

// A finite double as the exact decimal its shortest text stands for: digits * 10^exponent,
// so 0.15 counts as 15 * 10^-2 and not as the binary value just below it.
struct Decimal {
    int64_t digits = 0;   // at most 17 significant digits, with the sign
    int exponent = 0;
};

Decimal decimalOf(double value)
{
    if (!std::isfinite(value))
        throw AppError(QStringLiteral("金额计算失败：数量或折扣不是有效的数字"));
    const QString text = QString::number(value, 'e', QLocale::FloatingPointShortest);   // "-1.5e-01"
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString digits = text.left(e);
    Decimal d;
    d.exponent = text.mid(e + 1).toInt();
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        d.exponent -= int(digits.size() - point - 1);
        digits.remove(point, 1);
    }
    d.digits = digits.toLongLong();
    return d;
}

// numerator / denominator (denominator > 0) rounded half away from zero; beyond the type's
// range it throws.
Money roundedQuotient(Wide numerator, Wide denominator)
{
    const bool negative = numerator < 0;
    const Wide a = negative ? -numerator : numerator;
    Wide q = a / denominator;
    if ((a % denominator) * 2 >= denominator)
        ++q;
    if (q > kMaxUnits)
        outOfRange();
    return Money::fromUnits(int64_t(negative ? -q : q));
}

Wide magnitude(Wide v) { return v < 0 ? -v : v; }
}

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    // Go through a decimal text of the double so that 0.285 (stored as 0.28499999...)
    // rounds as written.
    return parse(QString::number(value, 'f', 8)).value_or(Money());
}

Money Money::fromVariant(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString)
        return fromText(value.toString());
    return fromDouble(value.toDouble());
}

std::optional<Money> Money::parse(const QString& text)
{
    return TypedNumber::parseMoney(text);
}

QString Money::toString(int decimals) const
{
    const Money r = rounded(decimals);
    const int64_t a = r.m_v < 0 ? -r.m_v : r.m_v;
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        QString frac = QString::number(a % Scale).rightJustified(4, QLatin1Char('0'));
        s += QLatin1Char('.') + frac.left(decimals);
    }
    if (r.m_v < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    int64_t step = 1;
    for (int k = decimals; k < 4; ++k)
        step *= 10;
    const int64_t a = m_v < 0 ? -m_v : m_v;
    const int64_t r = ((a + step / 2) / step) * step;
    return fromUnits(m_v < 0 ? -r : r);
}

Money Money::operator*(double factor) const
{
    const Decimal f = decimalOf(factor);
    if (m_v == 0 || f.digits == 0)
        return {};
    Wide product = Wide(m_v) * f.digits;   // below 2^120
    if (f.exponent > 0) {
        // Once past the range, a further factor of ten cannot bring the product back.
        for (int k = 0; k < f.exponent; ++k) {
            if (magnitude(product) > kMaxUnits)
                outOfRange();
            product *= 10;
        }
        return roundedQuotient(product, 1);
    }
    Wide scale = 1;
    for (int k = 0; k < -f.exponent; ++k) {
        if (scale > magnitude(product))   // what is left of the scale brings it below a tenth of a unit
            return {};
        scale *= 10;
    }
    return roundedQuotient(product, scale);
}

Money Money::operator/(double divisor) const
{
    const Decimal d = decimalOf(divisor);
    if (d.digits == 0 || m_v == 0)
        return {};
    // m / (digits * 10^e) = m * 10^-e / digits, with the sign carried by the numerator
    Wide numerator = d.digits < 0 ? -Wide(m_v) : Wide(m_v);
    Wide denominator = magnitude(d.digits);
    for (int k = 0; k < d.exponent; ++k) {
        if (denominator > magnitude(numerator) * 2)   // the quotient is below half a unit
            return {};
        denominator *= 10;
    }
    for (int k = 0; k < -d.exponent; ++k) {
        // denominator < 10^17: a numerator past 10^36 gives a quotient past every amount
        if (magnitude(numerator) > Wide(1000000000000000000LL) * 1000000000000000000LL)
            outOfRange();
        numerator *= 10;
    }
    return roundedQuotient(numerator, denominator);
}
