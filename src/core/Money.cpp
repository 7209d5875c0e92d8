#include "Money.h"

#include <cmath>

namespace {
int64_t roundHalfAway(long double x)
{
    return int64_t(x < 0 ? -std::floor(-x + 0.5L) : std::floor(x + 0.5L));
}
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
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        i = 1;
    }
    int64_t whole = 0;
    int wholeDigits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i) {
        if (++wholeDigits > 14)
            return std::nullopt; // absurd amounts are not money
        whole = whole * 10 + (t[i].unicode() - '0');
    }
    int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i) {
            const int d = t[i].unicode() - '0';
            if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (fracDigits == 4) {
                roundUp = d >= 5;
                ++fracDigits;
            }
        }
    }
    if (i != t.size() || (wholeDigits == 0 && fracDigits == 0))
        return std::nullopt;
    for (int k = std::min(fracDigits, 4); k < 4; ++k)
        frac *= 10;
    int64_t v = whole * Scale + frac + (roundUp ? 1 : 0);
    return fromUnits(negative ? -v : v);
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
    return fromUnits(roundHalfAway((long double)m_v * (long double)factor));
}

Money Money::operator/(double divisor) const
{
    if (divisor == 0)
        return {};
    return fromUnits(roundHalfAway((long double)m_v / (long double)divisor));
}
