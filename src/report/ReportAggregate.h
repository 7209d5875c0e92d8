#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace report {

// Running count, sum, minimum and maximum of a column of numbers. The sum is
// kept in exact ten-thousandths while every value has at most four decimals
// (money and quantities), so totals print without binary rounding noise; any
// other value falls back to a long double sum.
struct ReportAggregate {
    bool exact = true;
    qint64 units = 0;  // ten-thousandths, valid while `exact`
    long double sum = 0;
    qint64 count = 0;
    double min = 0;
    double max = 0;
    bool any = false;

    void reset() { *this = ReportAggregate(); }

    void add(double v)
    {
        ++count;
        sum += v;
        const long double scaled = (long double)v * 10000.0L;
        const long double rounded = std::round(scaled);
        if (exact && std::fabs((double)(scaled - rounded)) < 1e-5 && std::fabs(v) < 1e13)
            units += (qint64)rounded;
        else
            exact = false;
        if (!any || v < min)
            min = v;
        if (!any || v > max)
            max = v;
        any = true;
    }

    void merge(const ReportAggregate& o)
    {
        if (!o.any)
            return;
        exact = exact && o.exact;
        units += o.units;
        sum += o.sum;
        count += o.count;
        min = any ? std::min(min, o.min) : o.min;
        max = any ? std::max(max, o.max) : o.max;
        any = true;
    }

    double total() const { return exact ? double(units) / 10000.0 : double(sum); }

    // `func` is COUNT, AVG, MIN or MAX in any letter case; anything else is the sum.
    double value(QStringView func) const
    {
        auto is = [&](const char* name) { return func.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("count"))
            return double(count);
        if (is("avg"))
            return count ? total() / double(count) : 0.0;
        if (is("min"))
            return min;
        if (is("max"))
            return max;
        return total();
    }
};

}  // namespace report
