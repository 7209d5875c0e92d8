#include "khcz_caozuo_frm.h"
#include "ui_khcz_caozuo_frm.h"

#include "core/SlotGuard.h"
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
    const QString level = CustomerRules::levelFor(ui->jifen->text().toDouble(), CustomerRules::loadLevels());
    if (!level.isEmpty())
        ui->djButton->setText(level);
}
