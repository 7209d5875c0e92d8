/*
 * Runs test statements on the connection of the current data module and turns results into
 * comparable text. Each helper asks dm() anew, so it follows whichever shop openShop() started
 * last and needs one to be running. The dump and count helpers check their table name first,
 * because a name cannot be bound like a value.
 */
#include "DbFixture.h"

#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace Db {
namespace {
QStringList texts(QSqlQuery& q)
{
    QStringList out;
    while (q.next()) {
        QStringList cells;
        const int n = q.record().count();
        // Writing NULL as a word keeps it apart from an empty string, which leaves nothing between
        // the bars.
        for (int i = 0; i < n; ++i)
            cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
}

void exec(const QString& sql, const QVariantList& binds) { Sql::exec(dm().db(), sql, binds); }

QVariant cell(const QString& sql, const QVariantList& binds) { return Sql::scalar(dm().db(), sql, binds); }

QString cellText(const QString& sql, const QVariantList& binds) { return cell(sql, binds).toString(); }

QStringList rows(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = Sql::query(dm().db(), sql, binds);
    return texts(q);
}

QStringList tables()
{
    // In LIKE a bare underscore matches any character, so it is escaped to exclude just names
    // beginning with sqlite_. The main prefix leaves temporary tables out.
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' "
                                                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

namespace {
// A table name goes into the statement, so it must be one of the database's own tables.
void requireTable(const QString& table)
{
    if (!tables().contains(table))
        throw AppError(QStringLiteral("no table %1").arg(table));
}
}

QStringList tableDump(const QString& table)
{
    requireTable(table);
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT * FROM main.\"%1\" ORDER BY rowid").arg(table));
    return texts(q);
}

int count(const QString& table)
{
    requireTable(table);
    return Sql::scalar(dm().db(), QStringLiteral("SELECT count(*) FROM main.\"%1\"").arg(table)).toInt();
}
}

bool DbFixture::openShop(bool withDatabase, bool withIni)
{
    // The old environment must be gone before the next is built; assignment alone would construct
    // the new one while the old still lived.
    env.reset();
    env = std::make_unique<TestEnv>(withDatabase, withIni);
    return env->started();
}

void DbFixture::init() { QVERIFY(openShop()); }

void DbFixture::cleanup() { env.reset(); }
