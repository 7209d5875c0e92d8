#pragma once
#include <QDialog>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "库存盘点": counts the current row of the open stock view. Shows the product, warehouse and
// book quantity, takes the counted quantity and the date, and records the count through
// Stocktake (the kcpd row and the stock row in one transaction).
class Tkcpandian_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tkcpandian_frm(QWidget* parent = nullptr);

    QLabel* productName;       // after "商品名称："
    QLabel* warehouseName;     // after "仓库名称："
    QLabel* bookQuantity;      // after "库存："
    QLineEdit* countedEdit;    // "实际库存：" (prefilled with the book quantity)
    QDateTimeEdit* dateEdit;   // "盘点日期：" (now when opened)
    QPushButton* okButton;     // "确定"
    QPushButton* cancelButton; // "取消"

    // The stock row to count. On show it is read from the open stock view ("kc_frm", through
    // StockRowSource); without a view it is the row set here.
    void setStockRow(const QString& productCode, const QString& warehouseCode, double quantity);
    QString productCode() const { return m_product; }
    QString warehouseCode() const { return m_warehouse; }

    // "确定": true when the count was recorded (the dialog is then accepted). Not a number:
    // nothing happens. A failure is shown and the dialog stays open.
    bool confirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readStockView();

    QString m_product;
    QString m_warehouse;
    bool m_shown = false;
};
