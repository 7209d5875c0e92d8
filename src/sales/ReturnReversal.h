#pragma once
#include <QString>

// Deleting a stored customer return.
namespace ReturnReversal {

// The exact inverse of the return's posting, in one transaction through the stock, money and
// points ledgers: the customer's jiesuanje and qiankuanje take back sfjine and qkjine (then
// netted), the points the return's jfmx rows took off come back, the account gets sfjine +
// qita back, each line's stock falls by its quantity (a missing kc row goes negative), its
// serials are sold again (their warehouse stays), and th, thc, khhk, gsccmx and jfmx rows of
// the number go. Empty amounts count as 0. Throws AppError with the reason, changing nothing,
// when the return does not exist or a unit of it has left the state the return gave it
// (sold, moved or listed twice) since.
void deleteReturn(const QString& number);
}
