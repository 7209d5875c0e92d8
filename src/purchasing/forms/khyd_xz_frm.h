/*
 * Declares the reservation's add-line dialog with its price history button.
 */
#pragma once
#include "OrderDialogs.h"

class Tkhyd_xz_frm : public TOrderLineDialog {
    Q_OBJECT
public:
    explicit Tkhyd_xz_frm(QWidget* parent = nullptr);

    QPushButton* historyButton;   // RzRapidFireButton1 "历史价格"
    void showHistory();
};
