#pragma once
#include "framework/b_xg_frm.h"
#include "documents/DraftHolder.h"
#include "purchasing/SupplierReturnDraft.h"

class QFrame;
class SerialPicker;

// "公司退货单修改": changes the price, the quantity with its units, or the discount of the
// return form's current line in place. The form picks the editor with setEditor; on "确定" the
// line and the draft's units change together, on "取消" nothing changes.
class Tgsthxg_frm : public Tb_xg_frm {
    Q_OBJECT
public:
    explicit Tgsthxg_frm(QWidget* parent = nullptr);

    QFrame* serialPanel;   // only for the quantity
    SerialPicker* serials;

    void confirm() override;   // "确定"

protected:
    void editorShown(Editor editor) override;

private:
    DraftHolder<SupplierReturnDraft>* m_form = nullptr;   // the return form
    int m_row = -1;
};
