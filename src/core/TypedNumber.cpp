/*
 * Turns text typed into an edit into an amount or a quantity, or refuses it. The text is folded to
 * ASCII and checked against the plain-number grammar first; both parsers start from that checked
 * text, so their own loops need no test for stray characters. A failed parse is an empty result,
 * which the throwing reader at the end turns into an error.
 */
#include "TypedNumber.h"

#include "AppError.h"
#include "FullWidth.h"

namespace TypedNumber {
namespace {
// ASCII digits only: parseMoney gets a digit's value by subtracting u'0', which other scripts'
// digits would break.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Digits before the point, leading zeros aside.
int wholeDigits(const QString& plainText)
{
    // "-0012.5" counts 2 and "0.75" counts 0, since the sign and leading zeros are skipped.
    int n = 0;
    bool leading = true;
    for (const QChar c : plainText) {
        if (c == QLatin1Char('.'))
            break;
        if (!isDigit(c))
            continue;
        if (leading && c == QLatin1Char('0'))
            continue;
        leading = false;
        ++n;
    }
    return n;
}
}

QString normalised(const QString& text)
{
    // Any other full-width form folds too, and is no digit, point or minus after it either.
    return FullWidth::ascii(text.trimmed());
}

std::optional<QString> plain(const QString& text)
{
    const QString t = normalised(text);
    int i = 0;
    if (i < t.size() && t[i] == QLatin1Char('-'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (isDigit(t[i]))
            ++digits;
        else if (t[i] == QLatin1Char('.') && !point)
            point = true;
        else
            return std::nullopt;
    }
    // "5." and ".5" pass; an empty text, "-" and "." end here.
    if (digits == 0)
        return std::nullopt;
    return t;
}

std::optional<Money> parseMoney(const QString& text)
{
    const std::optional<QString> p = plain(text);
    // 14 whole digits times 10000 stay below 10^18, so the sum fits int64_t.
    if (!p || wholeDigits(*p) > MaxMoneyDigits)
        return std::nullopt;
    const QString& t = *p;
    const bool negative = t.startsWith(QLatin1Char('-'));
    int64_t whole = 0;
    int i = negative ? 1 : 0;
    for (; i < t.size() && isDigit(t[i]); ++i)
        whole = whole * 10 + (t[i].unicode() - u'0');
    int64_t frac = 0;
    int fracDigits = 0;
    // Only the fifth decimal decides, and the sign is applied last: "-1.23456" gives 12345 + 1,
    // then -12346 units.
    bool roundUp = false;
    for (++i; i < t.size(); ++i) {   // past the point, if any
        const int d = t[i].unicode() - u'0';
        if (fracDigits < 4)
            frac = frac * 10 + d;
        else if (fracDigits == 4)
            roundUp = d >= 5;
        ++fracDigits;
    }
    // Pads to four decimals: ".5" becomes 5000.
    for (int k = std::min(fracDigits, 4); k < 4; ++k)
        frac *= 10;
    const int64_t v = whole * Money::Scale + frac + (roundUp ? 1 : 0);
    return Money::fromUnits(negative ? -v : v);
}

std::optional<double> parseQuantity(const QString& text)
{
    const std::optional<QString> p = plain(text);
    if (!p || wholeDigits(*p) > MaxQuantityDigits)
        return std::nullopt;
    const double v = p->toDouble();
    return v == 0 ? 0.0 : v;   // "-0" is no negative zero
}

QString refusal(const QString& text)
{
    return QStringLiteral("“%1”不是有效的数值").arg(text);
}

double number(const QString& text)
{
    if (const auto q = parseQuantity(text))
        return *q;
    throw AppError(refusal(text));
}
}
