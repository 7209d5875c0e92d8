#pragma once
#include <QString>

// The quantity rule: how every quantity of stock, a document line or a loan is kept. Stock rows,
// line quantities and differences are stored to Places decimals (a row brought back to zero is
// exactly 0); a quantity counted in whole pieces (an order's completeness, what a lend line
// still has out) is whole(). A quantity is usable when it is a finite number of at most Digits
// whole digits, so that any price times it stays within the money range.
namespace Quantity {

inline constexpr int Places = 4;
inline constexpr int Digits = 12;

// The quantity as it is stored: rounded half away from zero to Places decimals.
double stored(double quantity);
// Opening stock typed by hand keeps two decimals ("1.239" -> 1.24).
inline constexpr int OpeningPlaces = 2;
double stored(double quantity, int places);

// Whole pieces: half away from zero (2.5 -> 3, -2.5 -> -3): an order's completeness.
long long whole(double quantity);
// Whole pieces, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4): what a new lend line
// has out.
long long wholeToEven(double quantity);

// Whether the quantity is a finite number within Digits whole digits.
bool usable(double quantity);

// "数量无效" when the quantity is not usable; empty when it is.
QString refusal(double quantity);
}
