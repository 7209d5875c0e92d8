#pragma once
#include "masterdata/forms/B_xs_frm.h"
#include "purchasing/PurchaseDraft.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TFrame1;
namespace Ui { class jinhuo_xs_frm; }

// "进货单": goods bought from a supplier. A thin editor of a PurchaseDraft: the header edits and
// the line dialogs change the draft, the grid shows it; "确定" posts it through PurchasePosting,
// prints by the print mode and starts the next document with a fresh number.
class Tjinhuo_xs_frm : public TB_xs_frm {
    Q_OBJECT
public:
    explicit Tjinhuo_xs_frm(QWidget* parent = nullptr);
    ~Tjinhuo_xs_frm() override;

    // Footer controls (object names as in the .ui).
    QLineEdit* zk;
    QLineEdit* yfjine;
    QLineEdit* sfjine;
    QLineEdit* qita;
    QLabel* arrearsLabel;     // RzLabel14
    QCheckBox* discountBox;   // RzCheckBox1 "欠款为优惠"
    QLabel* prepaidLabel;     // RzLabel21 "预付款："
    QLabel* statusPane1;      // RzStatusPane1
    TFrame1* supplierFrame;   // Frame11

    // The draft with the header as the edits show it; the line dialogs edit it in place.
    PurchaseDraft& draft();
    // The line under the grid's cursor as an index of the draft's lines; -1 for none.
    int currentDraftLine() const;
    // After a line dialog changed the draft: grid and totals follow.
    void draftLinesEdited();

    // Filled from a purchase order before the form is shown: the chosen warehouse (first: it
    // drops the lines), the order's supplier and lines, its prepayment and number. The save
    // then delivers the order's lines and closes the form.
    void prefillFromOrder(const QString& warehouseCode, const QString& warehouseName,
                          const QString& supplierCode, const QString& supplierName,
                          const QList<PurchaseLine>& orderLines, const QString& prepayment,
                          const QString& orderNumber);

    void recomputeTotals();    // payable from the lines and zk, then the arrears
    void recomputeArrears();
    enum class Editor { Price, Quantity, Discount };
    // 修改单价 / 修改数量 / 修改折扣 on the current line; nothing without lines.
    void modifyLine(Editor editor);
    void popupOpening();

    // DocumentEntry / ProductPickerCaller: lines go through the draft.
    void appendLine(const QVariantMap& line) override;
    void removeLine(int row) override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void confirm() override;
    void warehouseChanged() override;
    void linesChanged() override;
    QString pickerWarehouseRefusal() const override { return QStringLiteral("请您先填写仓库信息"); }

private:
    void syncHeader();
    void showLines();
    void resetForNext();
    bool askPayment();
    QString amountRefusal() const;

    Ui::jinhuo_xs_frm* ui;
    PurchaseDraft m_draft;
    bool m_showingLines = false;
};
