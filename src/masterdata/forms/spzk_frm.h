#pragma once
#include <QDialog>

#include <memory>

namespace Ui { class spzk_frm; }
class DataGrid;
class GridList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Discount schemes ("商品折扣类"): the factor a member of a level gets on the products of a
// scheme; one row per scheme name and level.
class Tspzk_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tspzk_frm(QWidget* parent = nullptr);
    ~Tspzk_frm() override;

    DataGrid* grid;            // DBGridEh1
    GridList* list;
    QComboBox* schemeCombo;    // mc "打折命名："
    QComboBox* levelCombo;     // hydj "会员等级："
    QLineEdit* factorEdit;     // dzbl "打折折扣："
    QLabel* infoLabel;         // RzLabel4
    QPushButton* addButton;    // RzBitBtn1 "添加"
    QPushButton* closeButton;  // RzBitBtn2 "退出"

    void add();
    void removeCurrent();   // popup "删除": at once
    void levelChosen();

private:
    void fillSchemes();

    std::unique_ptr<Ui::spzk_frm> ui;
};
