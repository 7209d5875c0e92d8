#pragma once
#include "documents/DocumentPosting.h"

#include <QString>

class SupplierReturnDraft;

// Posting a return to a supplier, and its delete. Each runs in one transaction through the
// stock and money ledgers and throws AppError / DbError with the reason, leaving the database
// as it was.
namespace SupplierReturnPosting {

// Journal and ledger words of a return to a supplier.
inline const QString Source = QStringLiteral("gsth");               // gl of its journal rows
inline const QString LedgerKind = QStringLiteral("公司退货");         // beizhu of its gyhk row
inline const QString DiscountText = QStringLiteral("公司优惠退货");
inline const QString PlainText = QStringLiteral("公司退货");
inline const QString ArrearsText = QStringLiteral("供货商欠款退货");
inline const QString CreditText = QStringLiteral("供货商结余退货");

// Where returns to suppliers are stored (the kind's prefix and tables).
const DocumentPosting::Tables& tables();

// The draft's refusal as the posting checks it: the form's refusal, each line's quantity
// (Quantity::usable), and each line listing as many serials as it takes units.
QString draftRefusal(const SupplierReturnDraft& draft);

// Writes header (gsth), lines (gsthc), the supplier's balances and ledger row, the journal row
// and the account, lowers stock (a missing row is created negative) and deletes the taken
// serial rows; a taken unit no longer in stock in the warehouse fails the post. Returns the
// stored number (the draft's, or a fresh "GSTH" one when it has none).
QString post(const SupplierReturnDraft& draft);

// Why the return cannot be deleted (a unit of it bought again or moved since, as its history
// tells: "<serial>串号已经重新入库，不能删除此退货单"; its text carried by another unit now:
// "串号<text>现由另一件商品使用，…"; or its product named by a bundle definition now:
// BundleService::serialRefusal); empty when it can. A unit is named as StockLedger::refusalName()
// names it.
QString removeRefusal(const QString& number);

// The exact inverse of post(): balances (netted), account, stock back, each unit back in stock in
// the line's warehouse under its own row and the text it left with, received on the day its
// history kept (an older file's history that kept none: the date of the last purchase it names,
// else today), header, lines, ledger, journal and history rows gone.
void remove(const QString& number);
}
