#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Statements with bound values only. Every function throws DbError when the statement fails.
// A QString is bound as text even when it is null, so an empty text is stored as ''; a column
// is set to NULL only by binding QVariant().
namespace Sql {
// Runs a statement and returns the query positioned before its first row.
QSqlQuery query(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
// Runs a statement that returns no rows; gives the number of rows changed.
int exec(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
// Runs an INSERT; gives the rowid of the row it added.
QVariant insert(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
// Runs a statement without values and gives the engine's error instead of throwing (invalid
// when it ran); for transaction control, which words its own failures.
QSqlError tryExec(const QSqlDatabase& db, const QString& sql);
// First column of the first row, or an invalid QVariant when there is none.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
// The values of the first row, empty when there is none.
QVariantList firstRow(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
bool exists(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
// Every row's values, read to the end here: a kept statement, for a short list read again and
// again (a bundle's components); a long one wants query().
QList<QVariantList> rows(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});

// A LIKE pattern that matches the text anywhere, with % _ and the escape character
// escaped; use with  ... LIKE ? ESCAPE '\'
QString containsPattern(const QString& text);

bool tableExists(const QSqlDatabase& db, const QString& table);
bool columnExists(const QSqlDatabase& db, const QString& table, const QString& column);
}
