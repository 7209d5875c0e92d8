#pragma once
#include <QDate>

// The states a shop reaches by ordinary desk work that the bulk of the generator does not make,
// each through the posting services as the forms post them, on the shop's last two days:
// purchase and sale lines whose quantity differs from their serials, plain stock and units of one
// product (bought plain, then with serials; sold and moved both ways), a sale saved under the
// number its form drew before a later purchase of its unit was posted, a sale dated before the
// transfer that brought its unit, serials renamed in stock (one sold under its new text), sales
// of sub-fen total repaid to the fen (one in parts to exactly 0), a purchase line without a cost,
// a customer holding arrears and credit at once whose loan conversion is deleted again, a repair
// collected with nothing paid and no account, opening stock of a bundle's component (kept in the
// shop's openings), renames before and after a return to the supplier and the purchase that
// brings the unit back, renamed units then sold and taken back into another warehouse, moved and
// lent, a phone bought under a renamed unit's old text, a customer return into another warehouse
// than the sale's, deleted, a purchase posted under the number its form drew before the return to
// the supplier of the phone it buys back (one day, renames around both), and phones returned to
// the supplier, bought back as another product and renamed (one returned again for good). Runs after the documents, in a transaction of its own;
// nothing it calls may be refused.
namespace ShopStates {
void make(const QDate& lastDay);
}
