/*
 * Checks a posting by comparing the shop's rows before and after it and by logging its writes
 * through temporary triggers. post() takes the snapshot, runs the posting under a WriteLog and
 * keeps the number, the writes and the changed rows; the later checks work from these, so it has
 * to come first. The failure checks add one raising trigger and compare with a snapshot of their
 * own, which leaves the first post's record intact for retry(). Snapshots and triggers cover the
 * same tables, those of Db::tables() less the ones left out.
 */
#include "PostingHarness.h"

#include "DbFixture.h"
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <algorithm>
#include <exception>

namespace {
const QStringList kWriteKinds{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};

// The name joins kind and table, so no two triggers collide: INSERT on kc gives
// txl_harness_insert_kc.
QString triggerName(const QString& kind, const QString& table)
{
    return QStringLiteral("txl_harness_%1_%2").arg(kind.toLower(), table);
}

// Temporary triggers that log every write to a table of the shop (in temp.txl_harness_writes,
// rolled back with the writes they log); optionally one more that raises just before the
// nth write of one kind to one table.
class WriteLog {
public:
    WriteLog(const QStringList& tables, const QString& failKind = {}, const QString& failTable = {}, int failBefore = 0)
    {
        exec(QStringLiteral("CREATE TEMP TABLE txl_harness_writes (n INTEGER PRIMARY KEY, tbl TEXT, kind TEXT)"));
        for (const QString& table : tables)
            for (const QString& kind : kWriteKinds) {
                exec(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON main.\"%3\" BEGIN "
                                    "INSERT INTO txl_harness_writes (tbl, kind) VALUES ('%3', '%2'); END")
                         .arg(triggerName(kind, table), kind, table));
                m_triggers << triggerName(kind, table);
            }
        // The log triggers run after a write and this one before it, so the count it sees is of
        // the writes already done. With failBefore 1, the first such write finds 0 and passes, the
        // second finds 1 and fails. ABORT undoes only the failing statement; the earlier ones stay
        // until the posting rolls back its transaction, which is what the comparison afterwards
        // checks.
        if (!failTable.isEmpty()) {
            exec(QStringLiteral("CREATE TEMP TRIGGER txl_harness_fail BEFORE %1 ON main.\"%2\" "
                                "WHEN (SELECT count(*) FROM txl_harness_writes WHERE tbl = '%2' AND kind = '%1') = %3 "
                                "BEGIN SELECT RAISE(ABORT, 'failure injected at the last write'); END")
                     .arg(failKind, failTable)
                     .arg(failBefore));
            m_triggers << QStringLiteral("txl_harness_fail");
        }
    }
    ~WriteLog()
    {
        // This also runs while an exception from the posting unwinds, when a second one leaving
        // the destructor would end the process. The triggers go before the table they write to,
        // since a trigger without its log table would make the shop's next write fail.
        try {
            for (const QString& t : std::as_const(m_triggers))
                exec(QStringLiteral("DROP TRIGGER temp.%1").arg(t));
            exec(QStringLiteral("DROP TABLE temp.txl_harness_writes"));
        } catch (...) {
        }
    }
    QStringList writes() const
    {
        QStringList out;
        QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT kind, tbl FROM temp.txl_harness_writes ORDER BY n"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        return out;
    }

private:
    static void exec(const QString& sql) { Sql::exec(dm().db(), sql); }
    QStringList m_triggers;
};

QStringList tracked(const QStringList& leftOut)
{
    QStringList out = Db::tables();
    out.removeIf([&](const QString& t) { return leftOut.contains(t); });
    return out;
}
}

ShopSnapshot ShopSnapshot::take(const QStringList& leftOut)
{
    ShopSnapshot s;
    for (const QString& table : tracked(leftOut))
        s.m_tables.insert(table, Db::tableDump(table));
    return s;
}

QStringList ShopSnapshot::differencesFrom(const ShopSnapshot& before) const
{
    QStringList out;
    // Names come from both snapshots, so a table found in only one of them still shows its rows.
    QStringList names = m_tables.keys() + before.m_tables.keys();
    names.sort();
    names.removeDuplicates();
    for (const QString& table : std::as_const(names)) {
        QStringList now = m_tables.value(table);
        QStringList then = before.m_tables.value(table);
        // set_difference needs sorted input, and it counts repeated rows: two equal rows before
        // and one now give one "-" line. A changed row appears as its old cells under "-" and its
        // new cells under "+".
        std::sort(now.begin(), now.end());
        std::sort(then.begin(), then.end());
        QStringList gone, added;
        std::set_difference(then.begin(), then.end(), now.begin(), now.end(), std::back_inserter(gone));
        std::set_difference(now.begin(), now.end(), then.begin(), then.end(), std::back_inserter(added));
        for (const QString& row : std::as_const(gone))
            out << QStringLiteral("-%1|%2").arg(table, row);
        for (const QString& row : std::as_const(added))
            out << QStringLiteral("+%1|%2").arg(table, row);
    }
    return out;
}

