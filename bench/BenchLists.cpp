#include "BenchLists.h"

#include "core/Database.h"
#include "core/Sql.h"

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
}

Catch::Catch(const QSqlDatabase& db) : m_db(db)
{
    if (sqlite3* h = Database::handleOf(m_db))
        sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &Catch::onStatement, this);
}

Catch::~Catch()
{
    if (sqlite3* h = Database::handleOf(m_db))
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
}

int Catch::onStatement(unsigned, void* self, void* statement, void* text)
{
    // a trigger's program comes as a comment ("-- …"): not a statement of the list's
    if (!text || qstrncmp(static_cast<const char*>(text), "--", 2) == 0)
        return 0;
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    if (!expanded)
        return 0;
    const QString sql = QString::fromUtf8(expanded);
    sqlite3_free(expanded);
    auto* c = static_cast<Catch*>(self);
    if (isListStatement(sql) && !c->m_statements.contains(sql))
        c->m_statements << sql;
    return 0;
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
