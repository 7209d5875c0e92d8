#pragma once
#include "core/DateUtil.h"
#include "documents/DocumentPosting.h"
#include "finance/MoneyLedger.h"

#include <QDate>
#include <QString>

class QSqlQuery;

// How a paying document (sale, customer return, purchase, return to a supplier) settles its
// money with the party, and how its delete takes it back. One routine for all of them: what
// differs is data (party kind, sign, texts, words), composed over MoneyLedger. Both join the
// caller's transaction.
namespace DocumentMoney {

// A sale or a purchase takes what is paid into the party's jiesuanje; a return takes it out.
enum class Sign { SaleLike, ReturnLike };

// Where the journal row goes among the ledger rows.
enum class JournalPlace {
    AfterBalanceRule,   // ledger row, balance rule, journal row
    BeforeCreditRow     // journal row before a "加应付，减欠款" ledger row, after a "加欠款，减应付" one
};

// The journal texts (mx), by the difference due - paid.
struct JournalTexts {
    QString plain;      // no difference
    QString discount;   // the difference is a discount
    QString arrears;    // due > paid
    QString credit;     // due < paid
};

// What a kind of document settles the same way every time.
struct Kind {
    MoneyLedger::Party party = MoneyLedger::Party::Customer;
    Sign sign = Sign::SaleLike;
    JournalTexts texts;
    QString kindWord;   // beizhu of the party ledger row
    QString source;     // gl of the journal row
    JournalPlace journalPlace = JournalPlace::AfterBalanceRule;
    // A repair collection: the ledger row's beizhu is the journal text, and the party's two
    // balances are not netted afterwards (its delete nets them as every delete does).
    bool ledgerNoteIsJournalText = false;
    bool nets = true;
};

// One document's figures.
struct Document {
    QString partyCode, partyName;
    QString salesperson;
    QString account;
    QString number;
    QDate date;
    Money due, paid, otherCharges;
    bool differenceIsDiscount = false;
};

// The figures of a draft (a DocumentEntry with a header of date, accountCode, due, paid and
// otherCharges) stored under number.
template <class Draft>
Document documentOf(const Draft& d, const QString& number, bool differenceIsDiscount)
{
    const auto& h = d.header;
    return {d.partyCode(), d.partyName(), d.salespersonCode(), h.accountCode, number,
            h.date,        h.due,         h.paid,              h.otherCharges, differenceIsDiscount};
}

// The header columns every paying document (sale, customer return, purchase, return to a
// supplier) stores alike: branch, number, own number, date, party, warehouse, salesperson,
// totals, due, paid, arrears (qkjine), other charges, remark, account and the kept discount. A
// posting adds the columns of its own kind.
template <class Draft>
DocumentPosting::Row headerColumns(const Draft& d, const QString& number)
{
    const auto& h = d.header;
    return {
        {QStringLiteral("fdbianhao"), h.branchCode},
        {QStringLiteral("liushuihao"), number},
        {QStringLiteral("zddanjuhao"), h.paperNumber},
        {QStringLiteral("riqi"), DateUtil::toDb(h.date)},
        {QStringLiteral("khbianhao"), d.partyCode()},
        {QStringLiteral("ckbianhao"), d.warehouseCode()},
        {QStringLiteral("jbywybianhao"), d.salespersonCode()},
        {QStringLiteral("zjine"), d.linesTotal().toDb()},
        {QStringLiteral("zhekou"), h.discount},
        {QStringLiteral("yfjine"), h.due.toDb()},
        {QStringLiteral("sfjine"), h.paid.toDb()},
        {QStringLiteral("qkjine"), d.arrears().toDb()},
        {QStringLiteral("zshuliang"), d.totalQuantity()},
        {QStringLiteral("qita"), h.otherCharges.toDb()},
        {QStringLiteral("beizhu"), h.remark},
        {QStringLiteral("gscc"), h.accountCode},
        {QStringLiteral("zdyouhui"), d.discountAmount().toDb()},
    };
}

// The document's arrears as stored (qkjine): due - paid, 0 when the difference is a discount.
Money arrearsOf(const Document& d);

// The journal text (mx) of the document's case: the difference a discount, none, due < paid
// (credit) or due > paid (arrears), by the document's arrears.
QString journalText(const Kind& kind, bool differenceIsDiscount, Money arrears);

// Settles the document: the party's balances (jiesuanje by the sign; unless the difference is a
// discount, the arrears by its direction with its ledger row, and the balance rule), the journal
// row (also for 0) with the account movement. The money flows into the account for a sale to a
// customer and a return to a supplier (paid - other charges), out otherwise (paid + other
// charges). Arrears, credit and account move by what their rows state (in fen).
void settle(const Kind& kind, const Document& d);

// What a stored document settled, as its delete reads it back from its header.
struct Settled {
    QString partyCode;
    QString account;
    QString number;
    Money paid, arrears, otherCharges;   // sfjine, qkjine, qita
};

// The header columns (khbianhao, sfjine, qkjine, gscc, qita) a delete reads first, in the order
// settledFrom() takes them from a query positioned on the header row (NULL amounts count as 0).
inline const QString SettledColumns = QStringLiteral("khbianhao, sfjine, qkjine, gscc, qita");
Settled settledFrom(const QSqlQuery& header, const QString& number);

// Whether the posting netted the party's two balances after booking its own.
enum class Netted {
    Yes,   // settle(): the delete nets again
    No     // the loan conversion, which only adds to jiesuanje: its delete nets nothing it never
           // netted (a column it would leave negative still moves to the other side)
};

// The exact inverse of settle(): jiesuanje back by the stored paid amount; arrears, credit and
// account back by what the document's ledger and journal rows state, those rows removed; then
// the balance rule (Netted::No: only where a column went below 0). A document stored without an
// account (older data) moved none: its journal rows are only removed. (The stored arrears and
// other charges are not read again: the rows hold what moved.)
void reverse(const Kind& kind, const Settled& s, Netted netted = Netted::Yes);

// What settling a document did to its account, as the entry form's status bar tells it:
// "账号<account>加上了<paid - other charges>" where the money flows in, else
// "账号<account>减去了<paid + other charges>", in fen as the account moved.
QString accountNote(MoneyLedger::Party party, Sign sign, const QString& account, Money paid, Money otherCharges);
}
