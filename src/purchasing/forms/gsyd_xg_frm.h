/*
 * Binds the shared order line editor to purchase orders and adds no behaviour.
 */
#pragma once
#include "OrderDialogs.h"

class Tgsyd_xg_frm : public TOrderLineEdit {
    Q_OBJECT
public:
    explicit Tgsyd_xg_frm(QWidget* parent = nullptr) : TOrderLineEdit(OrderKind::Purchase, parent) {}
};
