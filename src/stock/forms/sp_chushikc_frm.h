#pragma once
#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QGridLayout;

// "设置期初库存": the opening stock of one product, one quantity edit per warehouse. The
// product list sets ProductCode before showing it. The save goes through OpeningStock; a
// refusal or failure is shown and keeps the dialog open with its entries.
class Tsp_chushikc_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tsp_chushikc_frm(QWidget* parent = nullptr);

    QString ProductCode;   // set by the opener before showing

    QLabel* banner;              // Image1 (data/image/top.jpg)
    QPushButton* okButton;       // "确定"
    QPushButton* cancelButton;   // "取消"

    // The edit of a warehouse (named after its code); null before the first show.
    QLineEdit* editOf(const QString& warehouseCode) const;
    // "确定": true when saved (the dialog is then accepted).
    bool confirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildRows();

    QGridLayout* m_rows;
    bool m_built = false;
};
