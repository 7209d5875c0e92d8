/*
 * Runs the payment forms' actions by checking the entry, opening a transaction, adjusting the
 * customer's points and handing the money side to Payments or MoneyLedger. The functions called
 * open transactions of their own that join the one opened here, so points and money are committed
 * together or not at all. Amounts are rounded to fen before anything is checked or booked. The
 * voucher functions only read: they load one ledger row and turn its codes into names for the
 * printed form.
 */
#include "PartyMoney.h"

#include "core/AppError.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "core/TypedNumber.h"
#include "finance/PointsLedger.h"
#include "finance/PointsRule.h"

#include <QSqlQuery>

namespace PartyMoney {
namespace {
QString partyTable(Party p) { return p == Party::Customer ? QStringLiteral("khinfo") : QStringLiteral("gy"); }

// The journal and the ledgers keep two decimals: the amount is booked in whole fen everywhere, so
// the account, the balances and the rows agree exactly.
Entry inFen(Entry e)
{
    e.amount = MoneyLedger::inFen(e.amount);
    return e;
}

// Expects an entry already passed through inFen(), so that an amount such as 0.004 counts as zero
// here. Only the first problem found is reported, in the order salesperson, account, amount.
void refuseMissingFields(const Entry& e)
{
    if (e.salesperson.isEmpty())
        throw AppError(QStringLiteral("请填写经办人"));
    if (e.account.isEmpty())
        throw AppError(QStringLiteral("请填写往来帐户卡号"));
    if (e.amount.isNegative() || e.amount.isZero())
        throw AppError(QStringLiteral("打款金额必须大于0"));
}

// The party's name for the journal row; a party gone meanwhile is refused.
QString partyName(Party party, const QString& code)
{
    // An invalid value means that no row matched the code. Throwing here, inside the caller's
    // transaction, stops the payment before any balance is touched.
    const QVariant name = Sql::scalar(dm().db(),
                                      QStringLiteral("SELECT mingcheng FROM ") + partyTable(party)
                                          + QStringLiteral(" WHERE bianhao = ?"),
                                      {code});
    if (!name.isValid())
        throw AppError((party == Party::Customer ? QStringLiteral("客户“%1”不存在")
                                                 : QStringLiteral("供应商“%1”不存在"))
                           .arg(code));
    return name.toString();
}

// Gathers all that Payments needs, including the name, which it looks up itself; building a
// payment therefore also proves that the party exists.
Payments::Payment paymentOf(Party party, const QString& code, Direction direction, const Entry& e)
{
    Payments::Payment p;
    p.party = party;
    p.direction = direction;
    p.partyCode = code;
    p.partyName = partyName(party, code);
    p.salesperson = e.salesperson;
    p.account = e.account;
    p.remark = e.remark;
    p.date = e.date;
    p.amount = e.amount;
    return p;
}
}

Money amountOf(const QString& typed)
{
    return MoneyLedger::typedToBook(typed, QStringLiteral("请填写本次打款金额"), QStringLiteral("打款金额必须大于0"));
}

// Unlike PointsRule::pointsForPaid(), which yields whole points for a sale, this keeps two
// decimals: with 30 per point, an amount of 100 gives 3.33, not 3. The divisor is at least 1,
// because PointsRule::read() replaces unusable settings with the default.
double pointsFor(Money amount)
{
    const PointsRule::Rule rule = PointsRule::read();
    if (rule.mode != PointsRule::Mode::ByTotal)
        return 0;
    return (amount / double(rule.perPoint)).rounded(2).toDouble();
}

qint64 pay(Party party, const QString& code, Direction direction, const Entry& typed)
{
    const Entry entry = inFen(typed);
    if (code.isEmpty())
        throw AppError(party == Party::Customer ? QStringLiteral("请先选择客户") : QStringLiteral("请先选择供货商"));
    refuseMissingFields(entry);
    // Opened before the name lookup and the points change, so that a failure in
    // Payments::payOnAccount() also undoes the points already added.
    Transaction t(dm().db());
    const Payments::Payment p = paymentOf(party, code, direction, entry);
    if (party == Party::Customer) {
        const double points = pointsFor(entry.amount);
        // The points are worked out as a positive number and signed here. In the other modes the
        // change is 0, yet the call still requires the customer row to exist.
        PointsLedger::addWithoutRow(code, direction == Direction::PartyPays ? points : -points);
    }
    // Must come before the max(id) query below, which relies on the ledger row written by this
    // call being the newest.
    Payments::payOnAccount(p);
    // The transaction holds the write lock: the newest row is this payment's.
    const qint64 id = Sql::scalar(dm().db(), QStringLiteral("SELECT max(id) FROM ")
                                                 + (party == Party::Customer ? QStringLiteral("khhk") : QStringLiteral("gyhk")))
                          .toLongLong();
    t.commit();
    return id;
}

void net(Party party, const QString& code)
{
    if (code.isEmpty())
        throw AppError(party == Party::Customer ? QStringLiteral("请先选择客户") : QStringLiteral("请先选择供货商"));
    Transaction t(dm().db());
    // Applies the same rule that payOnAccount() runs after each payment, here without any payment
    // before it.
    MoneyLedger::applyBalanceRule(party, code);
    t.commit();
}

void repaySale(const QString& saleNumber, const Entry& asTyped, const QString& typed)
{
    const Entry entry = inFen(asTyped);
    refuseMissingFields(entry);
    Transaction t(dm().db());
    // The customer is taken from the sale itself, so credit and points cannot go to a party other
    // than the one on the sale.
    const QVariant customer = Sql::scalar(dm().db(), QStringLiteral("SELECT khbianhao FROM yewuzhu WHERE liushuihao = ?"),
                                          {saleNumber});
    if (!customer.isValid())
        throw AppError(QStringLiteral("单据%1不存在").arg(saleNumber));
    const Payments::Payment p = paymentOf(Party::Customer, customer.toString(), Direction::PartyPays, entry);
    // Added without a sign, since in a repayment the customer is the one who pays.
    PointsLedger::addWithoutRow(p.partyCode, pointsFor(entry.amount));
    // Two forms of the amount travel on: p.amount, rounded to fen, is what gets booked, while
    // typed is only text for the sale's history.
    Payments::repaySale(saleNumber, p, typed);
    t.commit();
}

QString voucherTemplate(Party party)
{
    return party == Party::Customer ? QStringLiteral("kh客户往来打款.fr3") : QStringLiteral("ghs往来打款.fr3");
}

ReportDataset voucherRows(Party party, qint64 ledgerRowId)
{
    ReportDataset d;
    d.name = QStringLiteral("frxDBDataset1");
    // The order matters: voucherVariables() reads this row by position, 2 for the party code, 3
    // for the salesperson, 5 for the amount and 8 for the account. Add new columns at the end, or
    // adjust those indexes.
    d.fields = QStringList{QStringLiteral("id"), QStringLiteral("riqi"), QStringLiteral("khbianhao"), QStringLiteral("ywy"),
                           QStringLiteral("leixing"), QStringLiteral("jine"), QStringLiteral("caozuo"),
                           QStringLiteral("beizhu"), QStringLiteral("zhanghao")};
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT ") + d.fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                 + (party == Party::Customer ? QStringLiteral("khhk") : QStringLiteral("gyhk"))
                                 + QStringLiteral(" WHERE id = ?"),
                             {ledgerRowId});
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < d.fields.size(); ++i)
            row << q.value(i);
        d.rows << row;
    }
    return d;
}

