#pragma once
#include "documents/forms/DraftEditor.h"
#include "purchasing/Order.h"

class QDateEdit;
class QPlainTextEdit;

// The one design of the two order forms (purchase order, customer reservation) on the
// entry-form contract: an editor of an OrderDraft (party, dates, number, lines with price,
// discount, quantity and the delivered quantity, order discount, total, prepayment and remark)
// whose "确定" is the base's save with OrderBook::save as the write. Nothing but the order's own
// tables is written. A new order (EditBillNo empty) prints what was stored and stays open for
// the next one with a fresh number; a loaded one closes after its save.
class TOrderForm : public TDraftEditor<OrderDraft> {
    Q_OBJECT
public:
    explicit TOrderForm(OrderKind kind, QWidget* parent = nullptr);

    QString EditBillNo;               // the order to modify; empty for a new one

    // The order's own footer (the base's money footer stays unset: an order settles nothing).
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

    OrderKind orderKind() const { return m_kind; }
    bool isNewOrder() const { return EditBillNo.isEmpty(); }
    void recomputeTotal();            // 预定总额 := lines total x 预定折扣
    void modifyLine();                // "修改": the modify dialog on the current line
    void print();                     // "打印"
    void design();                    // "打印设置"
    // The modify dialog reads and writes the current line through these (grid column names).
    QVariantMap currentLineValues() const;
    void replaceCurrentLine(const QVariantMap& line);

    QList<QAction*> pickerPopupActions() override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void linesChanged() override;
    QString pickerWarehouseRefusal() const override { return {}; }

    OrderDraft& editedDraft() override { return m_draft; }
    const OrderDraft& editedDraft() const override { return m_draft; }
    void syncHeader() override;
    QList<QVariantMap> draftRows() const override;
    bool beforePost() override;   // the prepayment's refusal
    ReportPayload printout(const QString& number) override;
    bool closesAfterSave() const override { return !isNewOrder(); }
    void startNextDraft() override;
    std::function<void(const QString& number)> commitFollowUp() override;

    virtual QString printOptionsTitle() const = 0;
    virtual const char* modifyDialog() const = 0;

private:
    void startNewOrder();
    void loadOrder();
    void saved(const QString& number);
    void hideHeaderControl(const char* control, const char* label);

    OrderKind m_kind;
    OrderDraft m_draft;
};
