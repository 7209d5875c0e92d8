#pragma once
#include "xs_mxbz_frm.h"

// "客户退货商品备注": the remark of the customer return's current line.
class Tkhth_mxbz_frm : public Txs_mxbz_frm {
    Q_OBJECT
public:
    explicit Tkhth_mxbz_frm(QWidget* parent = nullptr);
};
