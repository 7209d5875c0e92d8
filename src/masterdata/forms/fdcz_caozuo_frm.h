#pragma once
#include "PartyDialog.h"

namespace Ui { class fdcz_caozuo_frm; }

// Adds or modifies one branch (mode Add, or Modify with the list's current code).
class Tfdcz_caozuo_frm : public RecordDialog<Ui::fdcz_caozuo_frm, PartyDialog> {
    Q_OBJECT
public:
    Tfdcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent = nullptr);
};
