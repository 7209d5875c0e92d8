#pragma once
#include <QString>
#include <QVariant>
#include <cstdint>
#include <compare>
#include <optional>

// An exact amount of money in ten-thousandths of a currency unit. Every calculation and
// comparison of amounts uses this type; amounts are stored rounded to 4 decimals.
class Money {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(int64_t tenThousandths) { Money m; m.m_v = tenThousandths; return m; }
    static Money fromDouble(double value);            // rounds half away from zero to 4 decimals
    static Money fromVariant(const QVariant& value);  // null / invalid -> 0
    // "12", "-3.5", " １００ " by the rule of typed numbers (TypedNumber); nothing otherwise.
    static std::optional<Money> parse(const QString& text);
    // A stored text, empty or unreadable = 0 (typed input: MoneyInput::amount refuses those).
    static Money fromText(const QString& text) { return parse(text).value_or(Money()); }

    constexpr int64_t units() const { return m_v; }
    double toDouble() const { return double(m_v) / Scale; }
    QVariant toDb() const { return toDouble(); }     // for bound parameters of REAL columns
    QString toString(int decimals = 2) const;        // "1234.50", no grouping
    Money rounded(int decimals) const;               // half away from zero

    // Quantities and discount factors. The factor counts as its shortest decimal text (0.15 is
    // 0.15, not the binary value just below it); the exact product or quotient is rounded half
    // away from zero to 4 decimals. A result beyond the range of the type, or a factor that is
    // not a finite number, throws AppError; dividing by zero gives 0.
    Money operator*(double factor) const;
    Money operator/(double divisor) const;
    constexpr Money operator+(Money o) const { return fromUnits(m_v + o.m_v); }
    constexpr Money operator-(Money o) const { return fromUnits(m_v - o.m_v); }
    constexpr Money operator-() const { return fromUnits(-m_v); }
    Money& operator+=(Money o) { m_v += o.m_v; return *this; }
    Money& operator-=(Money o) { m_v -= o.m_v; return *this; }
    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool isZero() const { return m_v == 0; }
    constexpr bool isNegative() const { return m_v < 0; }

private:
    int64_t m_v = 0;
};
