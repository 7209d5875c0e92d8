/*
 * Writes, sums and deletes the money rows and moves the balances that go with them. Small
 * functions each touch one table; the booking functions round an amount once, then call a row
 * writer and a balance updater inside one outer Transaction. Taking back runs the other way: the
 * rows are summed first, the balances lowered by those sums, and the rows deleted last, because
 * they are the only record of what to undo. Amounts in party rows carry no sign; the operation
 * text says which balance they raised.
 */
#include "MoneyLedger.h"

#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/MoneyInput.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <utility>


namespace MoneyLedger {
namespace {
// Table names only from these fixed words.
QString partyTable(Party p) { return p == Party::Customer ? QStringLiteral("khinfo") : QStringLiteral("gy"); }
QString ledgerTable(Party p) { return p == Party::Customer ? QStringLiteral("khhk") : QStringLiteral("gyhk"); }

// Shared by the balance read that finds no row and the balance update that changes none.
AppError missingParty(Party p, const QString& code)
{
    return AppError((p == Party::Customer ? QStringLiteral("客户“%1”不存在") : QStringLiteral("供应商“%1”不存在"))
                        .arg(code));
}

// The amount as the money rows store it: two decimals.
QVariant twoDecimals(Money m) { return inFen(m).toDb(); }

// The ledger row of a signed arrears: its operation and |a|.
PartyRow arrearsRowOf(const PartyRow& templ, Money arrears)
{
    // The sign moves into the operation text: -30 becomes a CreditUp row of 30, and 30 an
    // ArrearsUp row of 30. Callers return on zero beforehand, which would otherwise come out as
    // ArrearsUp.
    PartyRow r = templ;
    r.operation = arrears.isNegative() ? CreditUp : ArrearsUp;
    r.amount = arrears.isNegative() ? -arrears : arrears;
    return r;
}

// Puts the amount in one column and zero in the other two, so adding the result never touches
// settled.
Balances raising(Raises raises, Money amount)
{
    return raises == Raises::Arrears ? Balances{Money(), amount, Money()} : Balances{Money(), Money(), amount};
}
}

// 12.345 becomes 12.35 and -12.345 becomes -12.35.
Money inFen(Money amount) { return amount.rounded(2); }

Money typedToBook(const QString& typed, const QString& missing, const QString& notAboveZero)
{
    if (typed.trimmed().isEmpty())
        throw AppError(missing);
    // Rounded before the test below, so a typed 0.004 becomes 0 and is refused rather than booked
    // as an empty movement.
    const Money m = inFen(MoneyInput::amount(typed));
    if (m.isNegative() || m.isZero())
        throw AppError(notAboveZero);
    return m;
}

Balances balances(Party party, const QString& code)
{
    // The column order here must match the positions read below.
    const QVariantList row = Sql::firstRow(dm().db(),
                                           QStringLiteral("SELECT jiesuanje, qiankuanje, yucunje FROM ") + partyTable(party)
                                               + QStringLiteral(" WHERE bianhao = ?"),
                                           {code});
    if (row.isEmpty())
        throw missingParty(party, code);
    Balances b;
    b.settled = Money::fromVariant(row.at(0));
    b.arrears = Money::fromVariant(row.at(1));
    b.credit = Money::fromVariant(row.at(2));
    return b;
}

void addToBalances(Party party, const QString& code, const Balances& d)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Empty balances (NULL) count as 0.
    const int n = Sql::exec(db,
                            QStringLiteral("UPDATE ") + partyTable(party)
                                + QStringLiteral(" SET jiesuanje = round(COALESCE(jiesuanje, 0) + ?, 4), "
                                                 "qiankuanje = round(COALESCE(qiankuanje, 0) + ?, 4), "
                                                 "yucunje = round(COALESCE(yucunje, 0) + ?, 4) WHERE bianhao = ?"),
                            {d.settled.toDb(), d.arrears.toDb(), d.credit.toDb(), code});
    // No row changed means the code is unknown. Throwing here skips the commit.
    if (n != 1)
        throw missingParty(party, code);
    t.commit();
}

