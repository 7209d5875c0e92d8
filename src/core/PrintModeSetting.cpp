/*
 * Reads and writes a form's print mode as a plain integer without checking its range, so
 * decisionOf() has to cope with whatever number comes back.
 */
#include "PrintModeSetting.h"

#include "TdmLookups.h"

namespace PrintModeSetting {
int read(const QString& key)
{
    return dm().settings().readInteger(section(), key, 0);
}

bool write(const QString& key, int value)
{
    return dm().settings().writeInteger(section(), key, value);
}
}
