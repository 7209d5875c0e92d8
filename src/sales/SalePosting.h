#pragma once
#include "documents/DocumentPosting.h"
#include "stock/StockLedger.h"

#include <QList>
#include <QString>

class SaleDraft;

// The sale document: posting a draft and deleting a stored sale, each one transaction composed
// of the stock, money and points ledgers. Both throw AppError with the reason shown after
// "保存失败" / "删除失败"; nothing is changed then.
namespace SalePosting {

// Where sales are stored (the kind's prefix and tables).
const DocumentPosting::Tables& tables();

// The draft's refusal as the posting checks it: the form's own refusal, then each line's
// quantity (Quantity::usable), then the units: every serial the lines list is a unit the draft
// took and every unit it took is listed by a line.
QString draftRefusal(const SaleDraft& draft);

// The units the draft took as its lines hold them: each of its line's product and in its line's
// warehouse, named by the serial the draft took (draftRefusal pairs the lines' serials with the
// taken units). Throws AppError for a line's serial the draft did not take.
QList<StockLedger::SerialUnit> heldUnits(const SaleDraft& draft);

// Writes the document: points, party balances and money rows, the account balance, the header
// (yewuzhu), the serial marks, the lines (yewuc) and the stock rows. Reads the draft and never
// changes it. Returns the stored number: the draft's, or a new "XS" number when it has none.
QString post(const SaleDraft& draft);

// The till's posting: as post(), but always under a number drawn inside the transaction (the
// number shown while the sale was entered is not used) and never delivering a customer order.
QString postWithFreshNumber(const SaleDraft& draft);

// The steps post() is made of, each joining the caller's transaction, for a document that
// writes a sale in its own way (the loan conversion writes header and lines with money of its
// own and neither stock nor serial marks through documents/SaleRows, the one writer of the rows).
namespace Steps {
void points(const SaleDraft& d, const QString& number);      // jfmx and khinfo.jifen by the rule
void money(const SaleDraft& d, const QString& number);       // DocumentMoney::settle as a sale
void header(const SaleDraft& d, const QString& number);      // the yewuzhu row
void takeUnits(const SaleDraft& d, const QString& number);   // the taken units out of stock, checked
void lines(const SaleDraft& d, const QString& number);       // the yewuc rows and the order delivered
void stock(const SaleDraft& d);                              // kc lowered per line (not service goods)
}

// Why the stored sale cannot be deleted (right, repayments); empty when it can. Asked before the
// confirmation; remove() checks again.
QString removeRefusal(const QString& number);

// The exact inverse of post(). Refused as well when a unit of the document is no longer sold
// from the document's warehouse (returned, lent, moved or bought again since), or when a later
// document moved it even though it stands as the sale left it ("<serial>串号已有后续业务，不能删除此
// 销售单"). A loan conversion's sale is the inverse of the conversion instead: its loan rows undone
// (LoanPosting::reverseConversion), stock and units untouched, the money reversed as a sale's.
void remove(const QString& number);
}
