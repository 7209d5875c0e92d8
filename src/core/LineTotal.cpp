/*
 * Multiplies the typed price, quantity and discount of a line into a Money total, and can return
 * it as trimmed text.
 */
#include "LineTotal.h"

#include "NumberText.h"
#include "MoneyInput.h"
#include "TypedNumber.h"

namespace LineTotal {
Money of(const QString& price, const QString& discount, const QString& quantity)
{
    // The reading order decides which error shows when several fields are bad: price, then
    // quantity, then discount.
    const Money p = MoneyInput::amount(price);
    const double q = TypedNumber::number(quantity);
    const double d = TypedNumber::number(discount);
    return of(p, q, d);
}

Money of(Money price, double quantity, double discount) { return (price * quantity) * discount; }

QString text(const QString& price, const QString& discount, const QString& quantity)
{
    return NumberText::trimZeros(of(price, discount, quantity).toString(4));
}
}
