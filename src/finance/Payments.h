#pragma once
#include "finance/MoneyLedger.h"

#include <QDate>
#include <QString>

// Money paid between the shop and a customer or supplier outside a document (payments on
// account) and the repayment of one sale, composed over MoneyLedger. Each is one transaction
// (joining the caller's); a missing party, account or sale throws AppError and changes nothing.
// Points are not booked here: a document that earns points by a payment books them through the
// points ledger in the same transaction.
namespace Payments {

enum class Direction {
    PartyPays,   // "减欠款": the party pays the shop; its credit (yucunje) rises, the account gains
    ShopPays,    // "减应付": the shop pays the party; its arrears (qiankuanje) rise, the account loses
};

struct Payment {
    MoneyLedger::Party party = MoneyLedger::Party::Customer;
    Direction direction = Direction::PartyPays;
    QString partyCode;
    QString partyName;      // the journal row's khmc
    QString salesperson;    // ywy / ywybianhao
    QString account;        // the company account
    QString remark;         // beizhu of the ledger row
    QDate date;
    Money amount;           // positive
};

// The journal text (mx) of a payment on account, by party and direction ("客户给公司打款",
// "公司给客户打款", "供货商给公司打款", "公司给供货商打款"), and the ledger's operation word
// ("减欠款" / "减应付").
QString journalText(MoneyLedger::Party party, Direction direction);
QString operationText(Direction direction);

// A payment on account: the party's balance by the direction, the account, the journal row
// (signed amount, no source document), the ledger row (the operation word, the amount, the
// remark, the account) and then the balance rule. Refused: an amount that is not positive.
void payOnAccount(const Payment& p);

// The journal text and ledger word of a repayment of one sale.
inline const QString RepaymentJournalText = QStringLiteral("客户按单据给公司打款");
inline const QString RepaymentOperation = QStringLiteral("客户按单据还款");

// A customer repays one sale: credit + amount, account + amount, journal row, ledger row (no
// remark, no account), no netting; then the sale's repayment mark. `typed` is the amount as the
// user typed it, kept in the sale's history.
void repaySale(const QString& saleNumber, const Payment& p, const QString& typed);

// The sale header's repayment mark: its history (sfshangchuan) gains the date (yyyy-MM-dd),
// "还款" and the typed amount, and its outstanding arrears (djzhuangtai) fall by the amount
// (they may go below 0). A sale with a history cannot be deleted. Throws AppError when the sale
// does not exist.
void markSaleRepaid(const QString& saleNumber, const QDate& date, Money amount, const QString& typed);
}
