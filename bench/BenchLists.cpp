#include "BenchLists.h"

#include "core/Database.h"
#include "core/Sql.h"

#include <QMutex>

#include <sqlite3.h>

namespace BenchLists {
namespace {
// The shapes of the statements SqlListModel runs (core/SqlListModel.cpp).
bool isListStatement(const QString& sql)
{
    for (const char* start : {"SELECT * FROM (", "SELECT COUNT(*)", "SELECT SUM(", "SELECT TOTAL(", "SELECT AVG("})
        if (sql.startsWith(QLatin1String(start)))
            return true;
    return false;
}

// The catch under way, for the trace of every connection: a list may read beside on a connection
// of its own on a worker thread, opened while the catch lives and closed after it may end.
QMutex g_mutex;
QStringList* g_caught = nullptr;

int onStatement(unsigned, void*, void* statement, void* text)
{
    // a trigger's program comes as a comment ("-- …"): not a statement of the list's
    if (!text || qstrncmp(static_cast<const char*>(text), "--", 2) == 0)
        return 0;
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    if (!expanded)
        return 0;
    const QString sql = QString::fromUtf8(expanded);
    sqlite3_free(expanded);
    const QMutexLocker lock(&g_mutex);
    if (g_caught && isListStatement(sql) && !g_caught->contains(sql))
        *g_caught << sql;
    return 0;
}

void trace(sqlite3* h) { sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &onStatement, nullptr); }

// Every connection opened while a catch lives is traced from its opening on.
int traceNew(sqlite3* h, char**, const sqlite3_api_routines*)
{
    trace(h);
    return SQLITE_OK;
}
}

Catch::Catch(const QSqlDatabase& db) : m_db(db)
{
    {
        const QMutexLocker lock(&g_mutex);
        g_caught = &m_statements;
    }
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceNew));
    if (sqlite3* h = Database::handleOf(m_db))
        trace(h);
}

Catch::~Catch()
{
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&traceNew));
    if (sqlite3* h = Database::handleOf(m_db))
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
    const QMutexLocker lock(&g_mutex);
    g_caught = nullptr;
}

QStringList Catch::statements() const
{
    const QMutexLocker lock(&g_mutex);
    return m_statements;
}

void run(const QSqlDatabase& db, const QStringList& statements)
{
    for (const QString& sql : statements) {
        Sql::Statement s(db, sql);
        while (s.next()) {
        }
    }
}
}
