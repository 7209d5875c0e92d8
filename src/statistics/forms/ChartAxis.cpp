#include "ChartAxis.h"

#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace ChartAxis {
namespace {
// 1, 2, 5 or 10 times the power of ten of `raw`, whichever lies nearest on a log scale.
double roundStep(double raw)
{
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    const double nice = fraction < 1.5 ? 1 : fraction < 3 ? 2 : fraction < 7 ? 5 : 10;
    return nice * power;
}
}

Ticks ticksFor(double low, double high, Steps steps)
{
    if (!std::isfinite(low) || !std::isfinite(high))
        low = high = 0;
    if (low > high)
        std::swap(low, high);
    if (high - low < 1e-9)
        high = low + 1;
    Ticks t;
    t.step = roundStep((high - low) / 6);
    if (steps == Steps::Whole)
        t.step = std::max(t.step, 1.0);   // no half phones
    // a value lying on a tick stays on it, not one step further out
    const double slack = t.step * 1e-9;
    t.low = std::floor((low + slack) / t.step) * t.step;
    t.high = std::ceil((high - slack) / t.step) * t.step;
    t.count = int(std::lround((t.high - t.low) / t.step)) + 1;
    t.decimals = std::max(0, int(-std::floor(std::log10(t.step) + 1e-9)));
    return t;
}

void apply(QValueAxis* axis, double low, double high, Steps steps)
{
    const Ticks t = ticksFor(low, high, steps);
    axis->setRange(t.low, t.high);
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setTickCount(t.count);
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(t.decimals));
}
}
