#pragma once
#include "core/GridModel.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class QTimer;

// A windowed read-only model over one SELECT with bound values. The row count comes from
// COUNT(*), rows are fetched in pages into a bounded cache, and search, filters, sort and
// footer aggregates run in SQL over all rows, so a list of half a million rows opens at once.
class SqlListModel : public GridModel {
    Q_OBJECT
public:
    explicit SqlListModel(QObject* parent = nullptr);
    ~SqlListModel() override;

    // The connection to use; the data module's by default.
    void setDatabase(const QSqlDatabase& db);

    // selectSql: a SELECT from code; binds: its values; keyColumn: a unique column of its
    // result (rowid, id, bianhao) that makes the order stable. Resets search, filters and sort.
    // The rows come in key order: an ORDER BY inside selectSql is not kept, a list that wants
    // another order calls setSortOrder() after setQuery(). Throws DbError / AppError.
    void setQuery(const QString& selectSql, const QVariantList& binds, const QString& keyColumn);
    // How a long statement is read fast. order: the rows' order before the key (fields of the
    // result that an index can give, so the first page needs no sort of every row); totalsSql:
    // a leaner SELECT of the same rows with every summed field of the columns, from which the
    // count and the footer are read while no search or field filter narrows the list.
    // totals: the count and the sums of the rows, when the caller has them already (a report that
    // summed its rows itself); the footer shows them in place of its statement's until a search,
    // a field filter or a refresh. Sums by field as the footer's statement gives them: a money
    // column's in ten-thousandths, another's as its number.
    struct Totals {
        int count = 0;
        QHash<QString, QVariant> sums;
    };
    // beside: the count, the footer and the first page are read on a worker thread by a connection
    // of its own (Database::Reader), so that a long list opens without holding up the window; until
    // they are in, the list has no rows and isLoading() is true. The statement reads the file's
    // tables only (the worker's connection has no TEMP table of this one). A connection holding
    // uncommitted changes, or a database in memory, is read here as without it.
    struct Reading {
        QList<QPair<QString, Qt::SortOrder>> order;
        QString totalsSql;
        QVariantList totalsBinds;
        std::optional<Totals> totals;
        bool beside = false;
    };
    void setQuery(const QString& selectSql, const QVariantList& binds, const QString& keyColumn, const Reading& reading);
    QString selectSql() const { return m_sql; }
    QVariantList binds() const { return m_binds; }
    QString keyColumn() const { return m_key; }
    bool isOpen() const { return !m_sql.isEmpty(); }
    // A read beside (Reading::beside) has not brought its rows in yet.
    bool isLoading() const { return m_load != nullptr; }
    // Waits for a read beside and takes its rows in at once (for code that needs them now). Every
    // change of the rows (a new query, search, filter, sort, refresh) does so first. A failed read
    // throws its error here; taken in by the event loop it is shown as a message.
    void finishLoading();

    // Fields searched by the quick filter: by default every text field of the result.
    void setSearchFields(const QStringList& fields);
    QStringList searchFields() const;

    // Re-counts, drops the cache and recomputes the footer (after a write to the table).
    void refresh();

    void setPageSize(int rows);
    void setCachePages(int pages);

    int rowCount(const QModelIndex& parent = {}) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Sort by several columns; an empty list returns to the key order.
    void setSortOrder(const QList<QPair<QString, Qt::SortOrder>>& order);
    QList<QPair<QString, Qt::SortOrder>> sortOrder() const { return m_sort; }

    QVariant value(int row, const QString& field) const override;
    QVariantMap record(int row) const override;
    int findRow(const QString& field, const QVariant& value) const override;
    // Row of the record whose key equals key, or -1.
    int rowOfKey(const QVariant& key) const;

    bool quickFilter(const QString& text) override;
    void clearQuickFilter() override;
    void setFieldFilters(const QMap<QString, QString>& filters) override;
    QVariant footerValue(int column) const override;
    void forEachRow(const std::function<bool(const QVariantList& values)>& visit) const override;

    // The connection the rows are read from, and the SELECT forEachRow runs (search, filters
    // and order applied) with its values, for a reader of its own (a long printout or export).
    QSqlDatabase database() const { return m_db; }
    QString rowsSelect(QVariantList* binds) const;

    // The fields of the result set (after setQuery).
    QStringList resultFields() const { return m_resultFields; }

private:
    struct Page;
    struct Load;
    void reset();
    void recount();
    // The footer's sums; withCount: the row count in the same statement (one pass over the rows).
    // Whether it ran (false: no column is summed, nothing read).
    bool computeFooter(bool withCount = false);
    // The footer's expressions and the columns they fill, in order; applyFooter puts the values a
    // statement of them gave (from `first` on) in the footer.
    void footerExprs(QStringList& exprs, QList<int>& columns) const;
    void applyFooter(const QList<int>& columns, const QVariantList& values, int first);
    // The read beside: started on the worker, taken in when it has ended (the watch's tick).
    void startLoad(const QString& file);
    void takeLoad();
    // The statement the count and footer read, and its values: the totals' while nothing narrows
    // the rows, otherwise the list's own with the search and filters.
    QString totalsSource(QVariantList& binds) const;
    // A search or a field filter narrows the rows.
    bool narrowed() const;
    const Totals* standingTotals() const;
    std::optional<QVariantList> knownFooter(const QList<int>& columns, bool withCount) const;
    // recount() and computeFooter() inside a running model reset: on failure the reset is ended,
    // after onFailure (if any) has left the model in a state that can be shown, and the error goes on.
    void recountWithinReset(const std::function<void()>& onFailure = {});
    const Page* page(int index) const;
    void loadPage(int offset, int limit, QList<QVariantList>& rows) const;
    const QVariantList& keySnapshot() const;
    // Pages this close to either end are read with LIMIT/OFFSET; the middle goes by keys.
    static constexpr int kDirectRows = 5000;
    QString whereClause(QVariantList& binds) const;
    // reversed: every term turned round, for reading a page from the end.
    QString orderClause(bool reversed = false) const;
    QString quoted(const QString& field) const;
    int fieldIndex(const QString& field) const;   // -1 when the result has no such field

    QSqlDatabase m_db;
    bool m_dbSet = false;
    QString m_sql;
    QString m_unorderedSql;   // m_sql without its trailing ORDER BY
    QString m_totalsSql;      // Reading::totalsSql
    QVariantList m_totalsBinds;
    QVariantList m_binds;
    QString m_key;
    QStringList m_resultFields;
    QStringList m_textFields;
    QHash<QString, int> m_fieldIndex;   // lower-case name -> index
    QStringList m_searchFields;
    bool m_searchFieldsSet = false;
    QList<QPair<QString, Qt::SortOrder>> m_sort;
    int m_rowCount = 0;
    int m_pageSize = 200;
    int m_cachePages = 40;
    mutable QHash<int, Page*> m_pages;
    mutable QList<int> m_lru;
    mutable QVariantList m_keys;   // keys of all rows in order, read when first needed
    mutable bool m_keysLoaded = false;
    QHash<int, QVariant> m_footer;
    std::optional<Totals> m_known;
    std::shared_ptr<Load> m_load;   // a read beside under way, shared with its worker
    QTimer* m_loadWatch = nullptr;
};
