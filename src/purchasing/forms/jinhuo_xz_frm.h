#pragma once
#include "framework/b_xz_frm.h"

class QLabel;
class SerialMemoEdit;
class PurchaseDraft;
template <class Draft> class DraftHolder;

// "进货选择：": the purchase line dialog, opened by the product picker for its current product.
// Price (the product's purchase price), discount, quantity and the serials of one new line; on
// "确定" the line and its serials join the purchase form's draft.
class Tjinhuo_xz_frm : public Tb_xz_frm {
    Q_OBJECT
public:
    explicit Tjinhuo_xz_frm(QWidget* parent = nullptr);

    QLabel* serialLabel;          // label of the memo: the serial word
    SerialMemoEdit* memo;         // RzMemo1
    QPushButton* historyButton;   // "历史价格"

    // Sets the dialog up for a product (the constructor does it for the picker's current one).
    void load(const QString& productCode);
    void showHistory();

protected:
    void confirm() override;

private:
    DraftHolder<PurchaseDraft>* m_form = nullptr;   // the purchase form
    QString m_product;
};
