#pragma once
#include "masterdata/forms/B_xs_frm.h"
#include "sales/ReturnDraft.h"
#include "sales/SaleDraftHolder.h"
#include "xiaoshouxg_frm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
namespace Ui { class khth_xs_frm; }

// "客户退货单": goods come back from a customer. A thin editor of a ReturnDraft: the header
// edits, the scan and the line dialogs change the draft, the lines grid shows it; "确定" posts it
// through ReturnPosting, prints the return note by the print mode and starts the next return.
class Tkhth_xs_frm : public TB_xs_frm, public SaleDraftHolder {
    Q_OBJECT
public:
    explicit Tkhth_xs_frm(QWidget* parent = nullptr);
    ~Tkhth_xs_frm() override;

    // Footer controls (object names as in the .ui).
    QLineEdit* zk;
    QLineEdit* yfjine;          // what the shop owes for the goods
    QLineEdit* sfjine;          // what the shop refunds
    QLineEdit* qita;
    QLabel* arrearsLabel;       // RzLabel14
    QCheckBox* discountBox;     // RzCheckBox1 "欠款为优惠"
    QLabel* statusPane1;        // RzStatusPane1
    QLabel* statusPane2;        // RzStatusPane2 "隐藏列"

    // The draft with the header as the edits show it.
    ReturnDraft& draft();

    void scan();                // Enter in the scan field
    void popupOpening();        // while the product picker is open, 添加 and 保存布局 are hidden
    void recomputeTotals();     // due from the lines and zk, then the arrears
    void recomputeArrears();
    // 修改单价 / 修改数量 / 修改折扣: the modify dialog on the current line; nothing without lines.
    void modifyLine(Txiaoshouxg_frm::Editor editor);
    void editRemark();          // 修改备注

    // SaleDraftHolder: the line dialogs edit the draft in place.
    SaleDraft& saleDraft() override { return draft(); }
    int currentDraftLine() const override;
    void draftLinesEdited() override;

    // DocumentEntry / ProductPickerCaller: lines go through the draft.
    std::optional<QString> saleMode() const override { return std::nullopt; }
    void appendLine(const QVariantMap& line) override;
    void removeLine(int row) override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void confirm() override;
    void warehouseChanged() override;
    void linesChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncHeader();
    void showLines();
    void resetForNext();

    Ui::khth_xs_frm* ui;
    ReturnDraft m_draft;
    bool m_showingLines = false;
};
