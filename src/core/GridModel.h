#pragma once
#include "core/GridColumn.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QVariantMap>
#include <functional>

// What every grid model offers the grid widget, the quick filter and the exports: a column
// table, values by field name, a footer per column, a search over all text fields and
// per-column filter conditions (the grid's filter row).
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    virtual void setColumns(const GridColumns& columns);
    const GridColumns& columns() const { return m_columns; }
    const GridColumn& column(int index) const { return m_columns.at(index); }
    int columnIndex(const QString& field) const { return gridColumnIndex(m_columns, field); }

    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // DisplayRole: the formatted text; EditRole: the stored value; TextAlignmentRole.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Stored value of a field in a row (any field of the row, shown or not).
    virtual QVariant value(int row, const QString& field) const = 0;
    virtual QVariantMap record(int row) const = 0;
    // First row whose field equals value (text compared case-insensitively), or -1.
    virtual int findRow(const QString& field, const QVariant& value) const = 0;

    // Search over every text field. Text containing ")" or empty: filter off, returns true.
    // No match: returns false; the filter goes off (all rows show) unless keepEmptyOnNoMatch.
    virtual bool quickFilter(const QString& text) = 0;
    virtual void clearQuickFilter() = 0;
    QString quickFilterText() const { return m_search; }
    void setKeepEmptyOnNoMatch(bool keep) { m_keepEmpty = keep; }
    bool keepEmptyOnNoMatch() const { return m_keepEmpty; }

    // Filter-row conditions, field -> typed text. A text field matches when it contains the
    // text; numeric and date fields accept = < > <= >= <> before a value ("=" when none).
    // Entries for fields the model does not know (SQL: not in the result; rows: not a column)
    // are ignored.
    virtual void setFieldFilters(const QMap<QString, QString>& filters) = 0;
    QMap<QString, QString> fieldFilters() const { return m_fieldFilters; }

    // Footer of a column: the sum, count or average over all rows that pass search and filters
    // (Money for money columns), or invalid when the column has no footer.
    virtual QVariant footerValue(int column) const = 0;
    QString footerText(int column) const;

    // Visits every row (search, filters and order applied); stop by returning false.
    // values follow the column table.
    virtual void forEachRow(const std::function<bool(const QVariantList& values)>& visit) const = 0;

signals:
    void footerChanged();
    void filterChanged();

protected:
    // The filter-row entries that filter at all: blank texts dropped. Compare the result with
    // m_fieldFilters to skip work when nothing changed.
    static QMap<QString, QString> nonBlankFilters(const QMap<QString, QString>& filters);
    // Ends a model reset that changed which rows pass, and tells the footer and the filter row.
    void endFilterReset();

    GridColumns m_columns;
    QString m_search;
    QMap<QString, QString> m_fieldFilters;
    bool m_keepEmpty = false;
};
