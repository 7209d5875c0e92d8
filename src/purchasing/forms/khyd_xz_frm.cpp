/*
 * Extends the reservation's line dialog with a button that opens the sales price history for the
 * loaded product and the document's party.
 */
#include "khyd_xz_frm.h"

#include "core/Rights.h"
#include "core/SlotGuard.h"
#include "framework/ModalRunner.h"
#include "documents/DocumentEntry.h"
#include "sales/forms/lssj_frm.h"

#include <QHBoxLayout>
#include <QPushButton>

Tkhyd_xz_frm::Tkhyd_xz_frm(QWidget* parent) : TOrderLineDialog(OrderKind::Reservation, parent)
{
    auto* extra = new QWidget;
    auto* buttons = new QHBoxLayout(extra);
    buttons->setContentsMargins(0, 0, 0, 0);
    historyButton = new QPushButton(QStringLiteral("历史价格"), extra);
    historyButton->setObjectName(QStringLiteral("RzRapidFireButton1"));
    // Qt makes buttons in a dialog auto-default; without this, Enter could press the history
    // button instead of confirming.
    historyButton->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(historyButton);
    setExtraContent(extra);
    connect(historyButton, &QPushButton::clicked, this, [this] { guarded([&] { showHistory(); }); });
}

void Tkhyd_xz_frm::showHistory()
{
    auto* prices = new Tlssj_frm;
    // Without an entry form the party code is left empty.
    prices->PartyCode = m_entry ? m_entry->partyCode() : QString();
    prices->ProductCode = m_product;
    ModalRunner::run(prices);
}
