#pragma once
#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <functional>

// How every benchmark figure is timed: the median of repeated runs, in milliseconds.
namespace BenchTiming {
// The median; -1 (not measured) for no times.
inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Milliseconds of each of `runs` calls of f, as a median.
inline double timed(int runs, const std::function<void()>& f)
{
    QList<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer c;
        c.start();
        f();
        t << c.nsecsElapsed() / 1e6;
    }
    return median(t);
}
}
