#pragma once
#include "finance/DocumentMoney.h"

#include <QString>

class ReturnDraft;

// The customer return document: posting a draft in one transaction composed of the stock,
// money and points ledgers. Throws AppError with the reason shown after "保存失败"; nothing is
// changed then.
namespace ReturnPosting {

// The journal's source word (gsccmx.gl) and the ledger's document kind (khhk.beizhu) of a return.
inline const QString Source = QStringLiteral("th");
inline const QString KindWord = QStringLiteral("客户退货");

// How a return settles its money with the customer; its delete reverses the same.
const DocumentMoney::Kind& settlement();

// Writes the return: points taken off, customer balances and money rows, the account less the
// refund and other charges, the header (th), the units back in stock in the return's
// warehouse, the lines (thc) and the stock rows. Reads the draft and never changes it. Returns
// the stored number: the draft's, or a new "KHTH" number when it has none.
QString post(const ReturnDraft& draft);
}
