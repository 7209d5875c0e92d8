/*
 * Hands out report rows one at a time, from a SELECT or a list in memory. Each open() makes an
 * independent cursor at the first row, and next() fills the caller's list until it returns false.
 */
#include "SqlRowSource.h"

#include "Database.h"
#include "Sql.h"

#include <QSqlRecord>
#include <QSqlQuery>

namespace {

class SqlCursor : public ReportRowCursor {
public:
    SqlCursor(const QString& path, const QString& sql, const QVariantList& binds)
        : m_reader(path), m_query(Sql::query(m_reader.db(), sql, binds)), m_columns(m_query.record().count())
    {
    }
    ~SqlCursor() override { m_query.finish(); }

    bool next(QVariantList* row) override
    {
        if (!m_query.next())
            return false;
        // The caller's list is reused, so a row to be kept must be copied before the next call.
        row->clear();
        row->reserve(m_columns);
        for (int i = 0; i < m_columns; ++i)
            row->append(m_query.value(i));
        return true;
    }

private:
    // Declared before the query, so it is built first and destroyed last: the connection outlives
    // its statement.
    Database::Reader m_reader;
    QSqlQuery m_query;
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
    // Implicitly shared with the source, so the cursor can outlive it.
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

std::unique_ptr<ReportRowCursor> SqlRowSource::open() const
{
    // The connection belongs to the calling thread; Qt requires the cursor to be used there too.
    return std::make_unique<SqlCursor>(m_path, m_sql, m_binds);
}

MemoryRowSource::MemoryRowSource(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

std::unique_ptr<ReportRowCursor> MemoryRowSource::open() const { return std::make_unique<MemoryCursor>(m_rows); }
