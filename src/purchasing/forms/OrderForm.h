#pragma once
#include "masterdata/forms/B_xs_frm.h"
#include "purchasing/Order.h"

class QDateEdit;
class QPlainTextEdit;

// The one design of the two order forms (purchase order, customer reservation) on the
// document-entry base: party, dates, number, lines with price, discount, quantity and the
// delivered quantity, order discount, total, prepayment and remark. Nothing but the order's own
// tables is written. A new order (EditBillNo empty) stays open for the next one after its save;
// a loaded one closes.
class TOrderForm : public TB_xs_frm {
    Q_OBJECT
public:
    explicit TOrderForm(OrderKind kind, QWidget* parent = nullptr);

    QString EditBillNo;               // the order to modify; empty for a new one

    QDateEdit* pickupDate;            // DateTimePicker2 "预定取货日期："
    QLineEdit* zhekou;                // "预定折扣："
    QLineEdit* yfjine;                // "预定总额：", read-only
    QLineEdit* sfjine;                // "预付款："
    QPlainTextEdit* beizhu;           // "备注："
    QPushButton* printOptionsButton;  // RzLabel16 "打印选项"
    QPushButton* printButton;         // RzBitBtn3 "打印"
    QPushButton* designButton;        // RzBitBtn4 "打印设置"
    QPushButton* addLineButton;       // RzBitBtn5 "增加商品"
    QPushButton* deleteLineButton;    // RzBitBtn6 "删除商品"
    QAction* modifyAction;            // N4 "修改"

    OrderKind kind() const { return m_kind; }
    bool isNewOrder() const { return EditBillNo.isEmpty(); }
    // The order as shown (header edits and lines); amounts beyond the money range throw.
    OrderDraft draft() const;
    void recomputeTotal();            // 预定总额 := lines total x 预定折扣
    void modifyLine();                // "修改": the modify dialog on the current line
    void print();                     // "打印"
    void design();                    // "打印设置"
    // The modify dialog writes the current line through this.
    QVariantMap currentLineValues() const;
    void replaceCurrentLine(const QVariantMap& line);

    // DocumentEntry: the dialog's line gets its product fields here.
    void appendLine(const QVariantMap& line) override;
    QList<QAction*> pickerPopupActions() override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void confirm() override;
    void linesChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString pickerWarehouseRefusal() const override { return {}; }

    virtual const char* printKey() const = 0;
    virtual const char* printTemplate() const = 0;
    virtual QString printOptionsTitle() const = 0;
    virtual const char* modifyDialog() const = 0;

private:
    void startNewOrder();
    void loadOrder();
    void hideHeaderControl(const char* control, const char* label);

    OrderKind m_kind;
};
