#include "Sql.h"

#include "AppError.h"
#include "Database.h"
#include "DbErrorText.h"

#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>

#include <sqlite3.h>
#include <unordered_map>

namespace Sql {
namespace {
// The file a connection works on, for the words about a fault of it.
QString fileOf(const QSqlDatabase& db)
{
    const QString name = db.databaseName();
    const QUrl url(name);
    return url.isLocalFile() ? url.toLocalFile() : name;
}

[[noreturn]] void fail(const QSqlDatabase& db, const QSqlError& error)
{
    const QString file = fileOf(db);
    const DbFault fault = Database::faultOf(db, error);
    Database::noteFailure(fault, file);
    throw DbError(dbErrorText(error, fault, QStringLiteral("数据库操作失败"), file));
}

// A null value is bound as NULL: QVariant(), and a value read from a NULL column (the driver
// reads one as a null variant of its type), so a statement that asks `? IS NULL` of a value it was
// handed is told the truth. A text is bound as text: a QString that holds no characters, null or
// not (an edit nobody filled), stores '' like an empty one.
QVariant bound(const QVariant& v)
{
    if (v.isNull())
        return QVariant();
    return v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v;
}

void bindAndRun(const QSqlDatabase& db, QSqlQuery& q, const QVariantList& binds)
{
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds.at(i);
        q.bindValue(i, bound(v));
    }
    if (!q.exec())
        fail(db, q.lastError());
}

// A write met before the whole-file check's verdict waits for it outside the engine's call, in
// view (Database::prepareStatement), and is prepared again.
bool prepared(const QSqlDatabase& db, QSqlQuery& q, const QString& sql)
{
    return Database::prepareStatement(db, [&] { return q.prepare(sql); });
}

// Statements that run to the end in one call (exec, scalar, firstRow, rows, exists, insert,
// tryExec) keep their prepared form per thread and connection, so a posting that writes the same
// statement for every line, or every posting of a day, compiles it once. A statement is prepared again when
// its connection was closed or replaced since (the engine's statement is gone then). The cache is
// emptied when it grows past a bound, as statements built with a varying number of values would
// fill it.
struct CachedStatement {
    QPointer<QSqlDriver> driver;
    QSqlQuery query;
};
constexpr int MaxCachedStatements = 256;

bool stillPrepared(const CachedStatement& c, const QSqlDatabase& db)
{
    if (!c.driver || c.driver.data() != db.driver() || !db.isOpen())
        return false;
    const QVariant handle = c.query.result() ? c.query.result()->handle() : QVariant();
    return handle.isValid() && *static_cast<void* const*>(handle.constData()) != nullptr;
}

// The kept statement, prepared now when none is kept; nullptr (and the engine's words in
// `error`) when it cannot be prepared.
QSqlQuery* keptStatement(const QSqlDatabase& db, const QString& sql, QSqlError& error)
{
    thread_local std::unordered_map<QString, CachedStatement> cache;
    const QString key = db.connectionName() + QChar(0) + sql;
    auto it = cache.find(key);
    if (it != cache.end() && stillPrepared(it->second, db))
        return &it->second.query;
    if (it == cache.end() && cache.size() >= MaxCachedStatements)
        cache.clear();
    CachedStatement c{db.driver(), QSqlQuery(db)};
    c.query.setForwardOnly(true);
    if (!prepared(db, c.query, sql)) {
        error = c.query.lastError();
        return nullptr;
    }
    return &cache.insert_or_assign(key, std::move(c)).first->second.query;
}

// Runs a statement that is read to its end here; the prepared form stays for the next call.
template <typename Read>
auto runToEnd(const QSqlDatabase& db, const QString& sql, const QVariantList& binds, Read read)
{
    QSqlError error;
    QSqlQuery* kept = keptStatement(db, sql, error);
    if (!kept)
        fail(db, error);
    QSqlQuery& q = *kept;
    try {
        bindAndRun(db, q, binds);
    } catch (...) {
        q.finish();
        throw;
    }
    auto result = read(q);
    q.finish();
    return result;
}
}

QSqlQuery query(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!prepared(db, q, sql))
        fail(db, q.lastError());
    bindAndRun(db, q, binds);
    return q;
}

int exec(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    return runToEnd(db, sql, binds, [](QSqlQuery& q) { return q.numRowsAffected(); });
}

QVariantList firstRow(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    return runToEnd(db, sql, binds, [](QSqlQuery& q) {
        QVariantList row;
        if (q.next())
            for (int i = 0, n = q.record().count(); i < n; ++i)
                row << q.value(i);
        return row;
    });
}

QList<QVariantList> rows(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    return runToEnd(db, sql, binds, [](QSqlQuery& q) {
        QList<QVariantList> out;
        const int n = q.record().count();
        while (q.next()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << q.value(i);
            out << row;
        }
        return out;
    });
}

QVariant insert(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    return runToEnd(db, sql, binds, [](QSqlQuery& q) { return q.lastInsertId(); });
}

QSqlError tryExec(const QSqlDatabase& db, const QString& sql)
{
    QSqlError error;
    QSqlQuery* q = keptStatement(db, sql, error);
    if (!q)
        return error;
    if (!q->exec())
        error = q->lastError();
    q->finish();
    return error;
}

QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    return runToEnd(db, sql, binds, [](QSqlQuery& q) { return q.next() ? q.value(0) : QVariant(); });
}

bool exists(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    return runToEnd(db, sql, binds, [](QSqlQuery& q) { return q.next(); });
}

Statement::Statement(const QSqlDatabase& db, const QString& sql, const QVariantList& binds) : m_db(db)
{
    sqlite3* h = Database::handleOf(db);
    if (!h)
        Sql::fail(db, QSqlError(QString(), QStringLiteral("数据库未打开"), QSqlError::ConnectionError));
    const QByteArray text = sql.toUtf8();
    if (!Database::prepareStatement(db, [&] {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
            return sqlite3_prepare_v2(h, text.constData(), int(text.size()), &m_statement, nullptr) == SQLITE_OK;
        }))
        fail();
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds.at(i);
        int rc = SQLITE_OK;
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(m_statement, i + 1);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_statement, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_statement, i + 1, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_statement, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_statement, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            fail();
    }
}

Statement::~Statement() { sqlite3_finalize(m_statement); }

void Statement::fail() const
{
    sqlite3* h = Database::handleOf(m_db);
    const QString words = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
    const QString code = h ? QString::number(sqlite3_extended_errcode(h)) : QString();
    Sql::fail(m_db, QSqlError(QString(), words, QSqlError::StatementError, code));
}

bool Statement::next()
{
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        fail();
    }
}

bool Statement::isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

double Statement::number(int column) const { return sqlite3_column_double(m_statement, column); }

QByteArrayView Statement::text(int column) const
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(t, t ? sqlite3_column_bytes(m_statement, column) : 0);
}

void Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_statement, index + 1, value) != SQLITE_OK)
        fail();
}

void Statement::bind(int index, QByteArrayView utf8)
{
    if (sqlite3_bind_text(m_statement, index + 1, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail();
}

void Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_statement, index + 1) != SQLITE_OK)
        fail();
}

void Statement::run()
{
    while (next()) {
    }
    sqlite3_reset(m_statement);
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
