#pragma once
#include "GridList.h"

#include <QDialog>

class DataGrid;
class QAction;
class QFrame;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace Ui { class B_jiben_frm; }

// Base of every master-data list (products, warehouses, accounts, suppliers, salespeople,
// customers, branches) and of the pickers derived from them: toolbar "添加" "修改" "删除",
// search bar "查找" / "全部", a left tree page, the grid with its popup, the saved column
// layout (restored on every activation, "保存布局"), and the window size 90 % x 85 % of the
// work area.
//
// A derived list gives, in its constructor: its object name and caption, its columns
// (list->setColumns, titles from its caption section) and its query (list->setQuery); and
// overrides the hooks it answers (add, modify, remove, rowChosen, treeClicked). Hooks the base
// has behaviour for are virtual; an override calls the base one where its order says.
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

    // Components (object names, which settings and layouts are keyed by, in comments).
    QFrame* toolbar;              // RzToolbar1
    QToolButton* addButton;       // RzToolButton1 "添加"
    QToolButton* modifyButton;    // RzToolButton3 "修改"
    QToolButton* deleteButton;    // RzToolButton2 "删除"
    QLineEdit* searchEdit;        // RzEdit1
    QPushButton* searchButton;    // RzBitBtn1 "查找"
    QPushButton* showAllButton;   // RzBitBtn2 "全部"
    QTabWidget* leftPages;        // RzPageControl1 (tabs hidden)
    QWidget* treePage;            // TabSheet1 "树1"
    QTreeWidget* tree;            // RzTreeView1
    DataGrid* grid;               // DBGridEh1
    GridList* list;               // the grid's rows (an SQL list keyed by bianhao)
    QStatusBar* statusBar;        // RzStatusBar1
    QAction* hideColumnAction;    // N1 "隐藏选中列"
    QAction* showColumnsAction;   // N2 "显示全部列"
    QAction* saveLayoutAction;    // N3 "保存布局"
    QAction* captionsAction;      // N4 "修改显示列"

    // --- set-up by the derived list ---
    // A further toolbar button after the base ones (e.g. "导出").
    QToolButton* addToolButton(const QString& objectName, const QString& text, const QIcon& icon = {});
    // A further button in the search bar (e.g. "群发短信").
    QPushButton* addSearchButton(const QString& objectName, const QString& text);
    // Shows or hides the left tree page area.
    void setTreeVisible(bool visible);
    // Puts a panel under the grid (the customer list's records); hidden when null.
    void setLowerContent(QWidget* content);

    // --- use ---
    void ensureCreated();   // runs FormCreate once
    // Re-titles every column from the caption section (the caption dialog calls it by name).
    Q_INVOKABLE void retitleColumns();

    // Window geometry of a list on a work area: 90 % x 85 %, centred.
    static QRect geometryFor(const QRect& workArea);

protected:
    void showEvent(QShowEvent* event) override;

    virtual void FormCreate();       // toolbar picture, tab headers hidden
    virtual void FormShow();         // size and centre
    virtual void FormActivate();     // restore the grid layout (section = object name)
    virtual void hideSelectedColumn();
    virtual void showAllColumns();
    virtual void saveLayout();
    virtual void editCaptions();     // caption dialog of the caption section (when it has one)
    virtual void titleClicked(int column);   // selects that column
    virtual void search();           // "查找" or Enter in the search edit: the edit's text
    virtual void showAll();          // "全部": search off
    virtual void add() {}            // "添加"
    virtual void modify() {}         // "修改"
    virtual void remove() {}         // "删除"
    virtual void rowChosen() {}      // double-click or Enter on a row (pickers)
    virtual void treeClicked(QTreeWidgetItem*) {}

private:
    Ui::B_jiben_frm* ui;
    bool m_created = false;
};
