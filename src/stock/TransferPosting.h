#pragma once
#include "documents/DocumentPosting.h"

#include <QString>

class TransferDraft;

// Posting a transfer between two warehouses, and its delete. Each runs in one transaction
// through the stock ledger and throws AppError / DbError with the reason, leaving the database
// as it was. A transfer moves no money and names no party.
namespace TransferPosting {

// Where transfers are stored (the kind's prefix and tables).
const DocumentPosting::Tables& tables();

// The draft's refusal as the posting checks it: the form's refusal, each line's quantity above 0
// at the stock's places (PlainQuantity::aboveZeroRefusal: "数量必须大于0", "数量至少为0.0001"), each
// line listing as many serials as it carries units.
QString draftRefusal(const TransferDraft& draft);

// Writes the header (diaoboz) under a fresh "DB" number drawn inside the transaction (never the
// one shown), the lines (diaoboc, ch1 the units' serials joined by CR) and, per line, the
// transfer through the stock ledger: source row down, target row up (missing rows created with
// the signed quantity), the units relocated to the target (sl untouched). A unit no longer in
// stock in the source fails the post ("串号<serial>已不在调出仓库的库存中"). Returns the number.
QString post(const TransferDraft& draft);

// The exact inverse of post(): the source row up, the target row down (a purged row recreated
// with the signed quantity), the units back in the source, header and lines gone. Refused,
// nothing changed, with "<serial>串号已有后续业务，不能删除此调拨单" when a unit of the transfer
// is no longer in stock in the target or a later document moved it (its history).
void remove(const QString& number);
}
