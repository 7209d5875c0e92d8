#pragma once
#include "masterdata/CrmRecords.h"

#include <QWidget>
#include <functional>

class DataGrid;
class GridList;
class QAction;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;

// The customer list's record panel (RzSizePanel1): collapsed under the grid with its handle;
// expanding it loads the records of the kind chosen in the tree for the list's current customer,
// collapsing it closes them. Toolbar "新增" "修改" "删除", the record grid DBGridEh2 (layout per
// kind in code/sys1.ini; for reminders "改为已办", "显示全部", "显示未办") and the memo beside it.
class CrmPanel : public QWidget {
    Q_OBJECT
public:
    // currentCustomer gives the code of the list's current customer (empty: none).
    explicit CrmPanel(std::function<QString()> currentCustomer, QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }   // RecordPanelOpen
    void setExpanded(bool expanded);        // the handle
    // The list moved to another customer: reloads while open.
    void customerChanged();

    void selectKind(CrmRecords::Kind kind);
    CrmRecords::Kind currentKind() const { return m_kind; }
    bool showsOpenOnly() const { return m_openOnly; }

    // Components (object names in comments).
    QToolButton* handle;          // the panel's hot spot
    QWidget* body;
    QTreeWidget* kindTree;        // TreeView2
    QLabel* titleLabel;           // the selected kind's caption
    QToolButton* addButton;       // "新增"
    QToolButton* modifyButton;    // "修改"
    QToolButton* deleteButton;    // "删除"
    DataGrid* grid;               // DBGridEh2
    GridList* list;
    QPlainTextEdit* memo;
    QAction* markDoneAction;      // "改为已办"
    QAction* showAllAction;       // "显示全部"
    QAction* showOpenAction;      // "显示未办"

    void add();
    void modify();
    void remove();
    void markDone();
    void showAllRecords();
    void showOpenRecords();

private:
    void load();
    void query();
    void close();
    void openDialog(CrmRecords::Mode mode);
    void showMemo();
    qint64 currentId() const;

    std::function<QString()> m_customer;
    CrmRecords::Kind m_kind = CrmRecords::Kind::BusinessContact;
    bool m_open = false;
    bool m_openOnly = false;
};
