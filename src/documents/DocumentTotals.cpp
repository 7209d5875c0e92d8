/*
 * Parses discount text into a factor; blank, malformed or infinite input gives 1.
 */
#include "DocumentTotals.h"

#include <cmath>

namespace DocumentTotals {

double discountOf(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 1.0;
}
}
