#pragma once
#include "documents/forms/DraftEditor.h"
#include "purchasing/PurchaseDraft.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TFrame1;
namespace Ui { class jinhuo_xs_frm; }

// "进货单": goods bought from a supplier. A thin editor of a PurchaseDraft: the header edits and
// the line dialogs change the draft, the grid shows it; "确定" posts it through PurchasePosting,
// prints by the print mode and starts the next document with a fresh number.
class Tjinhuo_xs_frm : public TDraftEditor<PurchaseDraft> {
    Q_OBJECT
public:
    explicit Tjinhuo_xs_frm(QWidget* parent = nullptr);
    ~Tjinhuo_xs_frm() override;

    // Footer controls (object names as in the .ui); zk, yfjine, sfjine, qita, arrearsLabel
    // (RzLabel14) and discountBox (RzCheckBox1 "欠款为优惠") are the base's.
    QLabel* prepaidLabel;     // RzLabel21 "预付款："
    QLabel* statusPane1;      // RzStatusPane1
    TFrame1* supplierFrame;   // Frame11

    // Filled from a purchase order before the form is shown: the chosen warehouse (first: it
    // drops the lines), the order's supplier and lines, its prepayment and number. The save
    // then delivers the order's lines and closes the form.
    void prefillFromOrder(const QString& warehouseCode, const QString& warehouseName,
                          const QString& supplierCode, const QString& supplierName,
                          const QList<PurchaseLine>& orderLines, const QString& prepayment,
                          const QString& orderNumber);

    using Editor = Tb_xg_frm::Editor;
    // 修改单价 / 修改数量 / 修改折扣 on the current line; nothing without lines.
    void modifyLine(Editor editor);

protected:
    void FormCreate() override;
    void FormShow() override;
    bool beforePost() override;   // the payment prompt
    void draftPosted(const QString& number) override;
    ReportPayload printout(const QString& number) override;
    bool closesAfterSave() const override;
    void startNextDraft() override;
    PurchaseDraft& editedDraft() override { return m_draft; }
    const PurchaseDraft& editedDraft() const override { return m_draft; }
    void syncHeader() override;
    QString pickerWarehouseRefusal() const override { return QStringLiteral("请您先填写仓库信息"); }

private:

    Ui::jinhuo_xs_frm* ui;
    PurchaseDraft m_draft;
};
