/*
 * Fixes the shared repair window to the after-sales kind, adding nothing.
 */
#include "spwx_frm.h"

Tspwx_frm::Tspwx_frm(QWidget* parent) : TRepairWindow(Repairs::RepairKind::AfterSales, parent) {}
