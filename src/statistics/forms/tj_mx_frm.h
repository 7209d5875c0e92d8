#pragma once
#include "core/ReportData.h"
#include "statistics/Facts.h"

#include <QDialog>

class DataGrid;
class GridList;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TplmDBTreeView;

// "统计销售明细" / "统计进货明细": single facts of a period and kind, narrowed by the node chosen in
// the tree of the page shown (按商品: category or grouping tree; 按客户/按供货商; 按经办人). The
// sales detail shows each line's commission on 按经办人. One class for both sides; the pages
// hold the trees, one grid beside them shows the last result.
class Ttj_mx_frm : public QDialog {
    Q_OBJECT
public:
    explicit Ttj_mx_frm(const Statistics::FactSource& source = Statistics::sales(), QWidget* parent = nullptr);

    QLabel* banner;                       // Image1
    QDateEdit* fromDate;                  // DateTimePicker1
    QDateEdit* toDate;                    // DateTimePicker2
    QList<QRadioButton*> kindButtons;     // 选择类型: 销售/进货, 退货, 实际销售/实际进货
    QPushButton* queryButton;             // 查询 (RzBitBtn1)
    QPushButton* printButton;             // 打印
    QPushButton* designButton;            // 打印设计
    QPushButton* exportButton;            // 导出xls
    QTabWidget* pages;                    // RzPageControl1: 按商品, 按客户/按供货商, 按经办人
    TplmDBTreeView* categoryTree = nullptr;   // tv (category mode)
    QTreeWidget* groupingTree = nullptr;      // RzTreeView1 (grouping mode)
    QTreeWidget* partyTree;               // RzTreeView2
    QTreeWidget* salespersonTree;         // RzTreeView3
    DataGrid* grid;                       // DBGridEh1
    GridList* list;

    bool usesCategoryTree() const { return m_categoryMode; }
    Statistics::Kind kind() const;
    // The filter of the page shown: its tree's chosen node, none for a root or top node.
    Statistics::Filter filter() const;
    // 查询 (also a double-click on a tree).
    void query();
    bool showsCommission() const { return m_commission; }

    ReportDataset reportRows() const;
    ReportVariables reportVariables() const;
    void print(const QString& templateFile, bool design);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidget* masterTree(const char* name, const QString& table);
    void fillMasterTree(QTreeWidget* tree);
    void buildGroupingTree();

    const Statistics::FactSource& m_source;
    bool m_categoryMode = true;
    bool m_commission = false;
    bool m_created = false;
};

class Ttj_jhmx_frm : public Ttj_mx_frm {
    Q_OBJECT
public:
    explicit Ttj_jhmx_frm(QWidget* parent = nullptr) : Ttj_mx_frm(Statistics::purchases(), parent) {}
};
