#pragma once
#include <QString>

// The wholesale price tier of a customer, from its price class zhengjianlx: 1 to 4 for the
// four wholesale classes, 0 (retail prices) for anything else, "零售客户", empty and unknown
// texts included. The one place of this rule: pick frames and pickers both use it.
inline int partyTierOfCustomerClass(const QString& customerClass)
{
    static const char* const classes[] = {"一类批发客户", "二类批发客户", "三类批发客户", "四类批发客户"};
    for (int i = 0; i < 4; ++i)
        if (customerClass == QString::fromUtf8(classes[i]))
            return i + 1;
    return 0;
}
