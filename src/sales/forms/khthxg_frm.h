#pragma once
#include "xiaoshouxg_frm.h"

// "客户退货单修改": price, quantity with its serials, or discount of the customer return's
// current line. The sales modify dialog with the return's candidates and no stock question.
class Tkhthxg_frm : public Txiaoshouxg_frm {
    Q_OBJECT
public:
    explicit Tkhthxg_frm(QWidget* parent = nullptr);

protected:
    QList<SerialPicker::Unit> candidateUnits(const SaleLine& line) override;
    bool quantityAllowed(int, double) override { return true; }
};
