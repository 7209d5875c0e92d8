#pragma once
#include "core/ReportData.h"
#include "finance/Payments.h"

#include <QDate>
#include <QString>

// The payment forms' services: a payment on account between the shop and a customer or supplier,
// the netting of a party's two balances ("抵冲") and the repayment of one sale. Each is one
// transaction over Payments (balances, account, journal, ledger) plus the customer's points;
// every refusal and failure throws AppError with the text to show and writes nothing.
namespace PartyMoney {
using Party = MoneyLedger::Party;
using Payments::Direction;

// The amount as typed: a number above 0 within the money range, else AppError ("请填写本次打款金额"
// for a blank, the typed-number refusal for no number, "打款金额必须大于0" for 0 or less).
Money amountOf(const QString& typed);

// What a payment on account needs besides its party and direction.
struct Entry {
    Money amount;
    QString salesperson;   // code; empty: "请填写经办人"
    QString account;       // code; empty: "请填写往来帐户卡号"
    QString remark;
    QDate date;
};

// The points a customer payment or repayment moves under the stored rule: in the mode "ze" the
// amount divided by dh to two decimals, otherwise 0.
double pointsFor(Money amount);

// Amounts are booked in whole fen (rounded half away from zero), as the journal and the ledgers
// keep them.
// A payment on account ("确认打款"): the balance by the direction, the customer's points under
// "ze" (added when the customer pays, taken when the shop pays; suppliers have none), account,
// journal and ledger rows, then the netting. An empty party code is refused with
// "请先选择客户" / "请先选择供货商". Returns the id of the ledger row written.
qint64 pay(Party party, const QString& code, Direction direction, const Entry& entry);

// "抵冲" on its own: the party-balance rule on the party's two balances.
void net(Party party, const QString& code);

// The repayment of one sale ("按单据还款"): the sale's customer's credit and points, account,
// journal and ledger rows, the sale's history and outstanding arrears; no netting, not limited
// by the arrears. `typed` is the amount as typed, kept whole in the history.
void repaySale(const QString& saleNumber, const Entry& entry, const QString& typed);

// The payment voucher of one ledger row ("kh客户往来打款.fr3" / "ghs往来打款.fr3"): the row as
// dataset frxDBDataset1 and the variables 姓名, 经办人, 帐号 and 兑付金额大写.
QString voucherTemplate(Party party);
ReportDataset voucherRows(Party party, qint64 ledgerRowId);
ReportVariables voucherVariables(Party party, qint64 ledgerRowId);
}