ReportVariables voucherVariables(Party party, qint64 ledgerRowId)
{
    const ReportDataset rows = voucherRows(party, ledgerRowId);
    ReportVariables v;
    // An unknown row id gives no variables at all rather than blank ones.
    if (rows.rows.isEmpty())
        return v;
    const QVariantList& r = rows.rows.first();
    // Looks up one text by code and gives an empty string when nothing matches, so a voucher still
    // prints after a party, salesperson or account has been deleted.
    auto text = [](const QString& sql, const QVariant& code) {
        const QVariant value = Sql::scalar(dm().db(), sql, {code});
        return value.isValid() ? value.toString() : QString();
    };
    v.insert(QStringLiteral("姓名"), text(QStringLiteral("SELECT mingcheng FROM ") + partyTable(party)
                                              + QStringLiteral(" WHERE bianhao = ?"),
                                          r.at(2)));
    v.insert(QStringLiteral("经办人"), text(QStringLiteral("SELECT mingcheng FROM yewuyuan WHERE bianhao = ?"), r.at(3)));
    // Without COALESCE a single NULL part would make the whole joined text NULL, and the part that
    // is present would be lost.
    v.insert(QStringLiteral("帐号"),
             text(QStringLiteral("SELECT COALESCE(leixing, '') || COALESCE(kahao, '') FROM gscc WHERE bianhao = ?"), r.at(8)));
    v.insert(QStringLiteral("兑付金额大写"), AmountToChineseCapital(Money::fromVariant(r.at(5))));
    return v;
}
}
