/*
 * Turns typed text into stock quantities, with parse() allowing 0 and aboveZero() demanding more
 * than 0 after rounding.
 */
#include "PlainQuantity.h"

#include "core/Quantity.h"
#include "core/TypedNumber.h"

#include <cmath>

namespace PlainQuantity {
std::optional<double> parse(const QString& text)
{
    const std::optional<QString> p = TypedNumber::plain(text);
    // The sign is tested on the text, so "-0" is refused too, which a test of the value would let
    // through.
    if (!p || p->startsWith(QLatin1Char('-')))
        return std::nullopt;
    return TypedNumber::parseQuantity(*p);
}

QString aboveZeroRefusal(double quantity)
{
    if (const QString why = Quantity::refusal(quantity); !why.isEmpty())
        return why;
    if (quantity <= 0)
        return QStringLiteral("数量必须大于0");
    // 0.00004 is above 0 but rounds to 0 at four places.
    if (Quantity::stored(quantity) <= 0)
        return QStringLiteral("数量至少为") + QString::number(std::pow(10.0, -Quantity::Places), 'f', Quantity::Places);
    return {};
}

std::optional<double> aboveZero(const QString& text, QString* refusal)
{
    const std::optional<double> q = TypedNumber::parseQuantity(text);
    const QString why = q ? aboveZeroRefusal(*q) : TypedNumber::refusal(text);
    if (refusal)
        *refusal = why;
    if (!why.isEmpty())
        return std::nullopt;
    return Quantity::stored(*q);
}
}
