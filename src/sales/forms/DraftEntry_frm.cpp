#include "DraftEntry_frm.h"
#include "SaleFormParts.h"

#include "core/FieldCaptions.h"
#include "core/SlotGuard.h"

#include <QKeyEvent>

TDraftEntry_frm::TDraftEntry_frm(QWidget* parent) : TDraftEditor<SaleDraft>(parent)
{
    // The scan field's Enter is the scan, not a move to the next field.
    scanEdit->installEventFilter(this);
}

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
    SaleFormParts::readHeader(editedDraft().header, *this, {zk, yfjine, sfjine, qita, discountBox});
}

QList<QVariantMap> TDraftEntry_frm::draftRows() const { return SaleFormParts::lineRows(editedDraft()); }

void TDraftEntry_frm::scan()
{
    syncHeader();
    if (editedDraft().scanWithPrompt(scanEdit->text()))
        scanEdit->clear();
    showLines();
    recomputeTotals();
}

bool TDraftEntry_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scanEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([&] { scan(); });
            return true;
        }
    }
    return TB_xs_frm::eventFilter(watched, event);
}
