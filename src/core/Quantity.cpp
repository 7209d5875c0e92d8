/*
 * Rounds quantities for storage or to whole pieces and decides which ones are usable, each
 * function working on its arguments alone.
 */
#include "Quantity.h"

#include <cmath>

namespace Quantity {

double stored(double quantity, int places)
{
    // NaN and infinities come back unchanged; usable() is what turns them down.
    if (!std::isfinite(quantity))
        return quantity;
    const double scale = std::pow(10.0, places);
    const double r = std::round(quantity * scale) / scale;
    // At four places -0.00004 scales to -0.4 and rounds to -0, which compares equal to 0 and so
    // becomes plain 0.0.
    return r == 0 ? 0.0 : r;   // never a negative zero
}

double stored(double quantity) { return stored(quantity, Places); }

long long whole(double quantity) { return std::llround(quantity); }

// nearbyint follows the current floating-point rounding mode; halves go to even under the default
// one.
long long wholeToEven(double quantity) { return static_cast<long long>(std::nearbyint(quantity)); }

bool usable(double quantity) { return std::isfinite(quantity) && std::fabs(quantity) < 1e12; }

QString refusal(double quantity) { return usable(quantity) ? QString() : QStringLiteral("数量无效"); }
}
