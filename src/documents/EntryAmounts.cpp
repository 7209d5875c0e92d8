#include "EntryAmounts.h"

#include "core/TypedNumber.h"

namespace EntryAmounts {

std::optional<Money> read(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Money();
    return Money::parse(text);
}

Money shown(const QString& text) { return read(text).value_or(Money()); }

std::optional<double> discount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 1.0;
    return TypedNumber::parseQuantity(text);
}

namespace {
QString withoutColon(const QString& caption)
{
    QString name = caption.trimmed();
    if (name.endsWith(QStringLiteral("：")) || name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}
}

// The typed-number refusal every edit gives, after the caption: the save reads every footer
// edit, so the message names the one it refuses.
QString refusal(const QString& caption, const QString& text)
{
    return withoutColon(caption) + TypedNumber::refusal(text.trimmed());
}

QString discountRefusal(const QString& caption, const QString& text) { return refusal(caption, text); }

QString firstRefusal(const QList<std::pair<QString, QString>>& amounts)
{
    for (const auto& [caption, text] : amounts)
        if (!read(text))
            return refusal(caption, text);
    return {};
}
}
