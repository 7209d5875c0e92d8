/*
 * Declares a page that adds only its own entry table to ShellPage.
 */
#pragma once
#include "Main_frm.h"

// "基本信息": the master-data lists.
class Tdt_jiben_frm : public ShellPage {
    Q_OBJECT
public:
    explicit Tdt_jiben_frm(QWidget* parent = nullptr);
    static const QList<NavEntry>& entries();
};
