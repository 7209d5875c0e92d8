/*
 * Declares the purchase order variant of the shared order line dialog.
 */
#pragma once
#include "OrderDialogs.h"

class Tgsyd_xz_frm : public TOrderLineDialog {
    Q_OBJECT
public:
    explicit Tgsyd_xz_frm(QWidget* parent = nullptr);
};
