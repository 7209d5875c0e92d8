#pragma once
#include "PartyDialog.h"

namespace Ui { class ckcz_caozuo_frm; }

// Adds or modifies one warehouse (mode Add, or Modify with the list's current code).
class Tckcz_caozuo_frm : public RecordDialog<Ui::ckcz_caozuo_frm, PartyDialog> {
    Q_OBJECT
public:
    Tckcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent = nullptr);
};
