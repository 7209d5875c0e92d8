#pragma once
#include "PartyDialog.h"

namespace Ui { class ywycz_caozuo_frm; }

// Adds or modifies one salesperson (mode Add, or Modify with the list's current code).
class Tywycz_caozuo_frm : public RecordDialog<Ui::ywycz_caozuo_frm, PartyDialog> {
    Q_OBJECT
public:
    Tywycz_caozuo_frm(Mode mode, const QString& code, QWidget* parent = nullptr);
};
