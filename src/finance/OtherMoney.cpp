/*
 * Books and removes the shop's income and expense entries that belong to no document, and supplies
 * their list, voucher data and past item names. Both kinds run through the same code; the
 * descriptor from of() supplies the table, item column, journal text and sign that differ. book()
 * writes the entry first, because the new row's id becomes the key of its journal row, and
 * remove() finds the journal row again by that text and id. Each of the two wraps its writes in
 * one transaction, so entry, journal and account balance change together. The list and the voucher
 * share one column list, so a voucher row has the same fields as a list row.
 */
#include "OtherMoney.h"

#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/FieldSizes.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "core/TypedNumber.h"
#include "finance/MoneyLedger.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace OtherMoney {

// The descriptors are function-local statics, built on first use and kept until the program ends,
// so callers may hold the returned reference.
const Descriptor& of(Kind kind)
{
    static const Descriptor expense{QStringLiteral("gsqtzc"), QStringLiteral("zcxm"), QStringLiteral("公司其他支出"), -1,
                                   QStringLiteral("公司其他支出.fr3"), QStringLiteral("公司其他支出列表.fr3")};
    static const Descriptor income{QStringLiteral("gsqtsr"), QStringLiteral("srxm"), QStringLiteral("公司其他收入"), 1,
                                  QStringLiteral("公司其他收入.fr3"), QStringLiteral("公司其他收入列表.fr3")};
    return kind == Kind::Expense ? expense : income;
}

Money amountOf(const QString& typed)
{
    return MoneyLedger::typedToBook(typed, QStringLiteral("请填写金额"), QStringLiteral("金额必须大于0"));
}

qint64 book(Kind kind, const Entry& typed)
{
    // Booked in whole fen: the journal keeps two decimals, so the entry and the account do too.
    Entry e = typed;
    // Rounding comes before the checks, so the amount tested is the amount booked: 0.004 becomes
    // 0.00 and is refused below, although it was above zero as passed in.
    e.amount = MoneyLedger::inFen(e.amount);
    if (e.salesperson.isEmpty())
        throw AppError(QStringLiteral("业务员数据必须添加"));
    if (e.account.isEmpty())
        throw AppError(QStringLiteral("公司收支帐号必须添加"));
    if (e.amount.isNegative() || e.amount.isZero())
        throw AppError(QStringLiteral("金额必须大于0"));
    const Descriptor& d = of(kind);
    // The item is checked under the column name of its kind, since the two tables name that column
    // differently. This runs before the transaction opens.
    FieldSizes::checkRow(d.table, {{d.itemColumn, e.item}, {QStringLiteral("gsmc"), e.company}, {QStringLiteral("bz"), e.remark}});
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Table and column names cannot be bound as parameters, so they come from the fixed
    // descriptor; the values the user enters are bound.
    QSqlQuery q = Sql::query(db,
                             QStringLiteral("INSERT INTO ") + d.table + QStringLiteral(" (") + d.itemColumn
                                 + QStringLiteral(", gsmc, jine, bz, ywybh, gscc, rq) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {e.item, e.company, e.amount.toDb(), e.remark, e.salesperson, e.account,
                              DateUtil::toDb(e.date)});
    // Read the id before finish(), which leaves the query inactive. It is the only link between
    // this entry and its journal row.
    const qint64 id = q.lastInsertId().toLongLong();
    q.finish();
    // The entry's own row keeps the positive amount; only the journal gets the sign. An expense of
    // 50.00 is stored as 50.00 and journalled as -50.00.
    const Money signedAmount = d.sign < 0 ? -e.amount : e.amount;
    MoneyLedger::bookJournalRow({e.account, signedAmount, d.journalText, e.salesperson, e.item, QStringLiteral(""),
                                 QString::number(id), e.date});
    t.commit();
    return id;
}

