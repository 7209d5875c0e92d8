#include "Quantity.h"

#include <cmath>

namespace Quantity {

double stored(double quantity)
{
    if (!std::isfinite(quantity))
        return quantity;
    constexpr double scale = 10000.0;   // 10^Places
    static_assert(Places == 4);
    const double r = std::round(quantity * scale) / scale;
    return r == 0 ? 0.0 : r;   // never a negative zero
}

long long whole(double quantity) { return std::llround(quantity); }

bool usable(double quantity) { return std::isfinite(quantity) && std::fabs(quantity) < 1e12; }

QString refusal(double quantity) { return usable(quantity) ? QString() : QStringLiteral("数量无效"); }
}
