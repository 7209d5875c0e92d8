/*
 * Turns one payment into its ledger row, balance change, journal row and account movement by
 * calling MoneyLedger in a fixed order. Both kinds of payment first refuse amounts that round to
 * nothing, then book the party's row and reuse the booked amount it returns for the journal. A
 * payment on account ends with the balance rule, a repayment with the mark on the sale.
 */
#include "Payments.h"

#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/FieldSizes.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

namespace Payments {
namespace {
using MoneyLedger::Party;

// What is booked is the amount in fen: less than half a fen books nothing.
void refuseNonPositive(Money amount)
{
    const Money booked = MoneyLedger::inFen(amount);
    if (booked.isNegative() || booked.isZero())
        throw AppError(QStringLiteral("请填写本次打款金额"));
}

// Applies no sign of its own: the caller passes a positive amount for money coming in and a
// negative one for money going out.
MoneyLedger::JournalRow journalRow(const Payment& p, const QString& text, Money signedAmount)
{
    // No source document: gl and lsh empty, so the journal view opens nothing for the row.
    const QString none = QStringLiteral("");
    return {p.account, signedAmount, text, p.salesperson, p.partyName, none, none, p.date};
}
} // namespace

QString journalText(Party party, Direction direction)
{
    const bool customer = party == Party::Customer;
    if (direction == Direction::PartyPays)
        return customer ? QStringLiteral("客户给公司打款") : QStringLiteral("供货商给公司打款");
    return customer ? QStringLiteral("公司给客户打款") : QStringLiteral("公司给供货商打款");
}

QString operationText(Direction direction)
{
    return direction == Direction::PartyPays ? QStringLiteral("减欠款") : QStringLiteral("减应付");
}

void payOnAccount(const Payment& p)
{
    refuseNonPositive(p.amount);
    // Customers and suppliers have separate ledger tables, so the remark is measured against the
    // column it will be written to.
    FieldSizes::check(p.party == Party::Customer ? QStringLiteral("khhk") : QStringLiteral("gyhk"),
                      QStringLiteral("beizhu"), p.remark, QStringLiteral("备注"));
    Transaction t(dm().db());
    const bool in = p.direction == Direction::PartyPays;
    // The amount stays positive in both directions; the direction shows in which balance is
    // raised.
    const Money booked = MoneyLedger::bookPartyRow(
        p.party, {p.date, p.partyCode, p.salesperson, operationText(p.direction), p.amount, QStringLiteral(""), p.remark,
                  p.account},
        in ? MoneyLedger::Raises::Credit : MoneyLedger::Raises::Arrears);
    // Uses the amount returned by the ledger, so both rows agree. A payment of 100.00 is
    // journalled as 100.00 when the party pays and -100.00 when the shop pays.
    MoneyLedger::bookJournalRow(journalRow(p, journalText(p.party, p.direction), in ? booked : -booked));
    // Has to follow the booking, because it works on the balances that the booking has just
    // changed.
    MoneyLedger::applyBalanceRule(p.party, p.partyCode);
    t.commit();
}

void repaySale(const QString& saleNumber, const Payment& p, const QString& typed)
{
    refuseNonPositive(p.amount);
    Transaction t(dm().db());
    // Books for a customer who pays, whatever p.party and p.direction hold, and does not pass on
    // p.remark.
    const Money booked = MoneyLedger::bookPartyRow(
        Party::Customer,
        {p.date, p.partyCode, p.salesperson, RepaymentOperation, p.amount, QStringLiteral(""), QStringLiteral(""), QString()},
        MoneyLedger::Raises::Credit);
    MoneyLedger::bookJournalRow(journalRow(p, RepaymentJournalText, booked));
    // Only here does a missing sale show up. The exception then leaves before the commit, so the
    // rows booked above are dropped too.
    markSaleRepaid(saleNumber, p.date, booked, typed);
    t.commit();
}

void markSaleRepaid(const QString& saleNumber, const QDate& date, Money amount, const QString& typed)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // COALESCE lets a sale without history or arrears start from empty text and 0. With arrears of
    // 80, a repayment of 100 leaves -20.
    const int n = Sql::exec(db,
        QStringLiteral("UPDATE yewuzhu SET sfshangchuan = COALESCE(sfshangchuan, '') || ?, "
                       "djzhuangtai = round(COALESCE(djzhuangtai, 0) - ?, 4) WHERE liushuihao = ?"),
        {DateUtil::toDb(date) + QStringLiteral("还款") + typed.trimmed(), amount.toDb(), saleNumber});
    if (n != 1)
        throw AppError(QStringLiteral("单据%1不存在").arg(saleNumber));
    t.commit();
}
}
