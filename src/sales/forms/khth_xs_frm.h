#pragma once
#include "DraftEntry_frm.h"
#include "sales/ReturnDraft.h"
#include "xiaoshouxg_frm.h"

class QLabel;
namespace Ui { class khth_xs_frm; }

// "客户退货单": goods come back from a customer. A thin editor of a ReturnDraft: the header
// edits, the scan and the line dialogs change the draft, the lines grid shows it; "确定" posts it
// through ReturnPosting, prints the return note by the print mode and starts the next return.
class Tkhth_xs_frm : public TDraftEntry_frm {
    Q_OBJECT
public:
    explicit Tkhth_xs_frm(QWidget* parent = nullptr);
    ~Tkhth_xs_frm() override;

    // Footer controls are the base's: yfjine is what the shop owes for the goods, sfjine what it
    // refunds, arrearsLabel RzLabel14, discountBox RzCheckBox1 "欠款为优惠".
    QLabel* statusPane1;        // RzStatusPane1
    QLabel* statusPane2;        // RzStatusPane2 "隐藏列"

    // The draft with the header as the edits show it.
    ReturnDraft& draft() override;

    // 修改单价 / 修改数量 / 修改折扣: the modify dialog on the current line; nothing without lines.
    void modifyLine(Txiaoshouxg_frm::Editor editor);
    void editRemark();          // 修改备注

    // DocumentEntry: returns have no sale mode.
    std::optional<QString> saleMode() const override { return std::nullopt; }

protected:
    void FormActivate() override;
    ReportPayload printout(const QString& number) override;
    void startNextDraft() override;
    SaleDraft& editedDraft() override { return m_draft; }
    const SaleDraft& editedDraft() const override { return m_draft; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:

    Ui::khth_xs_frm* ui;
    ReturnDraft m_draft;
};
