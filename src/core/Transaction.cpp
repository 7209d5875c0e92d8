#include "Transaction.h"

#include "AppError.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace {
struct State {
    int depth = 0;
    bool doomed = false;
};
QHash<QString, State>& states()
{
    static QHash<QString, State> s;
    return s;
}
bool run(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql);
}
QString savepoint(int level) { return QStringLiteral("txl_sp%1").arg(level); }
}

Transaction::Transaction(const QSqlDatabase& db) : m_db(db)
{
    State& st = states()[m_db.connectionName()];
    if (st.depth == 0) {
        if (!run(m_db, QStringLiteral("BEGIN IMMEDIATE")))
            throw DbError(QStringLiteral("无法开始数据库事务：%1").arg(m_db.lastError().text()));
        st.doomed = false;
    } else if (!run(m_db, QStringLiteral("SAVEPOINT ") + savepoint(st.depth))) {
        throw DbError(QStringLiteral("无法开始数据库事务：%1").arg(m_db.lastError().text()));
    }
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
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QString err = q.lastError().text();
        rollback();
        throw DbError(QStringLiteral("数据库提交失败：%1").arg(err));
    }
    m_done = true;
    st.depth = 0;
    st.doomed = false;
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
}
