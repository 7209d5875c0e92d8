/*
 * Adapts the sales modify dialog to returns, taking the serial units from the return draft instead
 * of warehouse stock.
 */
#include "khthxg_frm.h"

#include "sales/ReturnDraft.h"
#include "sales/SaleDraftHolder.h"

Tkhthxg_frm::Tkhthxg_frm(QWidget* parent) : Txiaoshouxg_frm(QStringLiteral("khth_xs_frm"), parent)
{
    setObjectName(QStringLiteral("khthxg_frm"));
    setWindowTitle(QStringLiteral("客户退货单修改"));
    setBanner(QStringLiteral("-----客户退货单修改-----"));
}

// The cast is needed because the holder exposes only a SaleDraft; if it fails, or there is no
// holder, no units are offered.
QList<SerialPicker::Unit> Tkhthxg_frm::candidateUnits(const SaleLine& line)
{
    QList<SerialPicker::Unit> units;
    if (auto* draft = holder() ? dynamic_cast<ReturnDraft*>(&holder()->saleDraft()) : nullptr)
        for (const auto& u : draft->candidates(line.productCode))
            units.append({u.rowId, u.serial});
    return units;
}
