#pragma once
#include "LoanForms.h"
#include "documents/forms/DraftEditor.h"
#include "stock/LoanDraft.h"

class QPushButton;

// The three loan documents' entry forms: thin editors of a LoanDraft on the document-entry base.
// "确定" is the base's (refusals, the post through LoanPosting, "保存失败：" with the reason and
// the draft kept, the print by the kind's print mode from the stored document). The give-back and
// the conversion work on lend rows the loan list hands over, close after their save and have the
// open list re-read (its row kept).
class TLoanEntryForm : public TDraftEditor<LoanDraft>, public LoanHandOverTarget {
    Q_OBJECT
public:
    QPushButton* addButton = nullptr;      // RzBitBtn3 "增加商品" (lend only)
    QPushButton* deleteButton = nullptr;   // RzBitBtn4 "删除商品" (lend, give-back)
    QPushButton* printOptions = nullptr;   // RzLabel18 "打印选项" (lend, give-back)
    QAction* modifyAction = nullptr;       // N4 "修改数量" / "修改"
    QAction* pickerLayoutAction = nullptr; // N5 the product picker's lower grid layout (lend)

    LoanDraft::Kind loanKind() const { return m_draft.kind(); }
    // The line dialog on the current line ("修改数量", the conversion's "修改").
    void modifyLine();
    void takeHandOver(const LoanQueries::HandOver& handOver) override;

    QList<QAction*> pickerPopupActions() override;

protected:
    TLoanEntryForm(LoanDraft::Kind kind, QWidget* parent);
    void FormCreate() override;
    LoanDraft& editedDraft() override { return m_draft; }
    const LoanDraft& editedDraft() const override { return m_draft; }
    void syncHeader() override;
    QList<QVariantMap> draftRows() const override;
    void add() override;
    void ckClick() override;
    void draftPosted(const QString& number) override;
    bool closesAfterSave() const override { return m_draft.kind() != LoanDraft::Kind::Lend; }
    ReportPayload printout(const QString& number) override;
    void startNextDraft() override;
    bool keepsRemarkForNext() const override;
    QString pickerWarehouseRefusal() const override { return QStringLiteral("请先填写仓库信息"); }

private:
    LoanDraft m_draft;
    bool m_handedOver = false;
};

// "客户借货": goods out of the lend warehouse to a customer; stays open for the next lend.
class Tkhjh_xs_frm : public TLoanEntryForm {
    Q_OBJECT
public:
    explicit Tkhjh_xs_frm(QWidget* parent = nullptr) : TLoanEntryForm(LoanDraft::Kind::Lend, parent) {}
};

// "客户还货": lent goods back into stock; no lines of its own beyond those handed over.
class Tkhhh_xs_frm : public TLoanEntryForm {
    Q_OBJECT
public:
    explicit Tkhhh_xs_frm(QWidget* parent = nullptr) : TLoanEntryForm(LoanDraft::Kind::GiveBack, parent) {}
};

// "借货转销售": lent goods become a sale paid in full at the customer's tier prices.
class Tkhjh_xstj_frm : public TLoanEntryForm {
    Q_OBJECT
public:
    explicit Tkhjh_xstj_frm(QWidget* parent = nullptr) : TLoanEntryForm(LoanDraft::Kind::Conversion, parent) {}
};
