#pragma once
#include <QDialog>

namespace Ui {
class daili_frm;
}

// Edits the agent text of the main window's status bar (shown from the next start).
class Tdaili_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tdaili_frm(QWidget* parent = nullptr);
    ~Tdaili_frm() override;
    void RzBitBtn1Click();

private:
    Ui::daili_frm* ui;
};
