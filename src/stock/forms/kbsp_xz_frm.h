#pragma once
#include "framework/b_xz_frm.h"

// "选择窗口" of the bundle definition: the units of the product chosen in the product picker
// that one bundle takes ("数量：" only). "确定" adds one component row to the open bundle form
// and closes the picker as well: one component per opening of the picker. A count that is no
// number or not above 0 is refused and the dialog stays open.
class Tkbsp_xz_frm : public Tb_xz_frm {
    Q_OBJECT
public:
    explicit Tkbsp_xz_frm(QWidget* parent = nullptr);
    void confirm() override;
};
