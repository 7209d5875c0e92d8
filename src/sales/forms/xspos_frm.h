#pragma once
#include "masterdata/forms/B_xs_frm.h"
#include "masterdata/forms/EntryFooter.h"
#include "sales/SaleDraft.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class Tkh_frame_frm;

// "销售单" at the POS: the keyboard till. Every key acts in the scan field: Enter scans a serial
// (or, on an empty field, checks out), letters A C D P E act on the lines while there are any,
// F-keys open pickers, the drawer and the settings. The checkout posts the draft under a number
// drawn inside the transaction, then prints the receipt and starts over.
class Txs_xspos_frm : public TB_xs_frm, public EntryFooter::Edits {
    Q_OBJECT
public:
    explicit Txs_xspos_frm(QWidget* parent = nullptr);

    // The strip below the lines (object names of the controls in comments). Of the Edits only
    // zk (whole-order discount factor, "1") is shown; qita ("0"), yfjine, sfjine, discountBox
    // (RzCheckBox1 "差额为优惠") and arrearsLabel (RzLabel14) are kept hidden.
    QWidget* legend;            // the key legend
    QLabel* statusPanes[5];     // RzStatusPane1 .. 5
    Tkh_frame_frm* customerFrame;   // kh_frame_frm1

    const SaleDraft& draft() const { return m_draft; }
    QString checkoutLine() const { return m_checkoutLine; }

    void scanOrCheckout();   // Enter in the scan field
    void checkout();         // A, or Enter on an empty scan field
    void clearLines();       // C
    void deleteCurrentLine();   // D
    void changePrice();      // P
    void changeDiscount();   // E
    void toggleSaleMode();   // double click on status pane 2

    // ProductPickerCaller / DocumentEntry through the draft.
    void removeLine(int row) override;
    std::optional<QString> saleMode() const override { return m_draft.header.saleMode; }

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void warehouseChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void partyExtraWritten(const QString& edit, const PartyExtra& extra) override;

private:
    bool scanKey(int key, const QString& text);
    bool partiesChosen();
    void syncHeader();
    void showLines();
    void recomputeTotals();
    void changeLineValue(bool price);
    void printReceipt(const QString& number, const QString& salesperson);
    void resetTill();

    SaleDraft m_draft;
    QString m_checkoutLine;   // CheckoutLine
};
