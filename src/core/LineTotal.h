#pragma once
#include "Money.h"

#include <QString>

// The total of one document line as the line-entry dialogs compute it from their three fields:
// unit price x quantity x discount factor (1 = none).
namespace LineTotal {
// The price is read as money (4 decimals; empty or no number = 0); quantity and discount
// must be numbers, else AppError "“…”不是有效的数值".
Money of(const QString& price, const QString& discount, const QString& quantity);
// The same from values already read.
Money of(Money price, double quantity, double discount);
// The same written in its shortest form ("189.81", "12.5", "0").
QString text(const QString& price, const QString& discount, const QString& quantity);
}
