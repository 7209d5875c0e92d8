/*
 * Adapts the sales line dialog to returns: it binds to the return form by name, changes the texts
 * and offers serial units from the return draft.
 */
#include "khth_xz_frm.h"

#include "documents/forms/SerialPicker.h"
#include "sales/ReturnDraft.h"
#include "sales/SaleDraftHolder.h"

#include <QLabel>
#include <QPushButton>

Tkhth_xz_frm::Tkhth_xz_frm(QWidget* parent) : Txs_xz_frm(QStringLiteral("khth_xs_frm"), parent)
{
    setObjectName(QStringLiteral("khth_xz_frm"));
    setWindowTitle(QStringLiteral("客户退货选择"));
    titleLabel->setText(QStringLiteral("-----客户退货选择-----"));
    historyButton->setText(QStringLiteral("历史销售价"));
    // Called from this constructor, so a virtual call made on the way reaches this class's
    // overrides.
    loadPickedProduct();
}

// With no holder, or a draft that is not a ReturnDraft, the list stays empty.
QList<SerialPicker::Unit> Tkhth_xz_frm::candidateUnits(const QString& productCode)
{
    QList<SerialPicker::Unit> units;
    if (auto* draft = holder() ? dynamic_cast<ReturnDraft*>(&holder()->saleDraft()) : nullptr)
        for (const auto& u : draft->candidates(productCode))
            units.append({u.rowId, u.serial});
    return units;
}
