#pragma once
#include "PartyDialog.h"

namespace Ui { class khcz_caozuo_frm; }

// Adds or modifies one record of its list (EditMode 0 add, 1 modify, with the list's current code).
class Tkhcz_caozuo_frm : public PartyDialog {
    Q_OBJECT
public:
    Tkhcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent = nullptr);
    ~Tkhcz_caozuo_frm() override;

    // The level a member with the typed points would have ("点击查看相应等级").
    void showLevel();

private:
    Ui::khcz_caozuo_frm* ui;
};
