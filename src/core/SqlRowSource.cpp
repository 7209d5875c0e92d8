#include "SqlRowSource.h"

#include "AppError.h"
#include "DbErrorText.h"
#include "Sql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace {

class SqlCursor : public ReportRowCursor {
public:
    SqlCursor(const QString& path, const QString& sql, const QVariantList& binds)
        : m_name(QStringLiteral("txl_rows_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro"));
        if (!db.open()) {
            const QString why = dbErrorText(db.lastError(), QStringLiteral("无法打开数据库"));
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw DbError(why);
        }
        try {
            m_query = std::make_unique<QSqlQuery>(Sql::query(db, sql, binds));
        } catch (...) {
            close();
            throw;
        }
        m_columns = m_query->record().count();
    }
    ~SqlCursor() override { close(); }

    bool next(QVariantList* row) override
    {
        if (!m_query || !m_query->next())
            return false;
        row->clear();
        row->reserve(m_columns);
        for (int i = 0; i < m_columns; ++i)
            row->append(m_query->value(i));
        return true;
    }

private:
    void close()
    {
        if (m_query) {
            m_query->finish();
            m_query.reset();
        }
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    QString m_name;
    std::unique_ptr<QSqlQuery> m_query;
    int m_columns = 0;
};

class MemoryCursor : public ReportRowCursor {
public:
    explicit MemoryCursor(const QList<QVariantList>& rows) : m_rows(rows) {}
    bool next(QVariantList* row) override
    {
        if (m_at >= m_rows.size())
            return false;
        *row = m_rows.at(m_at++);
        return true;
    }

private:
    QList<QVariantList> m_rows;
    qsizetype m_at = 0;
};

}  // namespace

SqlRowSource::SqlRowSource(QString databasePath, QString selectSql, QVariantList binds, QStringList fields,
                           qint64 count)
    : m_path(std::move(databasePath)), m_sql(std::move(selectSql)), m_binds(std::move(binds)),
      m_fields(std::move(fields)), m_count(count)
{
}

QString SqlRowSource::fileOf(const QString& databaseName)
{
    if (databaseName.startsWith(QLatin1String("file:"))) {
        QUrl url(databaseName);
        if (url.query().contains(QLatin1String("mode=memory")))
            return {};
        url.setQuery(QString());
        return url.toLocalFile();
    }
    return databaseName == QLatin1String(":memory:") ? QString() : databaseName;
}

std::unique_ptr<ReportRowCursor> SqlRowSource::open() const
{
    return std::make_unique<SqlCursor>(m_path, m_sql, m_binds);
}

MemoryRowSource::MemoryRowSource(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

std::unique_ptr<ReportRowCursor> MemoryRowSource::open() const { return std::make_unique<MemoryCursor>(m_rows); }
