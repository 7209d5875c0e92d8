#pragma once
#include "core/GridModel.h"
#include "core/Money.h"

#include <QHash>
#include <QList>
#include <QVariantMap>

// Rows held in memory (one QVariantMap per row) with the same column table and footers
// computed in C++ (exact Money for money columns): the line datasets of documents, which
// start empty, are edited in memory and written on save, and small lists.
class RowsModel : public GridModel {
    Q_OBJECT
public:
    explicit RowsModel(QObject* parent = nullptr);

    void setRows(const QList<QVariantMap>& rows);
    void clear();
    // All rows, in order, regardless of search and filters.
    const QList<QVariantMap>& allRows() const { return m_rows; }
    int allRowCount() const { return int(m_rows.size()); }

    // Rows are counted as shown (after search and filters). Returns the shown row of the new
    // row, or -1 when the filter hides it.
    int appendRow(const QVariantMap& row);
    void removeRow(int row);
    void updateRow(int row, const QVariantMap& values);   // merges the given fields
    bool setValue(int row, const QString& field, const QVariant& value);
    // Index in allRows() of a shown row.
    int sourceRow(int row) const;

    // Totals over the shown rows.
    Money sumMoney(const QString& field) const;
    double sum(const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QVariant value(int row, const QString& field) const override;
    QVariantMap record(int row) const override;
    int findRow(const QString& field, const QVariant& value) const override;
    bool quickFilter(const QString& text) override;
    void clearQuickFilter() override;
    void setFieldFilters(const QMap<QString, QString>& filters) override;
    QVariant footerValue(int column) const override;
    void forEachRow(const std::function<bool(const QVariantList& values)>& visit) const override;

signals:
    // A row was added, removed or changed: footers and document totals are to be recomputed.
    void totalsChanged();

private:
    void rebuildVisible();
    QVariant computeFooter(int column) const;
    bool passes(const QVariantMap& row) const;
    QList<QVariantMap> m_rows;
    QList<int> m_visible;   // indexes into m_rows
    bool m_filtered = false;
    // Sum and average footers by column: a footer repaint would walk every shown row again.
    // Cleared on every signal that follows a change of rows, columns, order or filters.
    mutable QHash<int, QVariant> m_footerCache;
};
