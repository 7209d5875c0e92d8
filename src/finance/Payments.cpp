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

void refuseNonPositive(Money amount)
{
    if (amount.isNegative() || amount.isZero())
        throw AppError(QStringLiteral("请填写本次打款金额"));
}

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
    FieldSizes::check(p.party == Party::Customer ? QStringLiteral("khhk") : QStringLiteral("gyhk"),
                      QStringLiteral("beizhu"), p.remark, QStringLiteral("备注"));
    Transaction t(dm().db());
    const bool in = p.direction == Direction::PartyPays;
    MoneyLedger::Balances delta;
    (in ? delta.credit : delta.arrears) = p.amount;
    MoneyLedger::addToBalances(p.party, p.partyCode, delta);
    const Money signedAmount = in ? p.amount : -p.amount;
    MoneyLedger::addToAccount(p.account, signedAmount);
    MoneyLedger::addJournalRow(journalRow(p, journalText(p.party, p.direction), signedAmount));
    MoneyLedger::addPartyRow(p.party, {p.date, p.partyCode, p.salesperson, operationText(p.direction), p.amount,
                                       QStringLiteral(""), p.remark, p.account});
    MoneyLedger::applyBalanceRule(p.party, p.partyCode);
    t.commit();
}

void repaySale(const QString& saleNumber, const Payment& p, const QString& typed)
{
    refuseNonPositive(p.amount);
    Transaction t(dm().db());
    MoneyLedger::addToBalances(Party::Customer, p.partyCode, {Money(), Money(), p.amount});
    MoneyLedger::addToAccount(p.account, p.amount);
    MoneyLedger::addJournalRow(journalRow(p, RepaymentJournalText, p.amount));
    MoneyLedger::addPartyRow(Party::Customer,
                             {p.date, p.partyCode, p.salesperson, RepaymentOperation, p.amount, QStringLiteral(""),
                              QStringLiteral(""), QString()});
    markSaleRepaid(saleNumber, p.date, p.amount, typed);
    t.commit();
}

void markSaleRepaid(const QString& saleNumber, const QDate& date, Money amount, const QString& typed)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const int n = Sql::exec(db,
        QStringLiteral("UPDATE yewuzhu SET sfshangchuan = COALESCE(sfshangchuan, '') || ?, "
                       "djzhuangtai = round(COALESCE(djzhuangtai, 0) - ?, 4) WHERE liushuihao = ?"),
        {DateUtil::toDb(date) + QStringLiteral("还款") + typed.trimmed(), amount.toDb(), saleNumber});
    if (n != 1)
        throw AppError(QStringLiteral("单据%1不存在").arg(saleNumber));
    t.commit();
}
}
