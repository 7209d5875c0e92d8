#pragma once
#include <QString>
#include <optional>

namespace PlainQuantity {
// A quantity typed into a stock edit: a typed number (core/TypedNumber, full-width forms
// included) that is not negative. Nothing for an empty text or anything else (two points,
// letters, a sign, a unit), so that a typing slip is never taken as 0.
std::optional<double> parse(const QString& text);
}
