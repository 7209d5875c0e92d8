#pragma once
#include "RepairWindow.h"

// The after-sales repair window ("售后维修"): units the shop sold.
class Tspwx_frm : public TRepairWindow {
    Q_OBJECT
public:
    explicit Tspwx_frm(QWidget* parent = nullptr);
};
