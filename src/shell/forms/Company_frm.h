#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class Company_frm;
}

// The shop's own name and contact (table company). Asked at the first start when the shop has
// no name, and offered from the menu "公司信息".
class TCompany_frm : public QDialog {
    Q_OBJECT
public:
    explicit TCompany_frm(QWidget* parent = nullptr);
    ~TCompany_frm() override;

private slots:
    void btnOKClick();

private:
    std::unique_ptr<Ui::Company_frm> m_ui;
};
