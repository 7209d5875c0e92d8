#pragma once
#include "Money.h"

#include <QString>

// The total of one document line as the line-entry dialogs compute it from their three fields:
// unit price x quantity x discount factor (1 = none).
namespace LineTotal {
// The three are typed numbers (core/TypedNumber): the price is money (4 decimals, blank = 0),
// quantity and discount must be given; a text that is no number throws AppError
// "“…”不是有效的数值" with the text as typed.
Money of(const QString& price, const QString& discount, const QString& quantity);
// The same from values already read.
Money of(Money price, double quantity, double discount);
// The same written in its shortest form ("189.81", "12.5", "0").
QString text(const QString& price, const QString& discount, const QString& quantity);
}
