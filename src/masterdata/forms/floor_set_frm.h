#pragma once
#include <QDialog>

namespace Ui {
class floor_set_frm;
}

// The conversion unit of special models (setting floor/guige), changeable while no special
// model is recorded.
class Tfloor_set_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tfloor_set_frm(QWidget* parent = nullptr);
    ~Tfloor_set_frm() override;

private:
    void RzBitBtn1Click();
    void RzBitBtn3Click();

    Ui::floor_set_frm* ui;
};
