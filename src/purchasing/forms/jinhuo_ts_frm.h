#pragma once
#include "documents/forms/xs_ts_frm.h"

// "进货提示": the purchase's payment prompt before the save (first page) and, on its second page,
// when that prompt is shown (jinhuo_ts_pas / ts). The same two pages as the sale's prompt.
class Tjinhuo_ts_frm : public Txs_ts_frm {
    Q_OBJECT
public:
    explicit Tjinhuo_ts_frm(Page page, QWidget* parent = nullptr);
};
