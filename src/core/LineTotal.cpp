#include "LineTotal.h"

#include "NumberText.h"
#include "TypedNumber.h"

namespace LineTotal {
Money of(const QString& price, const QString& discount, const QString& quantity)
{
    const Money p = TypedNumber::amount(price);
    const double q = TypedNumber::number(quantity);
    const double d = TypedNumber::number(discount);
    return (p * q) * d;
}

QString text(const QString& price, const QString& discount, const QString& quantity)
{
    return NumberText::trimZeros(of(price, discount, quantity).toString(4));
}
}
