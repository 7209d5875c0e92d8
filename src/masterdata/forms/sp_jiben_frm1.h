#pragma once
#include "sp_jiben_frm.h"
#include "masterdata/ProductCallers.h"

#include <QVariantMap>

class QCheckBox;
class QFrame;
class QKeyEvent;
class ProductPickerHost;
class RowsModel;
namespace Ui { class sp_jiben_frm1; }

// The product picker: the product list turned into a chooser for the document forms. It keeps
// the list's grid, search, category tree and stock total, and finds its caller among the open
// forms by the caller tables of ProductCallers (callers implement ProductPickerCaller, and
// ProductPickerHost for the lower grid), shows the products that fit the caller, checks a
// double-clicked product against the caller's rules and opens the caller's line dialog by
// name through the catalogue (the dialog reads the product from currentProduct()). The lower
// grid mirrors the caller's lines; "取消" takes back the lines of this visit with their serial
// marks, "确定" keeps them.
class Tsp_jiben_frm1 : public Tsp_jiben_frm {
    Q_OBJECT
public:
    explicit Tsp_jiben_frm1(QWidget* parent = nullptr);
    ~Tsp_jiben_frm1() override;

    // Lines 1 .. PriorLineCount of the caller were there before this visit.
    int PriorLineCount = 0;

    // Components (object names in comments).
    QFrame* lowerPanel;          // RzPanel4 with DBGridEh2
    DataGrid* lowerGrid;         // DBGridEh2: the caller's lines
    GridList* lowerLines;
    QFrame* buttonPanel;         // RzPanel5
    QPushButton* keepButton;     // RzBitBtn3 "确定"
    QPushButton* takeBackButton; // RzBitBtn4 "取消"
    QCheckBox* costBox;          // RzCheckBox1 "显示进价"

    // The open picker, or nullptr; its PriorLineCount (0 when none is open).
    static Tsp_jiben_frm1* openPicker();
    static int openPriorLineCount();
    // The product a line dialog is opened for: the current row of the open picker.
    static QVariantMap currentProduct();

    void choose();        // double-click on a product
    void takeBack();      // "取消"
    void showAllProducts();   // Alt+Right: every product, whatever the caller
    // Whether product row `row` is drawn as already on the sales document (blue text).
    bool drawnAsOnDocument(int row) const;

protected:
    void FormCreate() override;   // set-up: the caller's lines in the lower grid
    void FormShow() override;     // the caller's product set
    void rowChosen() override { choose(); }
    void treeClicked(QTreeWidgetItem* item) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    // The products of the caller (empty category: "全部" and the first show) or of a category.
    ProductSet productSet(const QString& categoryKey) const override;

private:
    void setUpCaller();
    void mirrorLines();
    void showCost(bool on);

    Ui::sp_jiben_frm1* ui;
    RowsModel* m_source = nullptr;   // the caller's lines
    ProductPickerHost* m_host = nullptr;
    PickerCallers m_callers;         // the open forms at set-up
};
