#pragma once
#include "ProductDialog.h"

namespace Ui { class spcz_caozuo_frm; }

// Adds a product, changes one, or adds a copy of one (the list's 添加, 修改, 复制).
class Tspcz_caozuo_frm : public RecordDialog<Ui::spcz_caozuo_frm, ProductDialog> {
    Q_OBJECT
public:
    Tspcz_caozuo_frm(Mode mode, const QString& code, bool copy = false, QWidget* parent = nullptr);
};
