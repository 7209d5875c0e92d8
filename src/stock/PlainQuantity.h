#pragma once
#include <QString>
#include <optional>

namespace PlainQuantity {
// A quantity typed into a stock edit: a typed number (core/TypedNumber, full-width forms
// included) that is not negative. Nothing for an empty text or anything else (two points,
// letters, a sign, a unit), so that a typing slip is never taken as 0.
std::optional<double> parse(const QString& text);

// A quantity typed into a line dialog or a count: a typed number above 0. Nothing otherwise, and
// in `refusal` (when given) "“x”不是有效的数值" or "数量必须大于0".
std::optional<double> aboveZero(const QString& text, QString* refusal);
}
