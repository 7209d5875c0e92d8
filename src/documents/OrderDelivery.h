#pragma once
#include "DocumentKinds.h"

#include <QString>

namespace Documents {

// The order ledger: what an order's lines have received (a purchase order, by the purchases made
// from it) or delivered (a customer reservation, by its sales), column sdsl of the order's lines.
// Raises the delivered quantity of the order's lines of a product by a signed quantity, inside
// the caller's transaction. A product on two lines is delivered once: the lines fill in their
// order up to what each ordered, the last takes the rest; a negative quantity takes back from
// the last line first. Nothing happens for an empty order number or a product the order lacks.
// orderKind is PurchaseOrder or CustomerOrder (anything else is a programming error).
void deliverOrder(KindId orderKind, const QString& orderNumber, const QString& productCode, double quantity);
}
