#pragma once
#include <QDialog>

#include <memory>

namespace Ui { class jf_frm; }
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QWidget;

// The points rule ("积分"): by product, by total paid (with dh, currency units per point) or
// no points. "确定" stores the rule and stays open.
class Tjf_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tjf_frm(QWidget* parent = nullptr);
    ~Tjf_frm() override;

    QButtonGroup* modeGroup;   // RzRadioGroup1 "会员积分": 0 按商品, 1 按付款总额, 2 取消积分
    QWidget* perPointPanel;    // RzPanel2
    QLineEdit* perPointEdit;   // RzEdit1 (dh)
    QPushButton* okButton;     // RzBitBtn1 "确定"
    QPushButton* cancelButton; // RzBitBtn2 "取消"

    void confirm();

private:
    void modeChosen(int index);

    std::unique_ptr<Ui::jf_frm> ui;
};
