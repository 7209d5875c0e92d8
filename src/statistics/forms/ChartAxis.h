#pragma once

class QValueAxis;

// The value axis of the statistics charts: round steps (1, 2 or 5 times a power of ten) from a
// round number at or below the lowest value to one at or above the highest, so the labels read
// 0, 2000, 4000 ... instead of fractions of the largest bar.
namespace ChartAxis {
struct Ticks {
    double low = 0;
    double high = 1;
    double step = 1;
    int count = 2;       // labelled ticks, both ends included
    int decimals = 0;    // what the step needs, no more
};

// What the values count: anything, or whole things (quantities of goods: no step below one).
enum class Steps { Any, Whole };

// The ticks for values from `low` to `high` (a range of nothing is widened to one unit), about
// six steps apart.
Ticks ticksFor(double low, double high, Steps steps = Steps::Any);

// Sets the axis to ticksFor(low, high, steps): range, fixed ticks and their label format.
void apply(QValueAxis* axis, double low, double high, Steps steps = Steps::Any);
}
