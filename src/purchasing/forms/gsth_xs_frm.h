#pragma once
#include "masterdata/forms/B_xs_frm.h"
#include "purchasing/SupplierReturnDraft.h"

class QCheckBox;
class QLabel;
class QLineEdit;
namespace Ui { class gsth_xs_frm; }

// "退货单": goods in stock sent back to a supplier. A thin editor of a SupplierReturnDraft: the
// header edits, the scan and the line dialogs change the draft, the grid shows it; "确定" posts
// it through SupplierReturnPosting, prints the return note by the print mode and starts the
// next document with a fresh number.
class Tgsth_xs_frm : public TB_xs_frm {
    Q_OBJECT
public:
    explicit Tgsth_xs_frm(QWidget* parent = nullptr);
    ~Tgsth_xs_frm() override;

    // The line columns of the form, also those of the view.
    static GridColumns lineColumns();

    // Footer controls (object names as in the .ui).
    QLineEdit* zk;
    QLineEdit* yfjine;
    QLineEdit* sfjine;
    QLineEdit* qita;
    QLabel* arrearsLabel;     // RzLabel14 after "此单欠款："
    QCheckBox* discountBox;   // RzCheckBox1 "欠款为优惠"
    QLabel* statusPane1;      // RzStatusPane1, the left status pane

    // The draft with the header as the edits show it; the line dialogs edit it in place.
    SupplierReturnDraft& draft();
    // The line under the grid's cursor as an index of the draft's lines; -1 for none.
    int currentDraftLine() const;
    // After a line dialog changed the draft: grid and totals follow.
    void draftLinesEdited();

    void scan();               // Enter in the scan edit
    void recomputeTotals();    // due from the lines and zk, then the open difference
    void recomputeArrears();
    enum class Editor { Price, Quantity, Discount };
    // 修改单价 / 修改数量 / 修改折扣 on the current line; nothing without lines.
    void modifyLine(Editor editor);
    void popupOpening();
    // The left status pane's click: the serials of the current line's product that the
    // return has not taken (any warehouse), in one message.
    void listSerialsOfLine();

    // DocumentEntry / ProductPickerCaller: lines go through the draft.
    void appendLine(const QVariantMap& line) override;
    void removeLine(int row) override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void confirm() override;
    void warehouseChanged() override;
    void linesChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString pickerWarehouseRefusal() const override { return QStringLiteral("请您先填写仓库信息"); }

private:
    void syncHeader();
    void showLines();
    void resetForNext();
    QString amountRefusal() const;

    Ui::gsth_xs_frm* ui;
    SupplierReturnDraft m_draft;
    bool m_posted = false;     // written; the reset follows, no second post
    bool m_showingLines = false;
};
