/*
 * Fixes the shared order form to purchase orders, supplying the title of its print options and
 * naming gsyd_xg_frm as its modify dialog.
 */
#pragma once
#include "OrderForm.h"

// The purchase order to a supplier "公司预定".
class Tgs_yuding_frm : public TOrderForm {
    Q_OBJECT
public:
    explicit Tgs_yuding_frm(QWidget* parent = nullptr) : TOrderForm(OrderKind::Purchase, parent) {}

protected:
    QString printOptionsTitle() const override { return QStringLiteral("公司预定单打印选项"); }
    const char* modifyDialog() const override { return "gsyd_xg_frm"; }
};
