#pragma once
#include "ReportData.h"

// The rows of one bound SELECT read forward on a read-only connection of the reading thread,
// so that a printout or export of a long list runs beside the window without holding its rows.
// The count is the one the list already knows (its COUNT), not asked again.
class SqlRowSource : public ReportRowSource {
public:
    // databasePath: the shop's file; selectSql and binds as the list runs them (filters and
    // order included); fields: the names of the result's columns.
    SqlRowSource(QString databasePath, QString selectSql, QVariantList binds, QStringList fields, qint64 count);

    QStringList fields() const override { return m_fields; }
    qint64 count() const override { return m_count; }
    // Throws DbError when the file cannot be opened or the statement fails.
    std::unique_ptr<ReportRowCursor> open() const override;

    QString selectSql() const { return m_sql; }
    QVariantList binds() const { return m_binds; }

private:
    QString m_path;
    QString m_sql;
    QVariantList m_binds;
    QStringList m_fields;
    qint64 m_count;
};

// Rows held in memory, read through the same interface.
class MemoryRowSource : public ReportRowSource {
public:
    MemoryRowSource(QStringList fields, QList<QVariantList> rows);
    QStringList fields() const override { return m_fields; }
    qint64 count() const override { return m_rows.size(); }
    std::unique_ptr<ReportRowCursor> open() const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};
