#pragma once
#include "core/GridColumn.h"

#include <QDialog>
#include <QVariant>
#include <QVariantMap>

class DataGrid;
class QAction;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class SqlListModel;
namespace Ui { class B_jiben_frm; }

// Base of every master-data list (products, warehouses, accounts, suppliers, salespeople,
// customers, branches) and of the pickers derived from them: toolbar "添加" "修改" "删除",
// search bar "查找" / "全部", a left tree page, the grid with its popup, the saved column
// layout (restored on every activation, "保存布局"), and the window size 90 % x 85 % of the
// work area.
//
// A derived list gives, in its constructor: its object name and caption, its column table
// (setColumnTable, titles from its caption section) and its query (setListQuery); and
// overrides the handlers it binds (toolbar buttons, double-click, tree clicks). Handlers the
// base has behaviour for are virtual; an override calls the base one where its order says.
// FormCreate runs once, before the first show (or on ensureCreated()); FormShow on each
// show; FormActivate on the first activation and whenever the list becomes active again
// after a window of the program (a record dialog, a picker) closes.
class TB_jiben_frm : public QDialog {
    Q_OBJECT
public:
    explicit TB_jiben_frm(QWidget* parent = nullptr);
    ~TB_jiben_frm() override;

    // Read by the record dialogs: 0 add, 1 modify.
    int EditMode = 0;

    // Components, by the names the lists use.
    QFrame* RzToolbar1;
    QToolButton* RzToolButton1;   // "添加"
    QToolButton* RzToolButton3;   // "修改"
    QToolButton* RzToolButton2;   // "删除"
    QLineEdit* RzEdit1;           // search text
    QPushButton* RzBitBtn1;       // "查找"
    QPushButton* RzBitBtn2;       // "全部"
    QTabWidget* RzPageControl1;   // left pages (tabs hidden)
    QWidget* TabSheet1;           // "树1"
    QTreeWidget* RzTreeView1;
    DataGrid* DBGridEh1;
    SqlListModel* ADOQuery;       // the list's rows
    QStatusBar* RzStatusBar1;
    QAction* N1;   // "隐藏选中列"
    QAction* N2;   // "显示全部列"
    QAction* N3;   // "保存布局"
    QAction* N4;   // "修改显示列"

    // --- set-up by the derived list ---
    // The columns in grid order. With a caption section, every title is that section's
    // caption of the field (the field name when missing); the footer and formats are kept.
    void setColumnTable(const GridColumns& columns, const QString& captionSection = {});
    QString captionSection() const { return m_captionSection; }
    // The list's SELECT with bound values; keyColumn is unique in its result ("bianhao").
    void setListQuery(const QString& selectSql, const QVariantList& binds = {},
                      const QString& keyColumn = QStringLiteral("bianhao"));
    // A further toolbar button after the base ones (e.g. "导出").
    QToolButton* addToolButton(const QString& objectName, const QString& text, const QIcon& icon = {});
    // A further button in the search bar (e.g. "群发短信").
    QPushButton* addSearchButton(const QString& objectName, const QString& text);
    // A further popup entry after "修改显示列".
    QAction* addPopupAction(const QString& objectName, const QString& text);
    // Shows or hides the left tree page area.
    void setTreeVisible(bool visible);
    // Puts a panel under the grid (the customer list's records); hidden when null.
    void setLowerContent(QWidget* content);

    // --- use ---
    void ensureCreated();                // runs FormCreate once
    bool isEmpty() const;                // no row shown
    QVariant currentValue(const QString& field) const;
    QVariantMap currentRecord() const;
    // Re-reads the rows (after a write), keeping search and position where possible.
    void reload();
    // Re-reads and selects the row whose key column equals key.
    void reloadAndLocate(const QVariant& key);
    // The quick search over all rows; false when nothing matched (then every row shows).
    bool search(const QString& text);
    // Re-titles every column from the caption section (after the caption dialog stored).
    Q_INVOKABLE void retitleColumns();

    // Window geometry of a list on a work area: 90 % x 85 %, centred.
    static QRect geometryFor(const QRect& workArea);

protected:
    void showEvent(QShowEvent* event) override;

    // Handlers, in the order the lists rely on.
    virtual void FormCreate();      // toolbar picture, tab headers hidden
    virtual void FormShow();        // size and centre
    virtual void FormActivate();    // restore the grid layout (section = object name)
    virtual void N1Click();         // hide the selected column
    virtual void N2Click();         // show every column
    virtual void N3Click();         // save the layout
    virtual void N4Click();         // caption dialog of the caption section (when it has one)
    virtual void DBGridEh1TitleClick(int column);   // selects that column
    virtual void RzBitBtn1Click();  // search with the edit's text
    virtual void RzBitBtn2Click();  // search off
    virtual void RzToolButton1Click() {}   // "添加"
    virtual void RzToolButton3Click() {}   // "修改"
    virtual void RzToolButton2Click() {}   // "删除"
    virtual void DBGridEh1DblClick() {}    // double-click or Enter on a row (pickers)
    virtual void RzTreeView1Click(QTreeWidgetItem*) {}

private:
    Ui::B_jiben_frm* ui;
    QString m_captionSection;
    bool m_created = false;
    bool m_lastSearchMatched = true;
};
