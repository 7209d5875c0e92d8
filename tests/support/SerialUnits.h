#pragma once
#include "stock/StockLedger.h"

#include <QList>
#include <QStringList>

// The units of a draft's candidates with the given serials, in the candidates' order: what a
// user picks in the serial dialog.
inline QList<StockLedger::SerialUnit> unitsNamed(const QList<StockLedger::SerialUnit>& from, const QStringList& serials)
{
    QList<StockLedger::SerialUnit> out;
    for (const auto& u : from)
        if (serials.contains(u.serial))
            out << u;
    return out;
}
