#include "DocumentMoney.h"

#include "DocumentTotals.h"
#include "core/NumberText.h"

#include <QSqlQuery>

namespace DocumentMoney {
namespace {
using MoneyLedger::Party;

bool saleLike(Sign s) { return s == Sign::SaleLike; }

// Money comes in on a sale to a customer and on a return to a supplier.
bool flowsIn(Party party, Sign sign) { return saleLike(sign) == (party == Party::Customer); }

// What the paid amount adds to the party's jiesuanje.
Money settledBy(Sign sign, Money paid) { return saleLike(sign) ? paid : -paid; }

// The document's arrears seen from the party's balances: > 0 the party owes the shop more.
Money partyArrears(Party party, Sign sign, Money arrears) { return flowsIn(party, sign) ? arrears : -arrears; }

// What the document moves on the company account.
Money accountMovement(Party party, Sign sign, Money paid, Money other)
{
    return flowsIn(party, sign) ? paid - other : -(paid + other);
}
}

Money arrearsOf(const Document& d) { return DocumentTotals::arrears(d.differenceIsDiscount, d.due, d.paid); }

QString journalText(const Kind& k, bool differenceIsDiscount, Money arrears)
{
    return differenceIsDiscount ? k.texts.discount
         : arrears.isZero()     ? k.texts.plain
         : arrears.isNegative() ? k.texts.credit
                                : k.texts.arrears;
}

void settle(const Kind& k, const Document& d)
{
    const Money arrears = arrearsOf(d);
    const Money owed = partyArrears(k.party, k.sign, arrears);
    const Money movement = accountMovement(k.party, k.sign, d.paid, d.otherCharges);

    MoneyLedger::JournalRow journal;
    journal.account = d.account;
    journal.amount = movement;
    journal.text = journalText(k, d.differenceIsDiscount, arrears);
    journal.salesperson = d.salesperson;
    journal.partyName = d.partyName;
    journal.source = k.source;
    journal.documentNo = d.number;
    journal.date = d.date;

    // The turnover has no row; arrears, credit and the account move as their rows state.
    MoneyLedger::addToBalances(k.party, d.partyCode, {settledBy(k.sign, d.paid), Money(), Money()});
    if (d.differenceIsDiscount) {
        // The difference is given away: no ledger row, no netting.
        MoneyLedger::bookJournalRow(journal);
        return;
    }
    const bool beforeRow = k.journalPlace == JournalPlace::BeforeCreditRow;
    const bool raisesArrears = !owed.isNegative() && !owed.isZero();
    if (beforeRow && !raisesArrears)
        MoneyLedger::bookJournalRow(journal);
    MoneyLedger::PartyRow row;
    row.date = d.date;
    row.partyCode = d.partyCode;
    row.salesperson = d.salesperson;
    row.documentNo = d.number;
    row.documentKind = k.ledgerNoteIsJournalText ? journal.text : k.kindWord;
    MoneyLedger::bookArrears(k.party, row, owed);
    if (beforeRow && raisesArrears)
        MoneyLedger::bookJournalRow(journal);
    if (k.nets)
        MoneyLedger::applyBalanceRule(k.party, d.partyCode);
    if (!beforeRow)
        MoneyLedger::bookJournalRow(journal);
}

Settled settledFrom(const QSqlQuery& q, const QString& number)
{
    return {.partyCode = q.value(0).toString(),
            .account = q.value(3).toString(),
            .number = number,
            .paid = Money::fromVariant(q.value(1)),
            .arrears = Money::fromVariant(q.value(2)),
            .otherCharges = Money::fromVariant(q.value(4))};
}

void reverse(const Kind& k, const Settled& s, Netted netted)
{
    // Arrears, credit and account come back as the document's rows state them; the rule then
    // moves a negative column to the other side.
    MoneyLedger::addToBalances(k.party, s.partyCode, {-settledBy(k.sign, s.paid), Money(), Money()});
    MoneyLedger::takeBackPartyRows(k.party, s.number);
    if (netted == Netted::Yes) {
        MoneyLedger::applyBalanceRule(k.party, s.partyCode);
    } else {
        const MoneyLedger::Balances b = MoneyLedger::balances(k.party, s.partyCode);
        if (b.arrears.isNegative() || b.credit.isNegative())
            MoneyLedger::applyBalanceRule(k.party, s.partyCode);
    }
    // A document stored without an account (older data) moved none; its rows only go.
    if (s.account.isEmpty())
        MoneyLedger::removeJournalRows(k.source, s.number);
    else
        MoneyLedger::takeBackJournalRows(k.source, s.number);
}

QString accountNote(MoneyLedger::Party party, Sign sign, const QString& account, Money paid, Money otherCharges)
{
    const bool in = flowsIn(party, sign);
    return QStringLiteral("账号") + account + (in ? QStringLiteral("加上了") : QStringLiteral("减去了"))
           + NumberText::plainMoney(MoneyLedger::inFen(in ? paid - otherCharges : paid + otherCharges));
}
}
