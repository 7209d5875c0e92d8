#pragma once
#include "PartyDialog.h"

namespace Ui { class gscccz_caozuo_frm; }

// Adds or modifies one company account (mode Add, or Modify with the list's current code).
class Tgscccz_caozuo_frm : public RecordDialog<Ui::gscccz_caozuo_frm, PartyDialog> {
    Q_OBJECT
public:
    Tgscccz_caozuo_frm(Mode mode, const QString& code, QWidget* parent = nullptr);
};
