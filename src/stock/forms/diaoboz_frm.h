#pragma once
#include "documents/forms/DraftEditor.h"
#include "stock/TransferDraft.h"

class QLabel;
class QPushButton;

// "调拨单": goods moved from a source warehouse (ck, answering the pickers as ck0) to a target
// warehouse (ck1). A thin editor of a TransferDraft: the header edits, the scan and the line
// dialog change the draft, the grid shows it with the quantity footer; "确定" posts it through
// TransferPosting, prints the transfer by the print mode and starts the next transfer with a
// fresh number (warehouses and own number stay). No money, no party.
class Tdiaoboz_frm : public TDraftEditor<TransferDraft> {
    Q_OBJECT
public:
    explicit Tdiaoboz_frm(QWidget* parent = nullptr);

    // The line columns of the form, also those of the view.
    static GridColumns lineColumns();

    QPushButton* addButton;      // RzBitBtn3 "增加商品"
    QPushButton* deleteButton;   // RzBitBtn4 "删除商品"
    QPushButton* printOptions;   // RzLabel18 "打印选项"
    QAction* modifyAction;       // N4 "修改数量"
    QAction* pickerLayoutAction; // N5 the second "保存布局": the product picker's lower grid

    void scan() override;        // Enter in the scan edit
    void modifyQuantity();       // "修改数量": the line dialog in modify mode on the current line

    // ProductPickerHost: the picker's lower grid offers modify, delete and its own layout save.
    QList<QAction*> pickerPopupActions() override;

protected:
    void FormCreate() override;
    TransferDraft& editedDraft() override { return m_draft; }
    const TransferDraft& editedDraft() const override { return m_draft; }
    void syncHeader() override;
    QString pickerWarehouseRefusal() const override { return QStringLiteral("请您先选择调出仓库"); }
    void ck1Click() override;
    void warehouseChanged() override;

    ReportPayload printout(const QString& number) override;
    void startNextDraft() override;

private:
    TransferDraft m_draft;
};
