#pragma once
#include "documents/DocumentPosting.h"
#include "documents/DocumentMoney.h"

#include <QString>

class ReturnDraft;

// The customer return document: posting a draft and deleting a stored return, each one
// transaction composed of the stock, money and points ledgers. Both throw AppError with the
// reason shown after "保存失败" / "删除失败"; nothing is changed then.
namespace ReturnPosting {

// The journal's source word (gsccmx.gl) and the ledger's document kind (khhk.beizhu) of a return.
inline const QString Source = QStringLiteral("th");
inline const QString KindWord = QStringLiteral("客户退货");

// Where returns are stored (the kind's prefix and tables).
const DocumentPosting::Tables& tables();

// How a return settles its money with the customer; its delete reverses the same.
const DocumentMoney::Kind& settlement();

// The draft's refusal as the posting checks it: the form's refusal, each line's quantity, and
// the lines' serials agreeing with the units taken back (SalePosting::draftRefusal).
QString draftRefusal(const ReturnDraft& draft);

// Writes the return: points taken off, customer balances and money rows, the account less the
// refund and other charges, the header (th), the units back in stock in the return's
// warehouse, the lines (thc) and the stock rows. A unit taken back must be sold: one in stock
// or lent is refused. Reads the draft and never changes it. Returns the stored number: the
// draft's, or a new "KHTH" number when it has none.
QString post(const ReturnDraft& draft);

// The exact inverse of post(): the customer's jiesuanje and qiankuanje take back sfjine and
// qkjine (then netted), the points the return's jfmx rows took off come back, the account gets
// sfjine + qita back, each line's stock falls by its quantity (a missing kc row goes negative),
// its units are sold again from the warehouse the return found them in (their sale's, as their
// history keeps it; a unit without history stays where it is), and th, thc, khhk, gsccmx, jfmx and
// the return's history rows go. Empty amounts count as 0. Refused, changing nothing, when the
// return does not exist, a unit of it has left the state the return gave it (sold, moved or listed
// twice) or a later document moved it (its history).
void remove(const QString& number);
}
