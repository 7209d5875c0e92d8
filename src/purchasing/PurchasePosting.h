#pragma once
#include "documents/DocumentPosting.h"

#include <QString>

class PurchaseDraft;

// The purchase document: posting a draft and deleting a stored purchase, each one transaction
// composed of the stock and money ledgers and the moving-average cost. Both throw AppError with
// the reason shown after "保存失败" / "删除失败"; nothing is changed then.
namespace PurchasePosting {

// Where purchases are stored (the kind's prefix and tables).
const DocumentPosting::Tables& tables();

// The draft's refusal as the posting checks it: the form's refusal, each line's quantity
// (Quantity::usable), and the lines' serials being exactly the draft's new units.
QString draftRefusal(const PurchaseDraft& draft);

// Writes the document: supplier balances with the balance rule, ledger and journal rows, the
// account, the header (jh), the serial rows, the lines (jhc), each line's cost before its stock
// row, and the delivered quantities of the source order. Reads the draft and never changes it;
// a draft already posted, or a serial already stored, is refused. Returns the stored number:
// the draft's, or a new "JH" number when it has none.
QString post(const PurchaseDraft& draft);

// The exact inverse of post(), the source order's delivered quantities excepted. Refused with
// "<serial>串号已有后续业务，不能删除此进货单" (the unit named as StockLedger::refusalName()
// names it) when a unit of the purchase is no longer in stock in its line's warehouse (sold,
// moved, returned), a later document moved it (its history), or, for a unit its history does not
// name, another purchase lists it. A phone this purchase bought again after it went back to the
// supplier goes back gone under the text it left with; refused while another unit carries that
// text ("串号<text>现由另一件商品使用，…"). The units are checked in a few statements whatever
// their number.
void remove(const QString& number);
}
