#pragma once
#include "framework/B_ck_frm.h"

// "盘点明细": the recorded stocktakes over a period (both end days included), with the gain or
// loss and its value at the cost of the count.
class Tkcpd_frm : public TB_ck_frm {
    Q_OBJECT
public:
    explicit Tkcpd_frm(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    void query() override;
};