void applyBalanceRule(Party party, const QString& code)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const Balances b = balances(party, code);
    // Arrears 50 and credit 80 net to -30, stored as arrears 0 and credit 30. Arrears of -20 left
    // by a reversal with credit 0 become credit 20.
    const Money net = b.arrears - b.credit;
    const Money arrears = net.isNegative() ? Money() : net;
    const Money credit = net.isNegative() ? -net : Money();
    if (arrears != b.arrears || credit != b.credit)
        Sql::exec(db,
                  QStringLiteral("UPDATE ") + partyTable(party)
                      + QStringLiteral(" SET qiankuanje = ?, yucunje = ? WHERE bianhao = ?"),
                  {arrears.toDb(), credit.toDb(), code});
    t.commit();
}

void addPartyRow(Party party, const PartyRow& r)
{
    // The direction is told by leixing, so a negative jine would contradict its own operation
    // text.
    if (r.amount.isNegative())
        throw AppError(QStringLiteral("往来账金额不能为负数"));
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // The document number goes into caozuo and the operation into leixing; removal later finds the
    // rows by caozuo. An empty account is bound as NULL.
    Sql::exec(db,
              QStringLiteral("INSERT INTO ") + ledgerTable(party)
                  + QStringLiteral(" (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu, zhanghao) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {DateUtil::toDb(r.date), r.partyCode, r.salesperson, r.operation, twoDecimals(r.amount), r.documentNo,
               r.documentKind, r.account.isEmpty() ? QVariant() : QVariant(r.account)});
    t.commit();
}

Money bookPartyRow(Party party, const PartyRow& row, Raises raises)
{
    PartyRow r = row;
    // Rounded once, before both writes, so row and balance cannot differ: 10.006 is written as
    // 10.01 and raises the balance by 10.01.
    r.amount = inFen(row.amount);
    // The outer guard ties the two writes together; each callee opens and commits its own inside
    // it.
    Transaction t(dm().db());
    addPartyRow(party, r);
    addToBalances(party, r.partyCode, raising(raises, r.amount));
    t.commit();
    return r.amount;
}

bool addArrearsRow(Party party, const PartyRow& templ, Money arrears)
{
    if (arrears.isZero())
        return false;
    addPartyRow(party, arrearsRowOf(templ, arrears));
    return true;
}

Money bookArrears(Party party, const PartyRow& templ, Money arrears)
{
    // Rounding comes before the zero test, so a difference of 0.004 books nothing and returns 0.
    const Money a = inFen(arrears);
    if (a.isZero())
        return a;
    // For -30 this writes a CreditUp row of 30 and raises credit by 30, while the caller gets -30
    // back.
    bookPartyRow(party, arrearsRowOf(templ, a), a.isNegative() ? Raises::Credit : Raises::Arrears);
    return a;
}

int removePartyRows(Party party, const QString& documentNo)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const int n = Sql::exec(db, QStringLiteral("DELETE FROM ") + ledgerTable(party) + QStringLiteral(" WHERE caozuo = ?"),
                            {documentNo});
    t.commit();
    return n;
}

int takeBackPartyRows(Party party, const QString& documentNo)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    struct Raised {
        QString party;
        Balances amount;
    };
    // The sums are collected first and the query object ends with its block, before the updates
    // and the delete below start.
    QList<Raised> raised;
    {
        // One sum per party and operation: ArrearsUp rows of 30 and 20 come back as 50, so the
        // party's arrears drop by 50 in one update.
        QSqlQuery q = Sql::query(db,
                                 QStringLiteral("SELECT khbianhao, leixing, sum(jine) FROM ") + ledgerTable(party)
                                     + QStringLiteral(" WHERE caozuo = ? AND leixing IN (?, ?) GROUP BY 1, 2"),
                                 {documentNo, ArrearsUp, CreditUp});
        while (q.next())
            raised.append({q.value(0).toString(),
                           raising(q.value(1).toString() == ArrearsUp ? Raises::Arrears : Raises::Credit,
                                   Money::fromVariant(q.value(2)))});
    }
    // Settled gets zero because these rows do not record what was paid. A column may turn negative
    // here until applyBalanceRule() is run.
    for (const Raised& r : raised)
        addToBalances(party, r.party, {Money(), -r.amount.arrears, -r.amount.credit});
    const int n = removePartyRows(party, documentNo);
    t.commit();
    return n;
}

