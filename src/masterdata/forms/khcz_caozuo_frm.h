#pragma once
#include "PartyDialog.h"

namespace Ui { class khcz_caozuo_frm; }

// Adds or modifies one customer (mode Add, or Modify with the list's current code).
class Tkhcz_caozuo_frm : public RecordDialog<Ui::khcz_caozuo_frm, PartyDialog> {
    Q_OBJECT
public:
    Tkhcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent = nullptr);

    // The level a member with the typed points would have ("点击查看相应等级").
    void showLevel();
};
