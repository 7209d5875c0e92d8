#pragma once
#include <QDialog>
#include <QString>

class QPushButton;
class QTableWidget;

// "历史进价": the distinct prices paid for the product picker's current product on stored
// purchases, for the current supplier or every supplier. Read-only.
class Tlsjj_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tlsjj_frm(QWidget* parent = nullptr);

    QString PartyCode;     // the supplier; empty lists every supplier
    QString ProductCode;   // the picker's current product on creation

    QTableWidget* grid;            // DBGridEh1: 供货商, 历史进价
    QPushButton* allButton;        // "所有供货商"
    QPushButton* currentButton;    // "当前供货商"

    void LoadSupplierPrices();     // by PartyCode
    void showAllSuppliers();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill(const QString& supplierCode);
};
