/*
 * Builds the SELECT text and bound values for the ledger and journal lists without running them;
 * only the tree nodes are read from the database here. Each list function collects conditions and
 * binds side by side and passes them to withWhere(), so the two lists must grow in the same order.
 * The view lookups match a row's word against the declared drill-downs and return the form's name,
 * or an empty string when the row opens nothing.
 */
#include "FinanceQueries.h"

#include "core/DateUtil.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>

namespace FinanceQueries {
namespace {
// The journal's columns with the account's and the salesperson's names.
const QString JournalColumns = QStringLiteral(
    "SELECT j.编号, (SELECT a.leixing FROM gscc a WHERE a.bianhao = j.kahao) AS czlx, "
    "(SELECT a.kahao FROM gscc a WHERE a.bianhao = j.kahao) AS czkh, j.jine, j.mx, j.khmc, "
    "(SELECT y.mingcheng FROM yewuyuan y WHERE y.bianhao = j.ywybianhao) AS czywy, j.rq, j.kahao, j.ywybianhao, "
    "j.gl, j.lsh FROM gsccmx j");
// Rows that share the same rq fall back to 编号, which keeps their order stable.
const QString NewestFirst = QStringLiteral(" ORDER BY j.rq DESC, j.编号 DESC");

// Adds one condition with two placeholders and its two binds together. The upper bound is
// exclusive, so rows carrying a time on the last day still match.
void addDays(QStringList& where, QVariantList& binds, const QString& column, const Days& d)
{
    const DateUtil::Range r = DateUtil::dayRange(d.from, d.to);
    where << column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?");
    binds << r.from << r.toExclusive;
}

// Joins the conditions with AND, or leaves WHERE out when there are none. The order text is
// appended as it is and must bring its own leading space.
Select withWhere(const QString& select, const QStringList& where, const QVariantList& binds, const QString& order)
{
    return {select + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")))
                + order,
            binds};
}
}

Select partyLedger(MoneyLedger::Party party, const QString& code, const std::optional<Days>& days)
{
    // The party kind switches the name table and the ledger table together. Both come from fixed
    // words, while the code itself is bound.
    const bool customer = party == MoneyLedger::Party::Customer;
    const QString select =
        QStringLiteral("SELECT h.id, (SELECT p.mingcheng FROM ") + (customer ? QStringLiteral("khinfo") : QStringLiteral("gy"))
        + QStringLiteral(" p WHERE p.bianhao = h.khbianhao) AS khmc, h.riqi, h.jine, h.leixing, "
                         "(SELECT y.mingcheng FROM yewuyuan y WHERE y.bianhao = h.ywy) AS ywymc, h.beizhu, h.caozuo, "
                         "h.zhanghao FROM ")
        + (customer ? QStringLiteral("khhk") : QStringLiteral("gyhk")) + QStringLiteral(" h");
    // The party condition comes first, so the binds run code, from, to when a range is given.
    QStringList where{QStringLiteral("h.khbianhao = ?")};
    QVariantList binds{code};
    if (days)
        addDays(where, binds, QStringLiteral("h.riqi"), *days);
    return withWhere(select, where, binds, QStringLiteral(" ORDER BY h.id DESC"));
}

Select journal(const JournalFilter& f)
{
    // Each filter left empty adds no condition; with none set, the whole journal is selected.
    QStringList where;
    QVariantList binds;
    if (!f.account.isEmpty()) {
        where << QStringLiteral("j.kahao = ?");
        binds << f.account;
    }
    if (!f.salesperson.isEmpty()) {
        where << QStringLiteral("j.ywybianhao = ?");
        binds << f.salesperson;
    }
    if (f.days)
        addDays(where, binds, QStringLiteral("j.rq"), *f.days);
    return withWhere(JournalColumns, where, binds, NewestFirst);
}

Select financeQuery(Page page, const QString& nodeCode, const QString& nodeText, const Days& days)
{
    QStringList where;
    QVariantList binds;
    addDays(where, binds, QStringLiteral("j.rq"), days);
    // The code decides whether to narrow at all, even on the Parties page, where the value bound
    // is the node's text.
    if (!nodeCode.isEmpty()) {
        switch (page) {
        case Page::Accounts: where << QStringLiteral("j.kahao = ?"); binds << nodeCode; break;
        case Page::Parties: where << QStringLiteral("j.khmc = ?"); binds << nodeText; break;
        case Page::Salespeople: where << QStringLiteral("j.ywybianhao = ?"); binds << nodeCode; break;
        }
    }
    return withWhere(JournalColumns, where, binds, NewestFirst);
}

QList<Node> treeNodes(Page page)
{
    QList<Node> out;
    // Appends to the shared list, so the order of the calls below is the order of the nodes.
    auto read = [&out](const QString& sql, bool supplier) {
        QSqlQuery q = Sql::query(dm().db(), sql);
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString(), supplier});
    };
    switch (page) {
    case Page::Accounts:
        // In SQL a NULL joined with || makes the whole label NULL; COALESCE keeps the part that is
        // filled.
        read(QStringLiteral("SELECT bianhao, COALESCE(leixing, '') || COALESCE(kahao, '') FROM gscc ORDER BY rowid"), false);
        break;
    case Page::Parties:
        read(QStringLiteral("SELECT bianhao, mingcheng FROM khinfo ORDER BY rowid"), false);
        // Suppliers follow the customers and carry the flag that tells the two apart.
        read(QStringLiteral("SELECT bianhao, mingcheng FROM gy ORDER BY rowid"), true);
        break;
    case Page::Salespeople:
        read(QStringLiteral("SELECT bianhao, mingcheng FROM yewuyuan ORDER BY rowid"), false);
        break;
    }
    return out;
}

QString viewOfJournalSource(const QString& gl, const DrillDowns& declared)
{
    // A declaration may leave journalSource empty, and an empty gl would match it.
    if (gl.isEmpty())
        return {};
    // The first declaration with this word wins, so declaration order matters when two share one.
    for (const auto& d : declared)
        if (d.value.journalSource == gl)
            return d.form;
    return {};
}

QString viewOfLedgerRow(const QString& beizhu, const QString& documentNo, const DrillDowns& declared)
{
    // The number is only tested for presence; the match below goes by beizhu alone.
    if (documentNo.isEmpty() || beizhu.isEmpty())
        return {};
    for (const auto& d : declared)
        if (d.value.ledgerWord == beizhu)
            return d.form;
    return {};
}

QString viewOfJournalSource(const QString& gl)
{
    return viewOfJournalSource(gl, FormDeclarations::program().of<DrillDown>());
}

QString viewOfLedgerRow(const QString& beizhu, const QString& documentNo)
{
    return viewOfLedgerRow(beizhu, documentNo, FormDeclarations::program().of<DrillDown>());
}
}
