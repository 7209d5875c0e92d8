#include "jf_frm.h"
#include "core/forms/FormLook.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "masterdata/PointsRule.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tjf_frm::Tjf_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("jf_frm"));
    setWindowTitle(QStringLiteral("积分"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("会员积分"), this);
    box->setObjectName(QStringLiteral("RzRadioGroup1"));
    auto* bv = new QVBoxLayout(box);
    modeGroup = new QButtonGroup(this);
    const QStringList items{QStringLiteral("按商品"), QStringLiteral("按付款总额"), QStringLiteral("取消积分")};
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items.at(i), box);
        r->setObjectName(QStringLiteral("RzRadioButton%1").arg(i + 1));
        modeGroup->addButton(r, i);
        bv->addWidget(r);
    }
    v->addWidget(box);

    perPointPanel = new QWidget(this);
    perPointPanel->setObjectName(QStringLiteral("RzPanel2"));
    auto* ph = new QHBoxLayout(perPointPanel);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->addWidget(new QLabel(QStringLiteral("消费："), perPointPanel));
    perPointEdit = new QLineEdit(perPointPanel);
    perPointEdit->setObjectName(QStringLiteral("RzEdit1"));
    perPointEdit->setMaximumWidth(90);
    ph->addWidget(perPointEdit);
    ph->addWidget(new QLabel(QStringLiteral("元兑换1个积分"), perPointPanel));
    ph->addStretch();
    v->addWidget(perPointPanel);

    const auto buttons = FormLook::addButtonRow(v, this, {{QStringLiteral("RzBitBtn1"), QStringLiteral("确定")},
                                                         {QStringLiteral("RzBitBtn2"), QStringLiteral("取消")}});
    okButton = buttons[0];
    cancelButton = buttons[1];
    resize(320, 220);

    guarded([&] {
        const PointsRule::DialogState s = PointsRule::storedDialogState();
        modeGroup->button(s.index)->setChecked(true);
        perPointPanel->setVisible(s.panelVisible);
        perPointEdit->setText(s.perPointText);
    });
    connect(modeGroup, &QButtonGroup::idClicked, this, [this](int id) { guarded([&] { modeChosen(id); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tjf_frm::modeChosen(int index)
{
    perPointPanel->setVisible(index == 1);
    if (index == 1)
        perPointEdit->setText(PointsRule::storedPerPointText());
}

void Tjf_frm::confirm()
{
    const QString refusal = PointsRule::save(modeGroup->checkedId(), perPointEdit->text());
    Prompt::show(refusal.isEmpty() ? QStringLiteral("修改成功") : refusal);
}
