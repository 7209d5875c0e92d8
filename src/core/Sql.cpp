#include "Sql.h"

#include "AppError.h"
#include "Database.h"
#include "DbErrorText.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

namespace Sql {
namespace {
// The file a connection works on, for the words about a fault of it.
QString fileOf(const QSqlDatabase& db)
{
    const QString name = db.databaseName();
    const QUrl url(name);
    return url.isLocalFile() ? url.toLocalFile() : name;
}

[[noreturn]] void fail(const QSqlDatabase& db, const QSqlQuery& q)
{
    const QString file = fileOf(db);
    Database::noteFailure(q.lastError(), file);
    throw DbError(dbErrorText(q.lastError(), QStringLiteral("数据库操作失败"), file));
}
}

QSqlQuery query(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(db, q);
    // Text is always bound as text: a null QString (an edit nobody filled) stores '' like an
    // empty one. NULL is bound only from a QVariant that holds no value at all (QVariant()).
    for (const QVariant& v : binds)
        q.addBindValue(v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
    if (!q.exec())
        fail(db, q);
    return q;
}

int exec(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = query(db, sql, binds);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = query(db, sql, binds);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

bool exists(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = query(db, sql, binds);
    const bool any = q.next();
    q.finish();
    return any;
}

QString containsPattern(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

bool tableExists(const QSqlDatabase& db, const QString& table)
{
    return exists(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
                  {table});
}

bool columnExists(const QSqlDatabase& db, const QString& table, const QString& column)
{
    return exists(db, QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name=? COLLATE NOCASE"),
                  {table, column});
}
}
