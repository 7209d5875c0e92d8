#include "Transaction.h"

#include "AppError.h"
#include "Database.h"
#include "DbErrorText.h"
#include "DeskTurn.h"
#include "Sql.h"

#include <QHash>
#include <QSqlError>

namespace {
struct State {
    int depth = 0;
    bool doomed = false;
};
// Per thread: a connection is used only by the thread that opened it.
QHash<QString, State>& states()
{
    thread_local QHash<QString, State> s;
    return s;
}
// The statement's error, empty (isValid() false) when it ran.
QSqlError run(const QSqlDatabase& db, const QString& sql) { return Sql::tryExec(db, sql); }
QString savepoint(int level) { return QStringLiteral("txl_sp%1").arg(level); }
Transaction::BeginObserver& beginObserver()
{
    static Transaction::BeginObserver observer;
    return observer;
}
}

void Transaction::setBeginObserver(BeginObserver observer) { beginObserver() = std::move(observer); }

Transaction::Transaction(const QSqlDatabase& db) : m_db(db)
{
    State& st = states()[m_db.connectionName()];
    if (st.depth > 0) {
        if (const QSqlError error = run(m_db, QStringLiteral("SAVEPOINT ") + savepoint(st.depth)); error.isValid())
            throw DbError(dbErrorText(error, Database::faultOf(m_db, error), QStringLiteral("无法开始数据库事务")));
        m_level = ++st.depth;
        return;
    }
    // A file of an older version takes no posting or delete before its upgrade.
    if (const QString older = Database::olderFileRefusal(m_db); !older.isEmpty())
        throw AppError(older);
    // Nothing is written before the file may be: after a crash this waits for the whole-file
    // check, and a damaged file refuses every write with its advice.
    if (const QString refused = Database::mayWrite(m_db); !refused.isEmpty())
        throw DbError(refused);
    // The outermost guard waits for the desk's turn, then begins as the writer at once, so that
    // it never meets another writer halfway through.
    const auto start = std::chrono::steady_clock::now();
    const bool turn = DeskTurn::take(m_db);
    const QSqlError error = turn ? run(m_db, QStringLiteral("BEGIN IMMEDIATE")) : QSqlError();
    if (beginObserver())
        beginObserver()(std::chrono::steady_clock::now() - start, turn && !error.isValid());
    if (!turn)
        throw DbError(dbErrorText(QSqlError(), DbFault::Busy, QStringLiteral("无法开始数据库事务")));
    if (error.isValid()) {
        const DbFault fault = Database::faultOf(m_db, error);
        DeskTurn::give(m_db);
        throw DbError(dbErrorText(error, fault, QStringLiteral("无法开始数据库事务")));
    }
    st.doomed = false;
    m_level = ++st.depth;
}

Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

bool Transaction::isActive(const QSqlDatabase& db)
{
    return states().value(db.connectionName()).depth > 0;
}

void Transaction::commit()
{
    if (m_done)
        return;
    State& st = states()[m_db.connectionName()];
    if (m_level > 1) {
        run(m_db, QStringLiteral("RELEASE ") + savepoint(m_level - 1));
        m_done = true;
        --st.depth;
        return;
    }
    if (st.doomed) {
        rollback();
        throw DbError(QStringLiteral("事务中有操作失败，全部已撤销"));
    }
    if (const QSqlError error = run(m_db, QStringLiteral("COMMIT")); error.isValid()) {
        const DbFault fault = Database::faultOf(m_db, error);
        rollback();
        // The file was set back to an older version while this transaction ran.
        if (const QString older = Database::olderFileRefusal(m_db); !older.isEmpty())
            throw AppError(older);
        // The whole-file check may have found the file damaged while this transaction ran.
        if (const QString refused = Database::mayWrite(m_db); !refused.isEmpty())
            throw DbError(refused);
        throw DbError(dbErrorText(error, fault, QStringLiteral("数据库提交失败")));
    }
    m_done = true;
    st.depth = 0;
    st.doomed = false;
    DeskTurn::give(m_db);
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    State& st = states()[m_db.connectionName()];
    if (m_level > 1) {
        run(m_db, QStringLiteral("ROLLBACK TO ") + savepoint(m_level - 1));
        run(m_db, QStringLiteral("RELEASE ") + savepoint(m_level - 1));
        st.doomed = true;
        --st.depth;
        return;
    }
    run(m_db, QStringLiteral("ROLLBACK"));
    st.depth = 0;
    st.doomed = false;
    DeskTurn::give(m_db);
}
