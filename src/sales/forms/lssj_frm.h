#pragma once
#include <QDialog>
#include <QString>

class QPushButton;
class QTableWidget;
namespace Ui { class lssj_frm; }

// The historic sale prices of a product, read-only: the distinct prices the current customer
// (or every customer) paid on stored sales. The product is the product picker's current one.
class Tlssj_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tlssj_frm(QWidget* parent = nullptr);
    ~Tlssj_frm() override;

    QString PartyCode;     // the customer; empty shows every customer
    QString ProductCode;   // set from the product picker on creation

    QTableWidget* grid;            // DBGridEh1: 客户名称, 历史售价
    QPushButton* currentButton;    // "当前客户"
    QPushButton* allButton;        // "所有客户"

    void showCurrentCustomer();
    void showAllCustomers();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill(const QString& customerCode);
    Ui::lssj_frm* ui;
};
