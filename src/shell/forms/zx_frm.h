#pragma once
#include <QDialog>

namespace Ui {
class zx_frm;
}

// Sends a question or remark to the vendor as a web form, and shows the vendor's offer
// picture on the vendor's own installations.
class Tzx_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tzx_frm(QWidget* parent = nullptr);
    ~Tzx_frm() override;

    void FormShow();          // runs once, when the dialog first shows
    void RzBitBtn1Click();    // "发送"
    void btnQQClick();

    bool offerPictureShown() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Ui::zx_frm* ui;
    QString m_qq;
    QString m_company;
    bool m_shown = false;
    bool m_sending = false;
};
