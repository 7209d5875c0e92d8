#pragma once
#include <QString>

class SaleDraft;

// The sale document: posting a draft and deleting a stored sale, each one transaction composed
// of the stock, money and points ledgers. Both throw AppError with the reason shown after
// "保存失败" / "删除失败"; nothing is changed then.
namespace SalePosting {

// Writes the document: points, party balances and money rows, the account balance, the header
// (yewuzhu), the serial marks, the lines (yewuc) and the stock rows. Reads the draft and never
// changes it. Returns the stored number: the draft's, or a new "XS" number when it has none.
QString post(const SaleDraft& draft);

// The till's posting: as post(), but always under a number drawn inside the transaction (the
// number shown while the sale was entered is not used) and never delivering a customer order.
QString postWithFreshNumber(const SaleDraft& draft);

// Why the stored sale cannot be deleted (right, repayments); empty when it can. Asked before the
// confirmation; remove() checks again.
QString removeRefusal(const QString& number);

// The exact inverse of post(). Refused as well when a unit of the document is no longer sold
// from the document's warehouse (returned, moved or bought again since).
void remove(const QString& number);
}
