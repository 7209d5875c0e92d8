#pragma once
#include <QString>

// The wholesale price tier of a customer, from its class zhengjianlx: 1 to 4 for the four
// wholesale classes, 0 (retail prices) for anything else.
inline int partyTierOfCustomerClass(const QString& customerClass)
{
    static const char* const classes[] = {"一类批发客户", "二类批发客户", "三类批发客户", "四类批发客户"};
    for (int i = 0; i < 4; ++i)
        if (customerClass == QString::fromUtf8(classes[i]))
            return i + 1;
    return 0;
}
