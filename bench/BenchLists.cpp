#include "BenchLists.h"

#include "core/Database.h"
#include "core/Sql.h"

#include <QMutex>
#include <QRegularExpression>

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

namespace {
// The transaction's own statements, and the file's version the program asks as one begins.
bool isTransactionControl(const char* sql)
{
    for (const char* word : {"BEGIN", "COMMIT", "END", "SAVEPOINT", "RELEASE", "ROLLBACK", "PRAGMA user_version"})
        if (qstrnicmp(sql, word, qstrlen(word)) == 0)
            return true;
    return false;
}

int onStatementRun(unsigned, void* log, void*, void* text)
{
    const char* sql = static_cast<const char*>(text);
    if (!sql || qstrncmp(sql, "--", 2) == 0 || isTransactionControl(sql))
        return 0;
    static_cast<QStringList*>(log)->append(QString::fromUtf8(sql));
    return 0;
}
}

Statements::Statements(const QSqlDatabase& db) : m_db(db)
{
    if (sqlite3* h = Database::handleOf(m_db))
        sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &onStatementRun, &m_run);
}

Statements::~Statements()
{
    if (sqlite3* h = Database::handleOf(m_db))
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
}

namespace {
// A statement's kind: its verb and the first table it names (after FROM, INTO or UPDATE), e.g.
// "UPDATE khinfo"; a bare may read fewer columns or write them otherwise, not skip a statement.
QString kindOf(const QString& sql)
{
    static const QRegularExpression table(QStringLiteral("\\b(?:FROM|INTO|UPDATE)\\s+\"?([A-Za-z0-9_.]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString verb = sql.section(QLatin1Char(' '), 0, 0).toUpper();
    const QRegularExpressionMatch m = table.match(sql);
    return m.hasMatch() ? verb + QLatin1Char(' ') + m.captured(1) : verb;
}

QStringList kindsOf(const QStringList& statements)
{
    QStringList kinds;
    for (const QString& sql : statements)
        kinds << kindOf(sql);
    kinds.removeDuplicates();
    return kinds;
}
}

QString compared(const QStringList& program, const QStringList& bare)
{
    QString s = QStringLiteral("program %1 statements, bare %2").arg(program.size()).arg(bare.size());
    const QStringList ran = kindsOf(bare);
    QStringList missing;
    for (const QString& kind : kindsOf(program))
        if (!ran.contains(kind))
            missing << kind;
    return s + (missing.isEmpty() ? QStringLiteral(", every kind of the program's in the bare")
                                  : QStringLiteral(", the bare lacks ") + missing.join(QStringLiteral(", ")));
}
}
