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

std::optional<double> aboveZero(const QString& text, QString* refusal)
{
    const std::optional<double> q = TypedNumber::parseQuantity(text);
    QString why;
    if (!q)
        why = TypedNumber::refusal(text);
    else if (*q <= 0)
        why = QStringLiteral("数量必须大于0");
    if (refusal)
        *refusal = why;
    return why.isEmpty() ? q : std::nullopt;
}
}
