#pragma once
#include "Money.h"

#include <QString>

// Moving-average cost of a product on receipt of goods: the average runs over the stock of
// all warehouses before the receipt is booked, so call it
// before the stock rows are raised. A delete passes the quantity negated. Quantities, stock
// and cost count with two decimals; the stored avgPrice is rounded to 4 decimals.
//   stock + quantity = 0  -> 0
//   stock <= 0            -> unit cost
//   otherwise             -> (avgPrice * stock + unit cost * quantity) / (stock + quantity)
// Runs inside the caller's transaction (joining it) or in one of its own. Throws DbError.
void UpdateAvgPrice(const QString& product, double quantity, Money unitCost);

// An amount in Chinese capital money words for printed documents: every digit of the amount
// written with two decimals keeps its digit and unit word, zeros included
// (1234.5 -> 壹仟贰佰叁拾肆元伍角零分). Negative amounts and amounts of 10^12 or more have no
// words: AppError.
QString AmountToChineseCapital(Money amount);

// Search code of master records: the pinyin initials of the text.
QString PinyinInitials(const QString& text);