void remove(Kind kind, qint64 id)
{
    const Descriptor& d = of(kind);
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Amount and account come from the stored row, not from the caller, so the reversal matches
    // what was booked. They must be read before the row is deleted.
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT jine, gscc FROM ") + d.table + QStringLiteral(" WHERE id = ?"),
                             {id});
    if (!q.next())
        throw AppError(QStringLiteral("记录不存在"));
    const Money amount = Money::fromVariant(q.value(0));
    const QString account = q.value(1).toString();
    q.finish();
    // The id alone would not do: both tables number their own rows, so an expense 7 and an income
    // 7 can exist together. The journal text tells them apart.
    MoneyLedger::removeEntryJournalRows(d.journalText, QString::number(id));
    // The opposite sign of book(): removing an expense of 50.00 adds 50.00 to the account,
    // removing an income of 50.00 takes it off.
    MoneyLedger::addToAccount(account, d.sign < 0 ? amount : -amount);
    Sql::exec(db, QStringLiteral("DELETE FROM ") + d.table + QStringLiteral(" WHERE id = ?"), {id});
    t.commit();
}

namespace {
// Ends after the table alias z, so callers append their own WHERE using z. The names come from
// sub-selects rather than joins: an entry whose salesperson or account no longer exists still
// appears, with NULL there.
QString listColumns(const Descriptor& d)
{
    return QStringLiteral("SELECT z.id, z.") + d.itemColumn
           + QStringLiteral(", z.jine, (SELECT y.mingcheng FROM yewuyuan y WHERE y.bianhao = z.ywybh) AS ywymc, "
                            "(SELECT a.leixing FROM gscc a WHERE a.bianhao = z.gscc) AS gsccmc, "
                            "(SELECT a.kahao FROM gscc a WHERE a.bianhao = z.gscc) AS gscckh, "
                            "z.bz, z.gsmc, z.rq, z.ywybh, z.gscc FROM ")
           + d.table + QStringLiteral(" z");
}
}

ReportDataset voucherRows(Kind kind, qint64 id)
{
    ReportDataset out;
    out.name = QStringLiteral("frxDBDataset1");
    QSqlQuery q = Sql::query(dm().db(), listColumns(of(kind)) + QStringLiteral(" WHERE z.id = ?"), {id});
    const QSqlRecord rec = q.record();
    // Field names come from the query itself, so they stay in step with listColumns(). An unknown
    // id gives a dataset with fields but no rows.
    for (int i = 0; i < rec.count(); ++i)
        out.fields << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        out.rows << row;
    }
    return out;
}

ReportVariables voucherVariables(Kind kind, qint64 id)
{
    const ReportDataset rows = voucherRows(kind, id);
    ReportVariables v;
    if (rows.rows.isEmpty())
        return v;
    const QVariantList& r = rows.rows.first();
    // Values are found by field name, so reordering listColumns() does no harm, but renaming ywymc
    // or jine there would break this.
    v.insert(QStringLiteral("ywymc"), r.at(rows.fieldIndex(QStringLiteral("ywymc"))).toString());
    v.insert(QStringLiteral("dxjine"), AmountToChineseCapital(Money::fromVariant(r.at(rows.fieldIndex(QStringLiteral("jine"))))));
    return v;
}

DocumentQuery::Select list(Kind kind, const QDate& from, const QDate& to)
{
    const Descriptor& d = of(kind);
    const DateUtil::Range r = DateUtil::dayRange(from, to);
    // The upper bound is exclusive so that the whole last day counts. Equal dates are ordered by
    // id, which keeps the order stable.
    return {listColumns(d) + QStringLiteral(" WHERE z.rq >= ? AND z.rq < ? ORDER BY z.rq DESC, z.id DESC"), {r.from, r.toExclusive}};
}

QStringList items(Kind kind)
{
    const Descriptor& d = of(kind);
    QStringList out;
    // The comparison with '' also drops NULL items, because it is not true for NULL. ORDER BY 1
    // sorts by the single selected column.
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT DISTINCT ") + d.itemColumn + QStringLiteral(" FROM ")
                                            + d.table + QStringLiteral(" WHERE ") + d.itemColumn
                                            + QStringLiteral(" <> '' ORDER BY 1"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::pair<QDate, QDate> dateShortcut(Shortcut which, const QDate& today)
{
    switch (which) {
    case Shortcut::Today: return {today, today};
    // addMonths() falls back to the last valid day of a shorter month: from 31 March it gives 28
    // February, or 29 in a leap year.
    case Shortcut::OneMonth: return {today.addMonths(-1), today};
    case Shortcut::MonthToDate: return {QDate(today.year(), today.month(), 1), today};
    }
    return {today, today};
}
}
