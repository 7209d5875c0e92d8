#pragma once
#include "Money.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

class QDate;

// Rows read one after the other, never all at once (a list of a year's documents).
class ReportRowCursor {
public:
    virtual ~ReportRowCursor() = default;
    // The next row, one value per field of its source; false after the last row.
    virtual bool next(QVariantList* row) = 0;
};

// Where a long row set comes from: its fields, how many rows it holds (as counted when it was
// handed over; -1 when unknown) and a fresh forward cursor from its first row. open() may be
// called on any thread, once per pass over the rows; each cursor belongs to the calling thread.
class ReportRowSource {
public:
    virtual ~ReportRowSource() = default;
    virtual QStringList fields() const = 0;
    virtual qint64 count() const = 0;
    virtual std::unique_ptr<ReportRowCursor> open() const = 0;
};

// One named row set handed to a report template ("frxDBDataset1" for a list's rows,
// "frxDBDatasetz" for a document's header, "frxDBDatasetc" for its lines).
// Plain data: the forms fill it, the report engine reads it; nothing GUI in here.
struct ReportDataset {
    QString name;
    QStringList fields;        // column names as the templates use them
    QList<QVariantList> rows;  // each row holds one value per field, in field order
    // A long row set is read through a cursor instead (rows stays empty, fields as above).
    std::shared_ptr<const ReportRowSource> source = nullptr;

    bool isStream() const { return source != nullptr; }

    // Position of a field, compared without regard to case; -1 when absent.
    int fieldIndex(const QString& field) const
    {
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // Value of a field in a row held in memory; invalid when the row or field does not exist.
    QVariant value(int row, const QString& field) const
    {
        const int c = fieldIndex(field);
        if (row < 0 || row >= rows.size() || c < 0 || c >= rows.at(row).size())
            return {};
        return rows.at(row).at(c);
    }
    // Rows held, or those the source counted.
    int rowCount() const { return source ? int(source->count()) : int(rows.size()); }
    // The same set with every row in memory (a source read to its end): for short sets only.
    ReportDataset materialized() const;
};

// Report variables by name ("开始日期", "公司名称", ...).
using ReportVariables = QMap<QString, QVariant>;

// Everything a template is filled with.
struct ReportPayload {
    QList<ReportDataset> datasets;
    ReportVariables variables;
};

// Names of the shared row sets.
namespace ReportNames {
inline const QString ListRows = QStringLiteral("frxDBDataset1");
inline const QString Header = QStringLiteral("frxDBDatasetz");
inline const QString Lines = QStringLiteral("frxDBDatasetc");
}

// The variables every list, document and statistics template may ask for:
// "开始日期", "结束日期" (the chosen range, or "全部日期" and empty when all dates are shown),
// "公司名称" (the shop's name) and "业务员名称" (the logged-in salesperson's name).
// Needs the data module.
ReportVariables standardReportVariables(bool allDates, const QDate& first, const QDate& last);
// The same without a period (document forms): the dates stay empty.
ReportVariables shopReportVariables();
// A printed document's variables: the shop's (above), the product captions "商品名称", "条形码",
// "型号", "规格", "自编号" as the field caption settings name them, and the amounts in Chinese
// capital words, "兑付金额大写" (paid) and "金额大写" (due). An amount without words (negative,
// too large) leaves its variable empty; the print goes on.
ReportVariables documentReportVariables(Money paid, Money due);

// The rows of a bound statement as a named dataset held in memory (its column names as fields).
// Needs the data module; throws DbError.
ReportDataset queryDataset(const QString& name, const QString& sql, const QVariantList& binds = {});
