#pragma once
#include "framework/B_jiben_frm.h"
#include "masterdata/ProductQueries.h"
#include "masterdata/ProductService.h"

class QLabel;
class QMenu;
class TplmDBTreeView;

// The product list with the category tree beside it: products are added, changed, copied,
// deleted, moved to another category, given their opening stock and imported here, and the
// categories are kept. The product picker (sp_jiben_frm1) derives from it: it narrows the
// product set (productSet), answers the double-click (rowChosen) and adjusts the set-up
// (FormCreate / FormShow, calling these first); its tree's root lists every product
// (treeClicked, through applyQuery).
class Tsp_jiben_frm : public TB_jiben_frm {
    Q_OBJECT
public:
    explicit Tsp_jiben_frm(QWidget* parent = nullptr);

    // Components (object names in comments).
    TplmDBTreeView* tv;                  // tv: the category tree, second page of the left pages
    QToolButton* phoneButton;            // RzToolButton4 "添加手机号" (hidden)
    QToolButton* exportButton;           // RzToolButton5 "导出"
    QToolButton* importButton;           // RzToolButton6 "导入(*.xls)"
    QPushButton* noStockButton;          // RzBtn "未期初建帐商品"
    QLabel* stockTotalPane;              // RzDBStatusPane1: the current product's stock total
    QLabel* stockSwitchPane;             // RzStatusPane1: double-click switches the stock total
    QLabel* statusPane2;                 // RzStatusPane2
    QAction* copyAction;                 // N6 "复制"
    QAction* openingStockAction;         // N7 "创建期初库存"
    QAction* changeCategoryAction;       // N9 "更改分类"
    QAction* pictureAction;              // N11 "查看图片"
    QAction* showFilterAction;           // N17 "显示过滤"
    QAction* hideFilterAction;           // N18 "取消过滤"
    QMenu* treeMenu;                     // PopupMenu2: the category entries

    // The current product's code; empty when the list is empty.
    QString currentCode() const;
    // The category of the tree's selected node; empty for the root or no node.
    QString selectedCategoryKey() const;

    // The stock total of the current product in the status bar (off by default; the last choice
    // holds for later openings in the same run).
    bool stockTotalOn() const { return m_stockTotal; }
    void switchStockTotal();

    // A product dialog saved product `code`: the list is read again and goes to it.
    void productSaved(const QString& code);

    // Category operations of the tree popup, on the selected node.
    void addCategory();      // MenuItem1 "   新增分类"
    void renameCategory();   // MenuItem2 "   修改分类"
    void deleteCategory();   // MenuItem4 "   删除分类"
    void saveTreeWidth();    // N15 "保存宽度"

protected:
    // The products shown for a category (empty key: every product).
    virtual ProductSet productSet(const QString& categoryKey) const;
    // Opens the list again on the tree's category; the search and filter are dropped.
    virtual void reopen();
    // The current row moved (refreshes the stock total when it is on).
    virtual void currentRowChanged();
    // Shows `set`, reading the stock total once for the row current afterwards.
    void applyQuery(const ProductSet& set);

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void search() override;
    void showAll() override;
    void add() override;
    void modify() override;
    void remove() override;
    void treeClicked(QTreeWidgetItem* item) override;

    void addPhone();          // "添加手机号"
    void copyProduct();       // "复制"
    void exportRows();        // "导出"
    void importProducts();    // "导入(*.xls)"
    void showNoStock();       // "未期初建帐商品"
    void changeCategory();    // "更改分类"
    void createOpeningStock();   // "创建期初库存"
    void showPicture();       // "查看图片"
    void popupOpening();      // entries that depend on the current product

private:
    void refreshStockTotal();
    void openFullDialog(int mode, bool copy);

    bool m_stockTotal = false;
};
