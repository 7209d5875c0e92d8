#pragma once
#include "SchemaVersion.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// The one schema module: every table is defined once, and the definitions serve both the
// creation of a new database and the upgrade of an older one.
namespace Schema {
// How a column is stored. Codes and serials compare without regard to case.
enum class Kind {
    Counter,   // INTEGER PRIMARY KEY AUTOINCREMENT: numbers never come back
    RowKey,    // INTEGER PRIMARY KEY: a new row one above the highest (an order, kept by VACUUM)
    Integer,   // ids, references, 1/0 flags, whole numbers
    Text,      // free text
    Code,      // TEXT COLLATE NOCASE: codes, document numbers, serials
    Key,       // TEXT PRIMARY KEY COLLATE NOCASE
    Real,      // quantities, points, factors
    Money,     // REAL holding currency units rounded to 4 decimals
    Date,      // TEXT yyyy-MM-dd
    DateTime,  // TEXT yyyy-MM-dd HH:mm:ss
    YesNo,     // TEXT "是" / "否"
    Blob,
};

struct Column {
    QString name;
    Kind kind = Kind::Text;
    QVariant defaultValue;   // invalid: no default
    int size = 0;            // the longest text a user may write into it, in characters; 0: any
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct Table {
    QString name;
    QString purpose;   // one line, for the docs and for readers of the schema
    QList<Column> columns;
    QList<Index> indexes;

    const Column* column(const QString& name) const;   // case-insensitive, nullptr when absent
};

// Every table of the current schema, in creation order.
const QList<Table>& tables();
// The table of that name (case-insensitive), or nullptr.
const Table* table(const QString& name);
QStringList tableNames();

// SQL built from the definitions. Names are quoted; they never come from outside input.
QString columnSql(const Column& column);
QString createTableSql(const Table& table);
QString addColumnSql(const Table& table, const Column& column);
QStringList createIndexSql(const Table& table);   // CREATE ... INDEX IF NOT EXISTS
QString quoted(const QString& identifier);

// What a database holds: table names lower-cased, column names as declared.
QStringList existingTables(const QSqlDatabase& db);
QStringList existingColumns(const QSqlDatabase& db, const QString& table);

// One node of the rights tree that a new database carries (table pass), and the one place a
// right is written: the upgrade adds the ones an older file may lack from here.
struct Right {
    int id;
    int pid;        // 0 = folder
    QString name;   // caption in the rights tree
    QString key;    // compass (and beizhu); empty for a folder
    // 0: every older file holds it. n > 0: the upgrade adds it below its folder when missing, as
    // its n-th right, looking for its key, or for its name where earlier versions did (byName).
    int added = 0;
    bool byName = false;
};
const QList<Right>& rightsTree();

// Login name of the built-in administrator (log.id 2, qx "a", no password).
QString administratorName();
// Code of the built-in company account.
QString builtInAccountCode();

// Creates every table, column, index and seed row of the current schema and stamps the
// application id and schema version. Runs in one transaction.
void createCurrent(QSqlDatabase db);
// A new database file with the current schema, on a connection of its own that is closed again.
// Refuses to touch an existing file; a file left half made is removed.
void createFile(const QString& path);

// The five receipt columns a new database starts with (table Pos_Setting).
void insertReceiptLayout(const QSqlDatabase& db);

void stampVersion(const QSqlDatabase& db);
// The schema version the file carries (PRAGMA user_version).
int storedVersion(const QSqlDatabase& db);
}
