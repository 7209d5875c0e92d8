#include "PlainQuantity.h"

#include "core/TypedNumber.h"

namespace PlainQuantity {
std::optional<double> parse(const QString& text)
{
    const std::optional<QString> p = TypedNumber::plain(text);
    if (!p || p->startsWith(QLatin1Char('-')))
        return std::nullopt;
    return TypedNumber::parseQuantity(*p);
}
}
