#pragma once
#include "Money.h"

#include <QString>
#include <optional>

// The one rule for a number typed into an edit: amounts, prices, quantities, discounts, points.
// Blanks around it are dropped and the full-width forms a Chinese input method types
// ("１００．５", "－３") are read as their ASCII forms (core/FullWidth, as serials read them);
// what is left must be a plain
// number: an optional minus, digits with at most one point, at least one digit. Before the
// point (leading zeros aside) an amount has at most MaxMoneyDigits digits, a quantity at most
// MaxQuantityDigits (still exact in a double with its decimals). Anything else - a currency
// sign, a unit, blanks or grouping inside, a plus sign, an exponent - is no number: it is
// refused by name, never read as 0 or as some other figure.
namespace TypedNumber {
constexpr int MaxMoneyDigits = 14;      // every amount the money type can hold with its 4 decimals
constexpr int MaxQuantityDigits = 12;

// Full-width forms as their ASCII forms (core/FullWidth), blanks around dropped.
QString normalised(const QString& text);
// The normalised text when it is a plain number (range aside), otherwise nothing.
std::optional<QString> plain(const QString& text);
// Nothing for a blank text, one that is no plain number, or one out of range.
// Money keeps 4 decimals, a further one rounding half away from zero.
std::optional<Money> parseMoney(const QString& text);
std::optional<double> parseQuantity(const QString& text);
// "“x”不是有效的数值", x the text as it was typed.
QString refusal(const QString& text);

// The reader of a quantity or factor edit, for code that acts on what was typed: a blank is no
// number; anything unreadable throws AppError(refusal(text)) before the caller changes anything.
// Amounts: MoneyInput.
double number(const QString& text);
}
