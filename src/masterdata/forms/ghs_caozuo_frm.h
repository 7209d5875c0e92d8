#pragma once
#include "PartyDialog.h"

namespace Ui { class ghs_caozuo_frm; }

// Adds or modifies one supplier (mode Add, or Modify with the list's current code).
class Tghs_caozuo_frm : public RecordDialog<Ui::ghs_caozuo_frm, PartyDialog> {
    Q_OBJECT
public:
    Tghs_caozuo_frm(Mode mode, const QString& code, QWidget* parent = nullptr);
};
