#pragma once
#include "PartyDialog.h"

namespace Ui { class ywycz_caozuo_frm; }

// Adds or modifies one record of its list (EditMode 0 add, 1 modify, with the list's current code).
class Tywycz_caozuo_frm : public PartyDialog {
    Q_OBJECT
public:
    Tywycz_caozuo_frm(Mode mode, const QString& code, QWidget* parent = nullptr);
    ~Tywycz_caozuo_frm() override;

private:
    Ui::ywycz_caozuo_frm* ui;
};