void addJournalRow(const JournalRow& r)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // The values follow the column list, not the field order of JournalRow; keep the two lists in
    // step when adding a column.
    Sql::exec(db,
              QStringLiteral("INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {r.account, twoDecimals(r.amount), r.text, r.salesperson, r.partyName, r.source,
               r.documentNo, DateUtil::toDb(r.date)});
    t.commit();
}

int removeJournalRows(const QString& source, const QString& documentNo)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Both columns are needed: the number alone would also match rows of another source that uses
    // the same number.
    const int n = Sql::exec(db, QStringLiteral("DELETE FROM gsccmx WHERE gl = ? AND lsh = ?"), {source, documentNo});
    t.commit();
    return n;
}

Money bookJournalRow(const JournalRow& row)
{
    JournalRow r = row;
    r.amount = inFen(row.amount);
    Transaction t(dm().db());
    // The row is written before the account is checked. An unknown account makes addToAccount()
    // throw before the commit below.
    addJournalRow(r);
    // A repair collected without money may name no account; money always needs one.
    if (!r.account.isEmpty() || !r.amount.isZero())
        addToAccount(r.account, r.amount);
    t.commit();
    return r.amount;
}

int takeBackJournalRows(const QString& source, const QString& documentNo)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    QList<std::pair<QString, Money>> moved;
    {
        // Signed amounts are netted per account: rows of 100 and -30 give 70, and the account is
        // then moved by -70.
        QSqlQuery q = Sql::query(db,
                                 QStringLiteral("SELECT kahao, sum(jine) FROM gsccmx WHERE gl = ? AND lsh = ? "
                                                "AND COALESCE(kahao, '') <> '' GROUP BY kahao"),
                                 {source, documentNo});
        while (q.next())
            moved.append({q.value(0).toString(), Money::fromVariant(q.value(1))});
    }
    for (const auto& [account, amount] : moved)
        addToAccount(account, -amount);
    // Must stay after the sums are read, since deleting first would leave nothing to move the
    // accounts back by.
    const int n = removeJournalRows(source, documentNo);
    t.commit();
    return n;
}

int removeEntryJournalRows(const QString& text, const QString& documentNo)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Matches on the text in mx, where removeJournalRows() matches on gl.
    const int n = Sql::exec(db, QStringLiteral("DELETE FROM gsccmx WHERE mx = ? AND lsh = ?"), {text, documentNo});
    t.commit();
    return n;
}

void addToAccount(const QString& account, Money amount)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // A NULL balance counts as 0. Only the added amount is rounded to fen; the balance keeps 4
    // decimals, so 1.2345 plus 2 is stored as 3.2345.
    const int n = Sql::exec(db,
                            QStringLiteral("UPDATE gscc SET jine = round(COALESCE(jine, 0) + ?, 4) WHERE bianhao = ?"),
                            {inFen(amount).toDb(), account});
    if (n != 1)
        throw AppError(QStringLiteral("账号“%1”不存在").arg(account));
    t.commit();
}

Money accountBalance(const QString& account)
{
    const QVariantList row = Sql::firstRow(dm().db(), QStringLiteral("SELECT jine FROM gscc WHERE bianhao = ?"), {account});
    // Only a missing account gives an empty row; an account whose jine is NULL still returns one
    // and does not throw here.
    if (row.isEmpty())
        throw AppError(QStringLiteral("账号“%1”不存在").arg(account));
    return Money::fromVariant(row.at(0));
}
}
