#pragma once
#include "documents/forms/DraftEditor.h"
#include "purchasing/SupplierReturnDraft.h"

class QCheckBox;
class QLabel;
class QLineEdit;
namespace Ui { class gsth_xs_frm; }

// "退货单": goods in stock sent back to a supplier. A thin editor of a SupplierReturnDraft: the
// header edits, the scan and the line dialogs change the draft, the grid shows it; "确定" posts
// it through SupplierReturnPosting, prints the return note by the print mode and starts the
// next document with a fresh number.
class Tgsth_xs_frm : public TDraftEditor<SupplierReturnDraft> {
    Q_OBJECT
public:
    explicit Tgsth_xs_frm(QWidget* parent = nullptr);
    ~Tgsth_xs_frm() override;

    // The line columns of the form, also those of the view.
    static GridColumns lineColumns();

    // Footer controls (object names as in the .ui) are the base's: zk, yfjine, sfjine, qita,
    // arrearsLabel (RzLabel14 after "此单欠款：") and discountBox (RzCheckBox1 "欠款为优惠").
    QLabel* statusPane1;      // RzStatusPane1, the left status pane


    void scan() override;      // Enter in the scan edit
    using Editor = Tb_xg_frm::Editor;
    // 修改单价 / 修改数量 / 修改折扣 on the current line; nothing without lines.
    void modifyLine(Editor editor);
    // The left status pane's click: the serials of the current line's product that the
    // return has not taken (any warehouse), in one message.
    void listSerialsOfLine();

protected:
    void FormCreate() override;
    SupplierReturnDraft& editedDraft() override { return m_draft; }
    const SupplierReturnDraft& editedDraft() const override { return m_draft; }
    void syncHeader() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString pickerWarehouseRefusal() const override { return QStringLiteral("请您先填写仓库信息"); }

    ReportPayload printout(const QString& number) override;
    void startNextDraft() override;

private:

    Ui::gsth_xs_frm* ui;
    SupplierReturnDraft m_draft;
};
