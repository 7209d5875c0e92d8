/*
 * Declares a page that adds only its entry table to ShellPage.
 */
#pragma once
#include "Main_frm.h"

// "积分配置": the points views.
class Tjf_peizhi_frm : public ShellPage {
    Q_OBJECT
public:
    explicit Tjf_peizhi_frm(QWidget* parent = nullptr);
    static const QList<NavEntry>& entries();
};
