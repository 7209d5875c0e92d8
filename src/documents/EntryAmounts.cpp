/*
 * Reads typed footer amounts and words their refusals; an empty optional marks text that is no
 * number, which shown() turns into 0 for display.
 */
#include "EntryAmounts.h"

#include "core/MoneyInput.h"
#include "core/TypedNumber.h"

namespace EntryAmounts {

std::optional<Money> read(const QString& text) { return MoneyInput::read(text); }

Money shown(const QString& text) { return read(text).value_or(Money()); }

std::optional<double> discount(const QString& text)
{
    // Blank has to be caught before parsing, since here it means factor 1 and not 0.
    if (text.trimmed().isEmpty())
        return 1.0;
    return TypedNumber::parseQuantity(text);
}

// The save reads every footer edit, so the message names the one it refuses.
QString refusal(const QString& caption, const QString& text) { return MoneyInput::refusal(text, caption); }

QString discountRefusal(const QString& caption, const QString& text) { return refusal(caption, text); }

QString firstRefusal(const QList<std::pair<QString, QString>>& amounts)
{
    // List order decides which edit is named; blank edits read as 0 and pass.
    for (const auto& [caption, text] : amounts)
        if (!read(text))
            return refusal(caption, text);
    return {};
}
}
