#pragma once
#include "PartyDialog.h"

namespace Ui { class ckcz_caozuo_frm; }

// Adds or modifies one record of its list (EditMode 0 add, 1 modify, with the list's current code).
class Tckcz_caozuo_frm : public PartyDialog {
    Q_OBJECT
public:
    Tckcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent = nullptr);
    ~Tckcz_caozuo_frm() override;

private:
    Ui::ckcz_caozuo_frm* ui;
};
