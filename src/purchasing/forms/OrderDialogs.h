#pragma once
#include "framework/b_xz_frm.h"
#include "purchasing/Order.h"

#include <QDialog>

class DocumentEntry;
class TOrderForm;

// The line dialog of an order form, opened by the product picker for its current product: the
// purchase price or the customer tier's price; "确定" appends one line with nothing delivered.
class TOrderLineDialog : public Tb_xz_frm {
    Q_OBJECT
public:
    explicit TOrderLineDialog(OrderKind kind, QWidget* parent = nullptr);

    // Sets the dialog up for a product (the constructor does it for the picker's current one).
    void load(const QString& productCode);
    QString productCode() const { return m_product; }

protected:
    void confirm() override;

    OrderKind m_kind;
    DocumentEntry* m_entry = nullptr;
    QString m_product;
};

// The modify dialog of an order line: price, quantity, discount and the delivered quantity
// by hand; a text that is not a number counts as 0.
class TOrderLineEdit : public QDialog {
    Q_OBJECT
public:
    explicit TOrderLineEdit(OrderKind kind, QWidget* parent = nullptr);

    QLineEdit* danjia;     // "进价："
    QLineEdit* shuliang;   // "数量："
    QLineEdit* zhekou;     // "折扣："
    QLineEdit* sdsl;       // "实际到货数量："
    QPushButton* okButton;       // "确定"
    QPushButton* cancelButton;   // "取消"

    void confirm();

private:
    TOrderForm* m_form = nullptr;
};
