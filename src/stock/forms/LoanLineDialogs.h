#pragma once
#include "stock/LoanDraft.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class SerialPicker;
template <class Draft> class DraftHolder;

// The loan forms' line dialogs on the shared SerialPicker: the lend's add ("客户借货选择", for the
// product picker's current product) and modify ("客户借货修改"), the give-back's modify (with what
// the customer still has on loan) and the conversion's modify (price, quantity, discount). Each
// finds its form by name and edits the draft's line; the candidates are the draft's. A figure
// that is no number, a quantity not above 0 (the conversion's also above the lend row) is refused
// and the dialog stays open; the stock and loan questions are asked, never refused.
class TLoanLineDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit* priceEdit = nullptr;      // danjia "单价：" (conversion)
    QLineEdit* quantityEdit;             // shuliang "数量："
    QLineEdit* discountEdit = nullptr;   // zhekou "折扣：" (conversion)
    QLabel* loanLeftLabel = nullptr;     // khjhsl: the customer's loan less the other lines (give-back)
    SerialPicker* serials;               // RzEdit5, RzCheckList1, RzCheckBox1 "全选", "<<", RzListBox1
    QPushButton* okButton;               // "确定"
    QPushButton* cancelButton;           // "取消"

    void confirm();

protected:
    // adding: a new line for the picker's product (the lend's add dialog), else the current line.
    TLoanLineDialog(LoanDraft::Kind kind, bool adding, QWidget* parent);

private:
    void load();
    QList<StockLedger::SerialUnit> chosenUnits() const;

    LoanDraft::Kind m_kind;
    bool m_adding;
    DraftHolder<LoanDraft>* m_form = nullptr;
    int m_line = -1;
    QString m_product;
    QList<StockLedger::SerialUnit> m_offered;   // candidates and the line's own units
};

class Tkhjh_xz_frm : public TLoanLineDialog {
    Q_OBJECT
public:
    explicit Tkhjh_xz_frm(QWidget* parent = nullptr) : TLoanLineDialog(LoanDraft::Kind::Lend, true, parent) {}
};
class Tkhjh_xg_frm : public TLoanLineDialog {
    Q_OBJECT
public:
    explicit Tkhjh_xg_frm(QWidget* parent = nullptr) : TLoanLineDialog(LoanDraft::Kind::Lend, false, parent) {}
};
class Tkhhh_xg_frm : public TLoanLineDialog {
    Q_OBJECT
public:
    explicit Tkhhh_xg_frm(QWidget* parent = nullptr) : TLoanLineDialog(LoanDraft::Kind::GiveBack, false, parent) {}
};
class Tkhjh_tjxg_frm : public TLoanLineDialog {
    Q_OBJECT
public:
    explicit Tkhjh_tjxg_frm(QWidget* parent = nullptr) : TLoanLineDialog(LoanDraft::Kind::Conversion, false, parent) {}
};
