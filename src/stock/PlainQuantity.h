#pragma once
#include <QString>
#include <optional>

namespace PlainQuantity {
// A quantity typed into a stock edit: digits with at most one decimal point, at most 12 whole
// digits, blanks around dropped. Nothing for an empty text or anything else (two points,
// letters, a sign), so that a typing slip is never taken as 0.
std::optional<double> parse(const QString& text);
}
