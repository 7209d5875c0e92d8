/*
 * Shows in the customer dialog the level that the typed points would give, without storing
 * anything.
 */
#include "khcz_caozuo_frm.h"
#include "ui_khcz_caozuo_frm.h"

#include "core/SlotGuard.h"
#include "core/TypedNumber.h"
#include "masterdata/CustomerRules.h"

Tkhcz_caozuo_frm::Tkhcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
    : RecordDialog(PartyKind::Customer, mode, code, parent)
{
    connect(ui->djButton, &QPushButton::clicked, this, [this] { guarded([&] { showLevel(); }); });
}

void Tkhcz_caozuo_frm::showLevel()
{
    const QString card = ui->zbianhao->text();
    if (!CustomerRules::isMember(card)) {
        ui->djButton->setText(QStringLiteral("不是会员"));
        return;
    }
    const QString points = ui->jifen->text();
    // Blank points count as 0, so a member without points still has a level looked up.
    const double held = points.trimmed().isEmpty() ? 0 : TypedNumber::number(points);
    const QString level = CustomerRules::levelFor(held, CustomerRules::loadLevels());
    // With no matching level the button keeps its previous text.
    if (!level.isEmpty())
        ui->djButton->setText(level);
}
