#pragma once
#include <QDialog>

#include <memory>

namespace Ui { class jf_ck_frm; }
class DataGrid;
class GridList;
class QLabel;
class QLineEdit;
class QPushButton;

// The points history ("积分查看"): the ledger with the customers' and salespeople's names,
// for the customer list's current customer when that list is open, otherwise for everyone.
class Tjf_ck_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tjf_ck_frm(QWidget* parent = nullptr);
    ~Tjf_ck_frm() override;

    QLabel* captionLabel;        // RzLabel1 "全部" or "客户：… 积分是…"
    QLineEdit* searchEdit;       // RzEdit1
    QPushButton* searchButton;   // RzBitBtn1 "查找"
    QPushButton* showAllButton;  // RzBitBtn2 "全部"
    QPushButton* pointsButton;   // RzBitBtn3 "增减积分"
    QPushButton* customerButton; // RzBitBtn4 "客户信息"
    DataGrid* grid;              // DBGridEh1
    GridList* list;

    // Reads the customer list's current customer again (on show and after a points document).
    void showStep();
    void search();
    void openDocument();
    void customerInfo();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::jf_ck_frm> ui;
    bool m_layoutDone = false;
};
