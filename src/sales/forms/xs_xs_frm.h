#pragma once
#include "DraftEntry_frm.h"
#include "SaleFormParts.h"
#include "sales/SaleDraft.h"
#include "xiaoshouxg_frm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class Tkh_frame_frm;
namespace Ui { class xs_xs_frm; }

// "销售单": the sales desk. A thin editor of a SaleDraft: the header edits, the scan and the
// line dialogs change the draft, the lines grid shows it; "确定" posts it through SalePosting,
// prints the delivery note by the print mode and starts the next document with a fresh number.
class Txs_xs_frm : public TDraftEntry_frm {
    Q_OBJECT
public:
    explicit Txs_xs_frm(QWidget* parent = nullptr);
    ~Txs_xs_frm() override;

    // Footer controls (object names as in the .ui); zk, yfjine, sfjine, qita, arrearsLabel
    // (RzLabel13) and discountBox (RzCheckBox1 "差额为优惠") are the base's.
    QLabel* saleModeLabel;    // RzLabel20
    QLabel* prepaidLabel;     // RzLabel23
    QLabel* statusPane1;      // RzStatusPane1
    QLabel* statusPane2;      // RzStatusPane2: the sale mode
    QLabel* statusPane3;      // RzStatusPane3 "隐藏列": a double-click hides the grid's selected column
    QLabel* statusPane5;      // RzStatusPane5: the member text
    std::optional<SaleFormParts::MemberLine> memberLine;   // pane 5, RzLabel16, RzLabel17
    Tkh_frame_frm* customerFrame;   // kh_frame_frm1

    // The customer order conversion, before the form is shown: the chosen warehouse, the order's
    // customer and lines, the order's prepayment for "预付款：" and the order number. A save then
    // delivers the order's lines and closes the form.
    void prefillFromOrder(const QString& warehouseCode, const QString& warehouseName,
                          const QString& customerCode, const QString& customerName,
                          const QList<SaleLine>& orderLines, const QString& prepayment,
                          const QString& orderNumber);

    void toggleSaleMode();     // RzLabel20 / RzStatusPane2
    void printDraft();         // "打印草稿"
    // 修改单价 / 修改数量 / 修改折扣: the modify dialog on the current line; nothing without lines.
    void modifyLine(Txiaoshouxg_frm::Editor editor);

    // SaleDraftHolder: the member level for the line dialog's discount.
    QString memberLevel() const override;

    // DocumentEntry: the sale mode of new lines.
    std::optional<QString> saleMode() const override { return m_draft.header.saleMode; }

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    bool beforePost() override;   // the payment prompt
    ReportPayload printout(const QString& number) override;
    bool closesAfterSave() const override;
    void startNextDraft() override;
    SaleDraft& editedDraft() override { return m_draft; }
    const SaleDraft& editedDraft() const override { return m_draft; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void partyExtraWritten(const QString& edit, const PartyExtra& extra) override;

private:

    Ui::xs_xs_frm* ui;
    QAction* m_saleModeAction = nullptr;   // N5 "单据类型"
    SaleDraft m_draft;
};
