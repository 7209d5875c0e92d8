#pragma once
#include <QString>
#include <optional>

namespace PlainQuantity {
// A quantity typed into a stock edit: a typed number (core/TypedNumber, full-width forms
// included) that is not negative. Nothing for an empty text or anything else (two points,
// letters, a sign, a unit), so that a typing slip is never taken as 0.
std::optional<double> parse(const QString& text);

// A quantity typed into a line dialog or a count: a typed number above 0 once stored to the
// stock's places (core/Quantity), given back as stored. Nothing otherwise, and in `refusal` (when
// given) "“x”不是有效的数值", "数量必须大于0" or, for a number the places round to 0,
// "数量至少为0.0001": such a count would move no stock while being kept elsewhere.
std::optional<double> aboveZero(const QString& text, QString* refusal);

// The same rule for a quantity already read (a service handed a count): the refusal ("数量无效",
// "数量必须大于0", "数量至少为0.0001"), empty when the quantity holds.
QString aboveZeroRefusal(double quantity);
}