PostingHarness::PostingHarness(Posting posting, QStringList leftOut)
    : m_posting(std::move(posting)), m_leftOut(std::move(leftOut))
{
}

QString PostingHarness::post()
{
    m_before = ShopSnapshot::take(m_leftOut);
    {
        // The log lives only in this block: it has to be read before the destructor drops its
        // table. If the posting throws, m_before is already the new state, while the number,
        // writes and changes stay those of the last successful post.
        WriteLog log(tracked(m_leftOut));
        m_number = m_posting.post();
        m_writes = log.writes();
    }
    m_changes = ShopSnapshot::take(m_leftOut).differencesFrom(m_before);
    return m_number;
}

QStringList PostingHarness::changedTables() const
{
    QStringList out;
    // Cuts the sign and all from the first bar on: "+kc|P1|4" gives kc.
    for (const QString& change : m_changes)
        out << change.mid(1).section(QLatin1Char('|'), 0, 0);
    out.removeDuplicates();
    return out;
}

QStringList PostingHarness::changedRows(char sign, const QString& table) const
{
    QStringList out;
    // The closing bar keeps a table from matching another whose name merely starts the same, as jf
    // would match jfmx.
    const QString lead = QLatin1Char(sign) + table + QLatin1Char('|');
    for (const QString& change : m_changes)
        if (change.startsWith(lead))
            out << change.mid(lead.size());
    return out;
}

QStringList PostingHarness::added(const QString& table) const { return changedRows('+', table); }
QStringList PostingHarness::removed(const QString& table) const { return changedRows('-', table); }

QStringList PostingHarness::removeAndCompare()
{
    m_posting.remove(m_number);
    return ShopSnapshot::take(m_leftOut).differencesFrom(m_before);
}

QStringList PostingHarness::failAtLastWrite(QString* error)
{
    if (m_writes.isEmpty())
        return {QStringLiteral("the post wrote nothing")};
    // The last write is named by its kind and table and by how many equal ones came before it:
    // after "INSERT a", "UPDATE b", "UPDATE b" it is "UPDATE b", occurrence 1.
    const QString last = m_writes.last();
    return failAt(last, static_cast<int>(m_writes.count(last)) - 1, error);
}

namespace {
// Runs the action; true when it threw, its text in *error.
bool throws(const std::function<void()>& action, QString* error)
{
    // AppError is caught first for its own message(); anything that is neither an AppError nor a
    // std::exception passes through to the caller.
    try {
        action();
    } catch (const AppError& e) {
        if (error)
            *error = e.message();
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
        return true;
    }
    return false;
}

QStringList leftOpen()
{
    return Transaction::isActive(dm().db()) ? QStringList{QStringLiteral("a transaction is left open")} : QStringList{};
}
}

QStringList PostingHarness::failAt(const QString& write, int occurrence, QString* error)
{
    const QString kind = write.section(QLatin1Char(' '), 0, 0);
    const QString table = write.section(QLatin1Char(' '), 1);
    // A left-out table has no log triggers, so its count would stay 0 and a later occurrence could
    // never be reached.
    if (!kWriteKinds.contains(kind) || !tracked(m_leftOut).contains(table))
        return {QStringLiteral("no such write: %1").arg(write)};
    const ShopSnapshot start = ShopSnapshot::take(m_leftOut);
    bool failed = false;
    {
        WriteLog log(tracked(m_leftOut), kind, table, occurrence);
        // The number returned by a post that unexpectedly succeeds is dropped, so m_number still
        // names the first post.
        failed = throws([this] { m_posting.post(); }, error);
    }
    QStringList out = leftOpen() + ShopSnapshot::take(m_leftOut).differencesFrom(start);
    if (!failed)
        out.prepend(QStringLiteral("post did not fail at %1").arg(write));
    return out;
}

QStringList PostingHarness::retry()
{
    // Both are copied because post() overwrites them.
    const QString firstNumber = m_number;
    QStringList first = m_changes;
    const QString number = post();
    // The rows hold the document's number, so the first post's is replaced by the new one before
    // comparing: with A1 then A2, "+t|A1|5" is read as "+t|A2|5". An empty number is skipped, as
    // replacing empty text would put the new number between all characters.
    if (!firstNumber.isEmpty())
        first.replaceInStrings(firstNumber, number);
    QStringList now = m_changes;
    first.sort();
    now.sort();
    QStringList out;
    for (const QString& change : std::as_const(first))
        if (!now.contains(change))
            out << QStringLiteral("not written again: ") + change;
    for (const QString& change : std::as_const(now))
        if (!first.contains(change))
            out << QStringLiteral("written only by the retry: ") + change;
    return out;
}

QStringList PostingHarness::refused(const std::function<void()>& action, const QStringList& leftOut, QString* message)
{
    const ShopSnapshot start = ShopSnapshot::take(leftOut);
    const bool failed = throws(action, message);
    QStringList out = leftOpen() + ShopSnapshot::take(leftOut).differencesFrom(start);
    if (!failed)
        out.prepend(QStringLiteral("not refused"));
    return out;
}
