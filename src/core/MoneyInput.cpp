/*
 * Turns the text of a money edit into an amount, a blank counting as zero, or into the refusal
 * text that amount() throws.
 */
#include "MoneyInput.h"

#include "AppError.h"
#include "TypedNumber.h"

namespace MoneyInput {

std::optional<Money> read(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Money();
    return TypedNumber::parseMoney(text);
}

QString refusal(const QString& text, const QString& label)
{
    QString name = label.trimmed();
    // One colon goes, full-width or ASCII: "实收：" becomes "实收".
    if (name.endsWith(QStringLiteral("：")) || name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name + TypedNumber::refusal(text.trimmed());
}

Money amount(const QString& text, const QString& label)
{
    if (const auto m = read(text))
        return *m;
    throw AppError(refusal(text, label));
}
}
