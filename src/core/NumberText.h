#pragma once
#include "core/Money.h"

#include <QString>

namespace NumberText {

// A number already formatted with a fixed count of decimals, shown without the noise:
// trailing zeros after the point go, then a bare point; "-0" reads "0".
inline QString trimZeros(QString s)
{
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// An amount as the forms show it in labels and status texts: all four decimals the amount
// keeps, without trailing zeros ("20", "-20", "0", "12.5").
inline QString plainMoney(Money amount)
{
    return trimZeros(amount.toString(4));
}

}
