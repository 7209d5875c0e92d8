/*
 * Turns the table definitions into SQL, creates new databases from them and reads back which
 * tables, columns and version a database holds. The lookups search the list tables() returns, and
 * the SQL builders only produce text, with names passed through quoted(). createFile() opens a
 * connection of its own and hands it to createCurrent(), which creates each table with its
 * indexes, runs the totals SQL, adds the seed rows, commits and then stamps the version.
 */
#include "Schema.h"

#include "AppError.h"
#include "DateUtil.h"
#include "DbErrorText.h"
#include "SchemaTotals.h"
#include "Sql.h"
#include "Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace Schema {

// The pointer leads into this table's own list, so it holds only while the Table lives and its
// columns stay unchanged.
const Column* Table::column(const QString& columnName) const
{
    for (const Column& c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const Table* table(const QString& name)
{
    for (const Table& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList tableNames()
{
    QStringList names;
    for (const Table& t : tables())
        names << t.name;
    return names;
}

QString quoted(const QString& identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

namespace {
// SQLite takes these types as affinities and checks neither the 4 decimals of Money nor the
// formats of Date and YesNo, so whoever writes a value has to keep to them.
QString typeSql(Kind kind)
{
    switch (kind) {
    case Kind::Counter: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case Kind::RowKey: return QStringLiteral("INTEGER PRIMARY KEY");
    case Kind::Integer: return QStringLiteral("INTEGER");
    case Kind::Code: return QStringLiteral("TEXT COLLATE NOCASE");
    case Kind::Key: return QStringLiteral("TEXT COLLATE NOCASE PRIMARY KEY");
    case Kind::Real:
    case Kind::Money: return QStringLiteral("REAL");
    case Kind::Blob: return QStringLiteral("BLOB");
    case Kind::Text:
    case Kind::Date:
    case Kind::DateTime:
    case Kind::YesNo: return QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

// DDL takes no bound parameters, so a default is written into the text. A string is quoted with
// inner quotes doubled (it's becomes 'it''s'); other types go out bare, which suits numbers only.
QString literal(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        s.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    return v.toString();
}
}

QString columnSql(const Column& column)
{
    QString sql = quoted(column.name) + QLatin1Char(' ') + typeSql(column.kind);
    if (column.defaultValue.isValid())
        sql += QStringLiteral(" DEFAULT ") + literal(column.defaultValue);
    return sql;
}

QString createTableSql(const Table& table)
{
    QStringList cols;
    for (const Column& c : table.columns)
        cols << columnSql(c);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), cols.join(QStringLiteral(", ")));
}

// Rows already in the table read the column's default, or NULL without one: yiban gives ADD COLUMN
// "yiban" TEXT DEFAULT '未办'. Indexes on the column need createIndexSql() afterwards.
QString addColumnSql(const Table& table, const Column& column)
{
    // SQLite cannot add a key column to an existing table.
    if (column.kind == Kind::Counter || column.kind == Kind::RowKey || column.kind == Kind::Key)
        throw AppError(QStringLiteral("无法给表 %1 添加键列 %2").arg(table.name, column.name));
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(table.name), columnSql(column));
}

// The unique pair of kc gives CREATE UNIQUE INDEX IF NOT EXISTS "ix_kc_spbianhao_ckbianhao" ON
// "kc" ("spbianhao", "ckbianhao"). SQLite compares only the index name, so an existing index of
// that name stays as it is, even if its definition here changes. Code columns bring their NOCASE
// collation along, so a unique index treats ab1 and AB1 as equal.
QStringList createIndexSql(const Table& table)
{
    QStringList out;
    for (const Index& index : table.indexes) {
        QStringList cols;
        for (const QString& c : index.columns)
            cols << quoted(c);
        out << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                   .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(index.name),
                        quoted(table.name), cols.join(QStringLiteral(", ")));
    }
    return out;
}

// Compare with lower-cased names: Pos_Setting is listed as pos_setting. SQLite's own
// sqlite_sequence appears too once a Counter column exists.
QStringList existingTables(const QSqlDatabase& db)
{
    QStringList names;
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
    while (q.next())
        names << q.value(0).toString().toLower();
    q.finish();
    return names;
}

QStringList existingColumns(const QSqlDatabase& db, const QString& tableName)
{
    QStringList names;
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {tableName});
    while (q.next())
        names << q.value(0).toString();
    q.finish();
    return names;
}

// Only adds rows: Pos_Setting has no unique index, so a second call would leave ten of them.
void insertReceiptLayout(const QSqlDatabase& db)
{
    struct Row {
        int index;
        const char* title;
        const char* field;
        int width;
    };
    static const Row rows[] = {
        {0, "商品名称", "spmingcheng", 9}, {1, "单价", "danjia", 5}, {2, "折扣", "zhekou", 5},
        {3, "数量", "shuliang", 5},       {4, "总额", "xjjine", 5},
    };
    for (const Row& r : rows)
        Sql::exec(db,
                  QStringLiteral("INSERT INTO Pos_Setting (CataType, ColIndex, Title, Field, Width, Align) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("PosInvoice"), r.index, QString::fromUtf8(r.title),
                   QString::fromUtf8(r.field), r.width, 0});
}

void stampVersion(const QSqlDatabase& db)
{
    Sql::exec(db, QStringLiteral("PRAGMA application_id=%1").arg(ApplicationId));
    Sql::exec(db, QStringLiteral("PRAGMA user_version=%1").arg(CurrentVersion));
}

int storedVersion(const QSqlDatabase& db)
{
    // A file that was never stamped reads 0, SQLite's initial value.
    return Sql::scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
}

namespace {
void seed(const QSqlDatabase& db)
{
    for (const Right& r : rightsTree()) {
        // A folder gets NULL in compass and beizhu, so an SQL comparison with a key, even an empty
        // one, does not match it.
        const QVariant key = r.key.isEmpty() ? QVariant() : QVariant(r.key);
        Sql::exec(db, QStringLiteral("INSERT INTO pass (id, pid, name, compass, beizhu) VALUES (?, ?, ?, ?, ?)"),
                  {r.id, r.pid, r.name, key, key});
    }
    Sql::exec(db, QStringLiteral("INSERT INTO log (id, name, password, memo, qx) VALUES (2, ?, '', '', 'a')"),
              {administratorName()});
    Sql::exec(db,
              QStringLiteral("INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr, jdrq) VALUES (?, ?, ?, 0, ?, ?)"),
              {builtInAccountCode(), QStringLiteral("现金"), QStringLiteral("0"), QStringLiteral("否"),
               DateUtil::todayDb()});
    insertReceiptLayout(db);
}
}

void createCurrent(QSqlDatabase db)
{
    Transaction t(db);
    for (const Table& table : tables()) {
        Sql::exec(db, createTableSql(table));
        for (const QString& sql : createIndexSql(table))
            Sql::exec(db, sql);
    }
    for (const QString& sql : SalesTotals::createSql())
        Sql::exec(db, sql);
    seed(db);
    t.commit();
    // Stamped last, so the current version number appears only after tables and seed rows are
    // committed.
    stampVersion(db);
}

void createFile(const QString& path)
{
    // SQLite would open an existing file instead of failing, so this check has to come before
    // open().
    if (QFileInfo::exists(path))
        throw AppError(QStringLiteral("数据库文件已存在，不会覆盖：%1").arg(path));
    const QString name = QStringLiteral("txl_create_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw AppError(dbErrorText(db.lastError(), QStringLiteral("无法创建数据库")));
        try {
            createCurrent(db);
        } catch (...) {
            // Close first, since Windows does not delete an open file, and drop the handle before
            // removeDatabase(), which expects none in use. The bare throw passes the original
            // error on.
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            QFile::remove(path);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
}
