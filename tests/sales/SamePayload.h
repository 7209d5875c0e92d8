#pragma once
#include "core/ReportData.h"

#include <QString>

// The first difference between two prints (datasets, fields, rows, values, variables); empty when
// they print the same. Numbers compare as numbers, anything else as its text (an empty text
// prints as nothing, as NULL does).
inline QString payloadDifference(const ReportPayload& a, const ReportPayload& b)
{
    if (a.datasets.size() != b.datasets.size())
        return QStringLiteral("dataset count");
    for (int i = 0; i < a.datasets.size(); ++i) {
        const ReportDataset& x = a.datasets.at(i);
        const ReportDataset& y = b.datasets.at(i);
        if (x.name != y.name || x.fields != y.fields || x.rows.size() != y.rows.size())
            return x.name + QStringLiteral(": fields or rows");
        for (int r = 0; r < x.rows.size(); ++r)
            for (int f = 0; f < x.fields.size(); ++f) {
                const QVariant u = x.rows.at(r).at(f), v = y.rows.at(r).at(f);
                bool numeric = false;
                u.toString().toDouble(&numeric);
                const bool same = numeric ? qFuzzyCompare(1 + u.toDouble(), 1 + v.toDouble()) : u.toString() == v.toString();
                if (!same)
                    return QStringLiteral("%1.%2: %3 / %4").arg(x.name, x.fields.at(f), u.toString(), v.toString());
            }
    }
    if (a.variables != b.variables)
        return QStringLiteral("variables");
    return {};
}
