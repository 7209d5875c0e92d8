#pragma once
#include "stock/StockQueries.h"
#include "stock/StockRowSource.h"

#include <QDialog>

class DataGrid;
class GridList;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TplmDBTreeView;

// The stock view "库存查看": one row per product and warehouse with the product's attributes, its
// cost and the stock value. The query (all rows, a category and warehouse, the product of a
// serial) and the filter over it (a product search, a grouping node) are kept apart and combine.
class Tkc_frm : public QDialog, public StockRowSource {
    Q_OBJECT
public:
    explicit Tkc_frm(QWidget* parent = nullptr);

    // StockRowSource: the current row.
    QString productCode() const override;
    QString warehouseCode() const override;
    double quantity() const override;

    QLineEdit* serialEdit;         // RzEdit1 (label: the serial word)
    QLabel* serialLabel;           // RzLabel1
    QComboBox* warehouseCombo;     // RzComboBox1
    QPushButton* queryButton;      // ck "查看"
    QPushButton* allButton;        // qb "全部"
    QComboBox* attributeCombo;     // RzComboBox2
    QLineEdit* searchEdit;         // RzEdit3
    QPushButton* searchButton;     // "检索"
    QPushButton* defaultButton;    // the label "显示为默认："
    QPushButton* cancelButton;     // "取消"
    QPushButton* countListButton;  // "盘点明细"
    QPushButton* printButton;      // "打印"
    QPushButton* designButton;     // "打印设计"
    QPushButton* exportButton;     // "导出xls"
    QPushButton* purgeButton;      // "去除零库存商品"
    QPushButton* closeButton;      // "退出"
    QPushButton* detailButton;     // "详细" (never shown)
    TplmDBTreeView* tv = nullptr;          // category tree (tree mode)
    QTreeWidget* groupingTree = nullptr;   // RzTreeView1 (grouping mode)
    DataGrid* grid;                // DBGridEh1
    GridList* list;
    QAction* countAction;          // "库存盘点"

    bool showsAmounts() const { return m_amounts; }
    StockQueries::Query currentQuery() const { return m_query; }
    StockQueries::Filter currentFilter() const { return m_filter; }

    // The actions, as the buttons run them (tests call them too).
    void queryByCategory();       // "查看", category tree click
    void queryAll();              // "全部": filter off, every row
    void findBySerial();          // Enter in the serial edit
    void runSearch();             // "检索"
    void clearFilter();           // "取消"
    void groupingClicked(QTreeWidgetItem* item);
    void purge();                 // "去除零库存商品"
    void print();
    void design();
    void exportRows();
    void saveDefaultAttribute();  // "显示为默认："
    void openCount();             // "库存盘点"
    void openSerials();           // grid double-click

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The rows of the query and filter; beside: read on a worker (the first load).
    void apply(bool beside = false);
    void fillWarehouses();
    void buildGroupingTree();
    bool m_amounts = false;
    bool m_shown = false;
    StockQueries::Query m_query;
    StockQueries::Filter m_filter;
};
