#include "DocumentMoney.h"

#include "DocumentTotals.h"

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

void settle(const Document& d)
{
    const Money arrears = arrearsOf(d);
    const Money owed = partyArrears(d.party, d.sign, arrears);
    const Money movement = accountMovement(d.party, d.sign, d.paid, d.otherCharges);

    MoneyLedger::JournalRow journal;
    journal.account = d.account;
    journal.amount = movement;
    journal.text = d.differenceIsDiscount ? d.texts.discount
                 : arrears.isZero()       ? d.texts.plain
                 : arrears.isNegative()   ? d.texts.credit
                                          : d.texts.arrears;
    journal.salesperson = d.salesperson;
    journal.partyName = d.partyName;
    if (d.journalNamesPartyCode)
        journal.partyCode = d.partyCode;
    journal.source = d.source;
    journal.documentNo = d.number;
    journal.date = d.date;

    MoneyLedger::Balances delta{settledBy(d.sign, d.paid), Money(), Money()};
    if (!d.differenceIsDiscount) {
        if (owed.isNegative())
            delta.credit = -owed;
        else
            delta.arrears = owed;
    }
    MoneyLedger::addToBalances(d.party, d.partyCode, delta);

    if (d.differenceIsDiscount) {
        // The difference is given away: no ledger row, no netting.
        MoneyLedger::addJournalRow(journal);
    } else {
        const bool beforeRow = d.journalPlace == JournalPlace::BeforeCreditRow;
        const bool raisesArrears = !owed.isNegative() && !owed.isZero();
        if (beforeRow && !raisesArrears)
            MoneyLedger::addJournalRow(journal);
        MoneyLedger::PartyRow row;
        row.date = d.date;
        row.partyCode = d.partyCode;
        row.salesperson = d.salesperson;
        row.documentNo = d.number;
        row.documentKind = d.kindWord;
        MoneyLedger::addArrearsRow(d.party, row, owed);
        if (beforeRow && raisesArrears)
            MoneyLedger::addJournalRow(journal);
        MoneyLedger::applyBalanceRule(d.party, d.partyCode);
        if (!beforeRow)
            MoneyLedger::addJournalRow(journal);
    }
    MoneyLedger::addToAccount(d.account, movement);
}

Settled settledFrom(const QSqlQuery& q, MoneyLedger::Party party, Sign sign, const QString& source,
                    const QString& number)
{
    return {.party = party,
            .sign = sign,
            .partyCode = q.value(0).toString(),
            .account = q.value(3).toString(),
            .number = number,
            .source = source,
            .paid = Money::fromVariant(q.value(1)),
            .arrears = Money::fromVariant(q.value(2)),
            .otherCharges = Money::fromVariant(q.value(4))};
}

void reverse(const Settled& s)
{
    // The stored arrears come off whatever their sign; the rule then moves a negative column
    // to the other side.
    MoneyLedger::addToBalances(s.party, s.partyCode,
                               {-settledBy(s.sign, s.paid), -partyArrears(s.party, s.sign, s.arrears), Money()});
    MoneyLedger::applyBalanceRule(s.party, s.partyCode);
    MoneyLedger::addToAccount(s.account, -accountMovement(s.party, s.sign, s.paid, s.otherCharges));
    MoneyLedger::removePartyRows(s.party, s.number);
    MoneyLedger::removeJournalRows(s.source, s.number);
}
}
