#pragma once
#include "OrderForm.h"

// The customer reservation "客户预定"; it needs a chosen customer, whose class sets the prices.
class Tkh_yuding_frm : public TOrderForm {
    Q_OBJECT
public:
    explicit Tkh_yuding_frm(QWidget* parent = nullptr) : TOrderForm(OrderKind::Reservation, parent) {}

protected:
    QString printOptionsTitle() const override { return QStringLiteral("客户预定单打印选项"); }
    const char* modifyDialog() const override { return "khyd_xg_frm"; }
};
