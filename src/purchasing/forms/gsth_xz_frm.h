#pragma once
#include "framework/b_xz_frm.h"
#include "core/Money.h"

class SerialPicker;
class SupplierReturnDraft;
template <class Draft> class DraftHolder;

// "公司退货选择": opened by the product picker for its current product while the return form is
// open. It proposes the product's purchase price and offers the product's units in stock in the
// return's warehouse that the return has not taken; "确定" appends one line with the chosen
// units to the return's draft. There is no stock test.
class Tgsth_xz_frm : public Tb_xz_frm {
    Q_OBJECT
public:
    explicit Tgsth_xz_frm(QWidget* parent = nullptr);

    SerialPicker* serials;

    // Sets the dialog up for a product (the constructor does it for the picker's current one).
    void load(const QString& productCode);

protected:
    void confirm() override;

private:
    DraftHolder<SupplierReturnDraft>* m_form = nullptr;   // the return form
    QString m_product;
    Money m_avgPrice;
};
