#pragma once
#include "core/GridLayoutStore.h"
#include "core/GridModel.h"
#include "platform/IniFile.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QTableView;
class QMenu;
class QAction;
class QScrollBar;
class GridView;
class GridHeader;
class GridFooter;

// The grid of every list, document and statistics window: a table view with multi-line
// titles, alternating row colours, row selection, an optional filter row under the titles,
// a footer row ("合计：", counts and sums) that follows column moves, resizes and scrolling,
// column hide/show, saved layouts, export and a standard context menu.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // The model is not owned. Columns take their widths and visibility from its column table.
    void setModel(GridModel* model);
    GridModel* model() const { return m_model; }
    QTableView* view() const;

    // The name used in layout keys ("<gridName>.<field>"); the object name, "DBGridEh1" by default.
    QString gridName() const;

    // Rows and values.
    int currentRow() const;            // -1 when none
    void selectRow(int row);
    bool isEmpty() const;
    QVariant currentValue(const QString& field) const;
    QVariantMap currentRecord() const;
    // Selects the first row whose field equals value; false when none.
    bool locate(const QString& field, const QVariant& value);

    void setReadOnly(bool readOnly);   // read-only by default
    // Enter on a read-only grid emits activated (the default); off, Enter does nothing there.
    void setEnterActivates(bool on) { m_enterActivates = on; }
    bool isReadOnly() const { return m_readOnly; }

    // Footer row. A column is widened to show its footer figure whole when the figure changes or
    // a layout is applied; a column narrowed by hand shows it cut at the end, whole in a tooltip.
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    void setFooterCaption(const QString& caption);   // "合计：" in the first visible column
    QString footerCaption() const { return m_footerCaption; }
    // Text the footer shows under a column (for tests and status bars).
    QString footerCellText(int column) const;

    // Filter row (edits under the titles whose texts become field filters of the model).
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const;
    // Hides the filter row and clears its conditions ("取消过滤").
    void clearFilterRow();

    // Columns (model columns, by field).
    void setColumnVisible(const QString& field, bool visible);
    bool isColumnVisible(const QString& field) const;
    void showAllColumns();              // "显示全部列"
    void hideSelectedColumn();          // "隐藏选中列"
    int selectedColumn() const { return m_selectedColumn; }   // model column, -1 none
    void setSelectedColumn(int column);
    void setColumnWidth(const QString& field, int width);
    int columnWidth(const QString& field) const;
    // Model columns in the order they are shown, hidden ones left out.
    QList<int> visibleColumnsInOrder() const;
    void fitColumnsToContents();

    // Layout: the current arrangement, and applying one.
    GridLayout currentLayout() const;
    void applyLayout(const GridLayout& layout);
    bool saveLayout(IniFile& ini, const QString& section) const;
    void restoreLayout(const IniFile& ini, const QString& section);
    // Where "保存布局" and restoreLayoutFromStore() go; section empty = the window's object name.
    void setLayoutSection(const QString& section, GridLayoutStore::File file = GridLayoutStore::File::Main);
    QString layoutSection() const;
    // Saves with the messages "列状态保存成功!" / "列状态保存失败!".
    bool saveLayoutToStore();
    // Restores from the file, or fits the columns to their contents when there is no file; then
    // the columns also widen to what later rows show (new rows, a reload, changed values), so
    // the lines added to an empty grid are not cut to the titles' width.
    void restoreLayoutFromStore();

    // Export of what the grid shows (asks for the file through Prompt).
    bool exportInteractive(const QString& suggestedName = {});

    // Context menu: the standard entries, then a separator and the form's own.
    QMenu* contextMenu() const { return m_menu; }
    void addMenuAction(QAction* action);
    QAction* addMenuSeparator();
    // Standard entries (hide to remove one from a particular grid).
    QAction* saveLayoutAction() const { return m_actSave; }
    QAction* hideColumnAction() const { return m_actHide; }
    QAction* showAllAction() const { return m_actShowAll; }
    QAction* exportAction() const { return m_actExport; }
    QAction* showFilterAction() const { return m_actShowFilter; }
    QAction* clearFilterAction() const { return m_actClearFilter; }
    // Hides every standard entry: the menu then holds only the form's own.
    void hideStandardMenuEntries();

    // Whether a click on a title sorts by that column (SQL lists: yes).
    void setSortOnTitleClick(bool enabled) { m_sortOnClick = enabled; }

signals:
    void activated(int row);             // double-click or Enter on a row
    void currentRowChanged(int row);
    void titleClicked(int column);       // model column
    void menuAboutToShow(QMenu* menu);   // a form enables or disables its own entries here

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void onModelReset();
    void applyColumnTable();
    void updateFooter();
    // Widens the columns whose footer text (a figure, the caption) would not fit.
    void fitFooter();
    // Widens the shown columns whose rows or title would not fit; never narrows one.
    void widenColumnsToContents();
    void onTitleClicked(int logical);
    void onCurrentChanged();
    void applyFilterRow();
    void selectFirstRow();
    QStringList m_appliedFields;        // the column table the header was set up for
    bool m_fitToRows = false;           // no stored layout: the columns follow their contents
    QHash<int, int> m_hiddenWidths;     // widths of hidden columns, kept for layouts
    QHash<int, QPair<int, int>> m_dropDown;   // drop-down rows and width per column, kept for layouts

    GridView* m_view = nullptr;
    GridHeader* m_header = nullptr;
    GridFooter* m_footer = nullptr;
    QScrollBar* m_hbar = nullptr;
    QPointer<GridModel> m_model;
    QMenu* m_menu = nullptr;
    QAction* m_actSave = nullptr;
    QAction* m_actHide = nullptr;
    QAction* m_actShowAll = nullptr;
    QAction* m_actExport = nullptr;
    QAction* m_actShowFilter = nullptr;
    QAction* m_actClearFilter = nullptr;
    QAction* m_formSeparator = nullptr;
    QString m_footerCaption;
    QString m_layoutSection;
    GridLayoutStore::File m_layoutFile = GridLayoutStore::File::Main;
    int m_selectedColumn = -1;
    int m_lastRow = -2;
    bool m_readOnly = true;
    bool m_enterActivates = true;
    bool m_sortOnClick = true;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
