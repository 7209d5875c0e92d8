#pragma once
#include "core/GridColumn.h"
#include "core/ReportData.h"

#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class DataGrid;
class GridModel;
class QAction;
class RowsModel;
class SqlListModel;

// The grid plumbing that every base with a list needs, in one object the base holds: the model
// shown in a grid, the column table titled from a caption section, the rows (a window over one
// SELECT, or rows held in memory), re-reading after a write, the quick search, the current
// record, the form's own popup entries, the saved column layout and the rows as a report
// dataset. Master lists, document lists and pick frames hold an SQL list; document views and
// document entry hold their lines in memory.
class GridList : public QObject {
    Q_OBJECT
public:
    enum class Rows { Sql, InMemory };

    // Makes the model and shows it in `grid`; the helper is a child of the grid. keyColumn:
    // the unique column of an SQL list's rows ("bianhao", "liushuihao").
    GridList(DataGrid* grid, Rows rows, const QString& keyColumn = QStringLiteral("bianhao"));

    DataGrid* grid() const { return m_grid; }
    GridModel* model() const;
    SqlListModel* sql() const { return m_sql; }    // null for rows in memory
    RowsModel* rows() const { return m_rows; }     // null for an SQL list

    // --- columns ---
    // The columns in grid order. With a caption section, every title is that section's caption
    // of the field (the field name when missing); footers and formats are kept.
    void setColumns(const GridColumns& columns, const QString& captionSection = {});
    QString captionSection() const { return m_captionSection; }
    // Titles again from the caption section (after the caption dialog stored), layout kept.
    void retitle();

    // --- rows ---
    // An SQL list's SELECT with bound values; keyColumn empty: the list's key column.
    void setQuery(const QString& selectSql, const QVariantList& binds = {}, const QString& keyColumn = {});
    // Rows in memory: every row of the SELECT (the lines of a document).
    void loadRows(const QString& selectSql, const QVariantList& binds = {});
    // Re-reads an SQL list after a write and stays on the current row, or goes to the row whose
    // key is `key`; when that row went away, to the row nearest to where the cursor stood.
    void reload();
    void reloadAt(const QVariant& key);
    // The quick search over every row; false when nothing matched. showAll switches it off.
    bool search(const QString& text);
    void showAll();

    // --- the current record ---
    bool isEmpty() const;
    QVariant currentValue(const QString& field) const;
    QVariantMap currentRecord() const;

    // --- popup and layout ---
    // Leaves only the form's own entries in the grid's popup.
    void ownPopupOnly();
    // A popup entry of the form; the handler runs guarded (an error becomes a message).
    QAction* addPopupAction(const QString& objectName, const QString& text, std::function<void()> handler = {});
    QAction* addPopupSeparator();
    // The layout store's section is the window's object name unless the grid was given one.
    void restoreLayout();   // or the columns fitted to their contents when none is stored
    bool saveLayout();      // "列状态保存成功!" / "列状态保存失败!"

    // --- printout ---
    // Every field of the rows, shown or not, in the order of the rows (in memory: as stored).
    ReportDataset dataset(const QString& name) const;

private:
    DataGrid* m_grid;
    SqlListModel* m_sql = nullptr;
    RowsModel* m_rows = nullptr;
    QString m_key;
    QString m_captionSection;
    QStringList m_rowFields;   // fields of the SELECT of rows in memory
};
