#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3_stmt;

// Statements with bound values only. Every function throws DbError when the statement fails.
// A QString is bound as text even when it is null, so an empty text is stored as ''. A null value
// is bound as NULL: QVariant(), and a value read from a NULL column handed on as it was read, so
// `? IS NULL` is true of it.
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

// A statement run on the engine itself, each value read or bound on its own, without the QVariant
// and the record QSqlQuery makes of every row: for the few places that read or add tens of
// thousands of rows in one go (the business report sums a year's lines per product). Prepared as
// every statement of the program (a write to the file waits for the whole-file check's verdict);
// fails with DbError as the functions above. Values are bound as bindAndRun binds them.
class Statement {
public:
    Statement(const QSqlDatabase& db, const QString& sql, const QVariantList& binds = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // The next row of a read; false after the last.
    bool next();
    bool isNull(int column) const;
    double number(int column) const;
    // The text in UTF-8, valid until the next row.
    QByteArrayView text(int column) const;

    // A statement that writes, run once for each set of values bound by position (from 0).
    void bind(int index, double value);
    void bind(int index, QByteArrayView utf8);
    void bindNull(int index);
    void run();

private:
    [[noreturn]] void fail() const;
    QSqlDatabase m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// A LIKE pattern that matches the text anywhere, with % _ and the escape character
// escaped; use with  ... LIKE ? ESCAPE '\'
QString containsPattern(const QString& text);

bool tableExists(const QSqlDatabase& db, const QString& table);
bool columnExists(const QSqlDatabase& db, const QString& table, const QString& column);
}
