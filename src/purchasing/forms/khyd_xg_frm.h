/*
 * Binds the general order line edit dialog to customer reservations.
 */
#pragma once
#include "OrderDialogs.h"

class Tkhyd_xg_frm : public TOrderLineEdit {
    Q_OBJECT
public:
    explicit Tkhyd_xg_frm(QWidget* parent = nullptr) : TOrderLineEdit(OrderKind::Reservation, parent) {}
};
