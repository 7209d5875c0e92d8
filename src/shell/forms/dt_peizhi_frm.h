#pragma once
#include "Main_frm.h"

class ClickLabel;

// "系统设置": administration, and the data clearings of the main window.
class Tdt_peizhi_frm : public ShellPage {
    Q_OBJECT
public:
    explicit Tdt_peizhi_frm(QWidget* parent = nullptr);
    static const QList<NavEntry>& entries();
    // The transparent spot of the hidden clearing.
    ClickLabel* hotSpot() const { return m_hotSpot; }

private:
    ClickLabel* m_hotSpot = nullptr;
};
