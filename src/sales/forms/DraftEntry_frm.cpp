/*
 * Keeps a SaleDraft in step with the entry form around it. The edits are the source of the header:
 * syncHeader copies them into the draft before a scan or before a line dialog receives the draft,
 * so neither works with an outdated customer or warehouse.
 */
#include "DraftEntry_frm.h"
#include "SaleFormParts.h"

#include "core/FieldCaptions.h"
#include "core/SlotGuard.h"

#include <QKeyEvent>

TDraftEntry_frm::TDraftEntry_frm(QWidget* parent) : TDraftEditor<SaleDraft>(parent) {}

void TDraftEntry_frm::FormCreate()
{
    TB_xs_frm::FormCreate();
    setCaptionOf(QStringLiteral("tiaoxingma"), FieldCaptions::serialWord() + QStringLiteral("："));
    presetCurrentSalesperson();
}

SaleDraft& TDraftEntry_frm::saleDraft()
{
    syncHeader();
    return editedDraft();
}

void TDraftEntry_frm::syncHeader()
{
    SaleFormParts::readHeader(editedDraft().header, *this, footerEdits());
}

QList<QVariantMap> TDraftEntry_frm::draftRows() const { return SaleFormParts::lineRows(editedDraft()); }

void TDraftEntry_frm::scan()
{
    syncHeader();
    // The scan text is cleared only on success, so a failed code stays in the field; lines and
    // totals are refreshed in both cases.
    if (editedDraft().scanWithPrompt(scanEdit->text()))
        scanEdit->clear();
    showLines();
    recomputeTotals();
}
