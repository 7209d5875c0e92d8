#pragma once
#include "core/Money.h"

#include <QDate>
#include <QString>

// The money rows every paying document writes through: party balances (khinfo / gy), the
// party ledgers (khhk / gyhk), the company account journal (gsccmx) and the account balances
// (gscc.jine). Every function joins the caller's transaction (an inner Transaction guard) and
// throws DbError on a failed statement and AppError on a missing party or account; either way
// the caller's transaction must not commit.
//
// One amount per movement: a row states its amount in whole fen, and the balance it books moves
// by exactly that amount. The book... functions write a row and move its balance together, the
// takeBack... functions undo both by what the rows state; a posting uses those.
namespace MoneyLedger {

// The amount a money row states and its balance moves by: whole fen, half away from zero.
Money inFen(Money amount);
// A typed amount of money to book: blank refused with `missing`, read by the one amount reader
// (core/MoneyInput), in fen; not above 0 refused with `notAboveZero`. Throws AppError.
Money typedToBook(const QString& typed, const QString& missing, const QString& notAboveZero);

enum class Party {
    Customer,   // khinfo, ledger khhk
    Supplier    // gy, ledger gyhk
};

// The three balances of a party.
struct Balances {
    Money settled;   // jiesuanje: every amount paid on a document is added
    Money arrears;   // qiankuanje: what the party owes the shop (欠款)
    Money credit;    // yucunje: what the shop owes the party (应付)
};

// The balances of a party; throws AppError when the party does not exist.
Balances balances(Party party, const QString& code);

// Adds the signed amounts to the party's three balances, without netting (payments on account,
// repayments, and a document's own balance change before applyBalanceRule()). Stored rounded to
// 4 decimals. Throws AppError when the party does not exist.
void addToBalances(Party party, const QString& code, const Balances& delta);

// The party-balance rule: the net position arrears - credit is kept in one column and the other
// set to 0, so at most one is above zero and neither is negative (a negative column left by a
// reversal moves to the opposite one). Nothing is written when the columns already have that
// form. Throws AppError when the party does not exist.
void applyBalanceRule(Party party, const QString& code);

// Operation texts of the party ledger rows (leixing).
inline const QString ArrearsUp = QStringLiteral("加欠款，减应付");   // qiankuanje rose
inline const QString CreditUp = QStringLiteral("加应付，减欠款");    // yucunje rose

// One party ledger row (khhk for customers, gyhk for suppliers).
struct PartyRow {
    QDate date;               // riqi
    QString partyCode;        // khbianhao
    QString salesperson;      // ywy
    QString operation;        // leixing: ArrearsUp / CreditUp or a payment text
    Money amount;             // jine, stored with two decimals; never negative
    QString documentNo;       // caozuo
    QString documentKind;     // beizhu, e.g. "销售"; a payment's remark
    QString account;          // zhanghao: the account a payment went through; empty: not written
};
// Writes the row alone (amount in fen); a negative amount throws AppError.
void addPartyRow(Party party, const PartyRow& row);

// The balance a party ledger row raises.
enum class Raises {
    Arrears,   // qiankuanje: ArrearsUp, a payment by the shop ("减应付")
    Credit     // yucunje: CreditUp, a payment by the party ("减欠款"), a repayment
};
// Books a party ledger row: the row with its amount in fen and the balance it raises by that
// same amount. Returns the amount booked; a negative amount throws AppError.
Money bookPartyRow(Party party, const PartyRow& row, Raises raises);

// The ledger row of a document that leaves a signed arrears a (due - paid): a > 0 writes
// ArrearsUp with a, a < 0 writes CreditUp with |a|, 0 writes nothing. Returns whether a row
// was written. The row's operation and amount are taken from a; the rest from the template.
bool addArrearsRow(Party party, const PartyRow& templ, Money arrears);
// The same row booked (bookPartyRow): qiankuanje raised by a, or yucunje by |a|, in fen; nothing
// when a is 0 in fen. Returns the signed arrears booked.
Money bookArrears(Party party, const PartyRow& templ, Money arrears);

// Removes the party ledger rows of a document (by caozuo), balances untouched. Returns the rows
// removed.
int removePartyRows(Party party, const QString& documentNo);
// Takes a document's ledger rows back: each party's qiankuanje lowered by what its ArrearsUp rows
// state and yucunje by what its CreditUp rows state, then the rows removed. No netting. Returns
// the rows removed.
int takeBackPartyRows(Party party, const QString& documentNo);

// One row of the company account journal gsccmx. Its khbianhao is filled by no writer.
struct JournalRow {
    QString account;         // kahao: the company account code
    Money amount;            // jine, stored with two decimals
    QString text;            // mx: "销售", "客户欠款销售", ...
    QString salesperson;     // ywybianhao
    QString partyName;       // khmc: the party's name as shown on the document
    QString source;          // gl: the source table word ("yewuzhu" for a sale, "th" ...)
    QString documentNo;      // lsh
    QDate date;              // rq
};
// Writes the row alone (amount in fen); the caller moves the account with addToAccount.
void addJournalRow(const JournalRow& row);
// Books a journal row: the row with its amount in fen and its account moved by that same
// amount. Returns the amount booked; throws AppError when the account does not exist.
Money bookJournalRow(const JournalRow& row);

// Removes the journal rows of a document (by gl and lsh), accounts untouched. Returns the rows
// removed.
int removeJournalRows(const QString& source, const QString& documentNo);
// Takes a document's journal rows back: each account moved back by what its rows state (a row
// naming no account moved none), then the rows removed. Returns the rows removed.
int takeBackJournalRows(const QString& source, const QString& documentNo);
// Removes the journal rows of an entry outside the documents (other income and expense: by mx
// and lsh together, since the two kinds number their entries apart). Returns the rows removed.
int removeEntryJournalRows(const QString& text, const QString& documentNo);

// Adds a signed amount, in fen as its journal row states it, to an account's balance
// (gscc.jine). Throws AppError when the account does not exist.
void addToAccount(const QString& account, Money amount);
// The balance of an account; throws AppError when the account does not exist.
Money accountBalance(const QString& account);

// Journal texts of a sale (mx), by how it was settled.
inline const QString SaleText = QStringLiteral("销售");
inline const QString SaleDiscountText = QStringLiteral("优惠销售");
inline const QString SaleArrearsText = QStringLiteral("客户欠款销售");
inline const QString SaleCreditText = QStringLiteral("客户结余销售");
}
