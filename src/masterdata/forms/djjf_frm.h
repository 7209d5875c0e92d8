#pragma once
#include <QDialog>

#include <memory>

namespace Ui { class djjf_frm; }
class DataGrid;
class GridList;
class QLineEdit;
class QPushButton;

// Member levels ("积分等级"): a name and a points interval each; intervals never overlap.
class Tdjjf_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tdjjf_frm(QWidget* parent = nullptr);
    ~Tdjjf_frm() override;

    DataGrid* grid;            // DBGridEh1
    GridList* list;
    QLineEdit* nameEdit;       // dj "积分等级："
    QLineEdit* lowerEdit;      // xx "积分下线："
    QLineEdit* upperEdit;      // sx "积分上线："
    QPushButton* addButton;    // RzBitBtn1 "添加"
    QPushButton* closeButton;  // RzBitBtn2 "退出"

    void add();
    void removeCurrent();   // popup "删除": at once, without a question

private:
    std::unique_ptr<Ui::djjf_frm> ui;
};
