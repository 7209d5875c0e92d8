#include "khcz_caozuo_frm.h"
#include "ui_khcz_caozuo_frm.h"
#include "masterdata/CustomerRules.h"
#include "core/SlotGuard.h"

#include <QLineEdit>
#include <QPushButton>

Tkhcz_caozuo_frm::Tkhcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent)
    : PartyDialog(PartyKind::Customer, mode, code, parent), ui(new Ui::khcz_caozuo_frm)
{
    setObjectName(QStringLiteral("khcz_caozuo_frm"));
    auto* page = new QWidget;
    ui->setupUi(page);
    page->setObjectName(QStringLiteral("page"));
    setPageContent(page);
    setWindowTitle(QStringLiteral("客户信息操作"));
    setTitle(QStringLiteral("客户信息"));
    ui->zhengjianlx->setCurrentIndex(-1);
    ui->zhengjianlx->setEditText(QString());
    init();
    connect(ui->djButton, &QPushButton::clicked, this, [this] { guarded([&] { showLevel(); }); });
}

Tkhcz_caozuo_frm::~Tkhcz_caozuo_frm() { delete ui; }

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
