#pragma once
#include "framework/B_ck_frm.h"

class QPushButton;

// "客户借货汇总": the quantity on loan per customer and product, every balance row (zeros and
// negatives too). "去除为零商品" deletes the rows at exactly 0 and re-reads; "关闭" closes.
class Tkhhh_jl_frm : public TB_ck_frm {
    Q_OBJECT
public:
    explicit Tkhhh_jl_frm(QWidget* parent = nullptr);

    QPushButton* purgeButton;   // "去除为零商品"
    QPushButton* closeButton;   // "关闭"

protected:
    void FormShow() override;   // its designed size, centred
};
