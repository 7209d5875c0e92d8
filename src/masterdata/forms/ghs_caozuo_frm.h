#pragma once
#include "PartyDialog.h"

namespace Ui { class ghs_caozuo_frm; }

// Adds or modifies one record of its list (EditMode 0 add, 1 modify, with the list's current code).
class Tghs_caozuo_frm : public PartyDialog {
    Q_OBJECT
public:
    Tghs_caozuo_frm(Mode mode, const QString& code, QWidget* parent = nullptr);
    ~Tghs_caozuo_frm() override;

private:
    Ui::ghs_caozuo_frm* ui;
};
