#pragma once
#include "masterdata/forms/B_xs_frm.h"
#include "sales/SaleDraftHolder.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// What the sales desk and the customer return share on top of TB_xs_frm: a form that edits a
// SaleDraft (or a draft derived from it). The header edits and the footer's money edits are
// read into the draft, the scan field's Enter scans, the lines grid mirrors the draft's lines,
// line dialogs edit the draft in place (SaleDraftHolder) and the totals follow every change.
// A descendant names its footer edits (setFooterEdits) and hands over its draft (editedDraft).
class TDraftEntry_frm : public TB_xs_frm, public SaleDraftHolder {
    Q_OBJECT
public:
    // Footer controls (object names as in the descendant's .ui).
    QLineEdit* zk = nullptr;
    QLineEdit* yfjine = nullptr;
    QLineEdit* sfjine = nullptr;
    QLineEdit* qita = nullptr;
    QLabel* arrearsLabel = nullptr;
    QCheckBox* discountBox = nullptr;

    void scan();               // Enter in the scan field
    void recomputeTotals();    // due from the lines and zk, then the arrears
    void recomputeArrears();

    // SaleDraftHolder: the draft with the header as the edits show it.
    SaleDraft& saleDraft() override;
    int currentDraftLine() const override;
    void draftLinesEdited() override;

    // DocumentEntry / ProductPickerCaller: lines go through the draft.
    void appendLine(const QVariantMap& line) override;
    void removeLine(int row) override;

protected:
    explicit TDraftEntry_frm(QWidget* parent = nullptr);
    void setFooterEdits(QLineEdit* zk, QLineEdit* yfjine, QLineEdit* sfjine, QLineEdit* qita, QLabel* arrears,
                        QCheckBox* discountBox);
    virtual SaleDraft& editedDraft() = 0;
    virtual const SaleDraft& editedDraft() const = 0;

    // The base's, then the serial word on the scan field and the current salesperson.
    void FormCreate() override;
    void warehouseChanged() override;
    void linesChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void syncHeader();
    void showLines();

private:
    bool m_showingLines = false;
};
