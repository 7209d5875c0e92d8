#include "LineTotal.h"

#include "AppError.h"
#include "NumberText.h"

namespace LineTotal {
namespace {
double numberOf(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        throw AppError(QStringLiteral("“%1”不是有效的数值").arg(text));
    return v;
}
}

Money of(const QString& price, const QString& discount, const QString& quantity)
{
    const Money p = Money::fromText(price);
    const double q = numberOf(quantity);
    const double d = numberOf(discount);
    return of(p, q, d);
}

Money of(Money price, double quantity, double discount) { return (price * quantity) * discount; }

QString text(const QString& price, const QString& discount, const QString& quantity)
{
    return NumberText::trimZeros(of(price, discount, quantity).toString(4));
}
}
