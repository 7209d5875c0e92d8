#pragma once
#include "masterdata/ProductService.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "商品提交": the detail product of a first ordinary split, prefilled from the product being
// split with the seven prices divided by DetailsPerUnit and no barcode. "确定" checks the
// required fields and the numbers (ProductSplit::detailRefusal) and hands the texts to the split
// form that opened it (onConfirmed), which stores the product only with the split.
class Tcfsp_tj_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tcfsp_tj_frm(QWidget* parent = nullptr);

    QTabWidget* pages;              // RzPageControl1: "主要信息", "其它信息"
    QPushButton* categoryButton;    // SpeedButton3
    QPushButton* okButton;          // RzBitBtn1 "确定"
    QPushButton* cancelButton;      // RzBitBtn2 "取消"

    double DetailsPerUnit = 1;      // divisor of the prefilled prices
    // Fills the fields from the product (prices divided by DetailsPerUnit).
    void fillFrom(const QString& productCode);
    // The field of a column (edit or combo's line edit); nullptr for an unknown column.
    QLineEdit* field(const QString& column) const;
    QComboBox* combo(const QString& column) const;
    ProductService::Texts texts() const;
    void chooseCategory();
    // "确定": true when handed over (the dialog is then accepted).
    bool confirm();
    // Takes the checked texts on "确定"; set by the form that opens the dialog.
    std::function<void(const ProductService::Texts&)> onConfirmed;

private:
    QMap<QString, QLineEdit*> m_edits;
    QMap<QString, QComboBox*> m_combos;
    QString m_categoryKey;
};
