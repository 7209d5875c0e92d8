#pragma once
#include "Money.h"

#include <QString>
#include <optional>

// The one reader of a money edit (footers, payments, other income and expense, repairs, orders,
// prices): the typed-number rule (TypedNumber) with one refusal for every form.
namespace MoneyInput {

// A blank edit is 0; what the typed-number rule does not take (letters, a currency sign,
// grouping, beyond the money range) is no amount.
std::optional<Money> read(const QString& text);
// "<label>“x”不是有效的数值" (the label without its colon), "“x”不是有效的数值" without a label;
// x is the text without the blanks around it.
QString refusal(const QString& text, const QString& label = {});
// read(), or AppError(refusal(text, label)) before the caller changes anything.
Money amount(const QString& text, const QString& label = {});
}
