#pragma once
#include "documents/forms/DraftEditor.h"
#include "sales/SaleDraft.h"
#include "sales/SaleDraftHolder.h"

// What the sales desk, the customer return and the POS till share on top of TDraftEditor: a form that edits
// a SaleDraft (or a draft derived from it). The scan field's Enter scans, the grid shows the
// sales line columns' rows (SaleFormParts), line dialogs reach the draft as a SaleDraftHolder.
// A descendant names its footer edits (setFooterEdits) and hands over its draft (editedDraft).
class TDraftEntry_frm : public TDraftEditor<SaleDraft>, public SaleDraftHolder {
    Q_OBJECT
public:
    void scan() override;      // Enter in the scan field

    // SaleDraftHolder: the draft with the header as the edits show it.
    SaleDraft& saleDraft() override;
    int currentDraftLine() const override { return TDraftEditor::currentDraftLine(); }
    void draftLinesEdited() override { TDraftEditor::draftLinesEdited(); }
    void draftLineAdded() override { TDraftEditor::draftLineAdded(); }

protected:
    explicit TDraftEntry_frm(QWidget* parent = nullptr);

    // The base's, then the serial word on the scan field and the current salesperson.
    void FormCreate() override;
    void syncHeader() override;
    QList<QVariantMap> draftRows() const override;
};
