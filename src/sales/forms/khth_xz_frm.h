#pragma once
#include "xs_xz_frm.h"

// "客户退货选择": the line dialog of the customer return, opened by the product picker. The sales
// line dialog with the return's candidates (the product's sold units of every warehouse that
// the return has not taken back yet), no stock question and "历史销售价".
class Tkhth_xz_frm : public Txs_xz_frm {
    Q_OBJECT
public:
    explicit Tkhth_xz_frm(QWidget* parent = nullptr);

protected:
    QList<SerialPicker::Unit> candidateUnits(const QString& productCode) override;
    bool quantityAllowed(double) override { return true; }
};
