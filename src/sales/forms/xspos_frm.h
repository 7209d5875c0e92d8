#pragma once
#include "DraftEntry_frm.h"
#include "SaleFormParts.h"
#include "sales/SaleDraft.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class Tkh_frame_frm;

// "销售单" at the POS: the keyboard till, an editor of a SaleDraft on the entry-form contract.
// Every key acts in the scan field: Enter scans a serial (or, on an empty field, checks out),
// letters A C D P E act on the lines while there are any, F-keys open pickers, the drawer and
// the settings. The checkout is the base's save: the checkout dialog before the post, the post
// under a number drawn inside the transaction, then the receipt instead of the print, and the
// till starts over on every path after the commit.
class Txs_xspos_frm : public TDraftEntry_frm {
    Q_OBJECT
public:
    explicit Txs_xspos_frm(QWidget* parent = nullptr);

    // The strip below the lines (object names of the controls in comments). Of the footer edits
    // only zk (whole-order discount factor, "1") is shown; qita ("0"), yfjine, sfjine,
    // discountBox (RzCheckBox1 "差额为优惠") and arrearsLabel (RzLabel14) are kept hidden.
    QWidget* legend;            // the key legend
    QLabel* statusPanes[5];     // RzStatusPane1 .. 5
    std::optional<SaleFormParts::MemberLine> memberLine;   // pane 5, RzLabel16, RzLabel17
    Tkh_frame_frm* customerFrame;   // kh_frame_frm1

    QString checkoutLine() const { return m_checkoutLine; }

    void scanOrCheckout();   // Enter in the scan field
    void checkout() { confirm(); }   // A, or Enter on an empty scan field
    void clearLines();       // C
    void deleteCurrentLine();   // D
    void changePrice();      // P
    void changeDiscount();   // E
    void toggleSaleMode();   // double click on status pane 2

    // DocumentEntry: the sale mode of new lines.
    std::optional<QString> saleMode() const override { return m_draft.header.saleMode; }

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void partyExtraWritten(const QString& edit, const PartyExtra& extra) override;

    SaleDraft& editedDraft() override { return m_draft; }
    const SaleDraft& editedDraft() const override { return m_draft; }
    bool beforePost() override;   // the checkout dialog
    ReportPayload printout(const QString& number) override;
    void startNextDraft() override;
    std::function<void(const QString& number)> commitFollowUp() override;

private:
    bool scanKey(int key, const QString& text);
    bool partiesChosen();
    void changeLineValue(bool price);
    void receipt(const QString& number);
    void printReceipt(const QString& number, const QString& salesperson);

    SaleDraft m_draft;
    QString m_checkoutLine;   // CheckoutLine
};
