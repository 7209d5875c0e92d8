#include "spzk_frm.h"
#include "RuleList.h"
#include "core/forms/FormLook.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/forms/DataGrid.h"
#include "core/forms/GridList.h"
#include "masterdata/DiscountSchemes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tspzk_frm::Tspzk_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("spzk_frm"));
    setWindowTitle(QStringLiteral("商品折扣类"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    const RuleList rules =
        makeRuleList(this, QStringLiteral("会员等级打折"), DiscountSchemes::columns(), [this] { removeCurrent(); });
    auto* box = rules.box;
    auto* bv = rules.layout;
    grid = rules.grid;
    list = rules.list;

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("打折命名："), box), 0, 0);
    schemeCombo = new QComboBox(box);
    schemeCombo->setObjectName(QStringLiteral("mc"));
    schemeCombo->setEditable(true);
    g->addWidget(schemeCombo, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("会员等级："), box), 1, 0);
    levelCombo = new QComboBox(box);
    levelCombo->setObjectName(QStringLiteral("hydj"));
    g->addWidget(levelCombo, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("打折折扣："), box), 2, 0);
    factorEdit = new QLineEdit(QStringLiteral("1"), box);
    factorEdit->setObjectName(QStringLiteral("dzbl"));
    factorEdit->setToolTip(QStringLiteral("0.9为打九折"));
    g->addWidget(factorEdit, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("0.9为打九折"), box), 2, 2);
    infoLabel = new QLabel(box);
    infoLabel->setObjectName(QStringLiteral("RzLabel4"));
    g->addWidget(infoLabel, 3, 0, 1, 3);
    bv->addLayout(g);
    v->addWidget(box);

    const auto buttons = FormLook::addButtonRow(v, this, {{QStringLiteral("RzBitBtn1"), QStringLiteral("添加")},
                                                         {QStringLiteral("RzBitBtn2"), QStringLiteral("退出")}});
    addButton = buttons[0];
    closeButton = buttons[1];
    resize(560, 480);

    guarded([&] {
        const CrmListing l = DiscountSchemes::listing();
        list->setQuery(l.sql, l.binds, l.keyColumn);
        fillSchemes();
        levelCombo->addItems(DiscountSchemes::levelNames());
        levelCombo->setCurrentIndex(-1);
    });
    connect(levelCombo, &QComboBox::currentIndexChanged, this, [this] { guarded([&] { levelChosen(); }); });
    connect(addButton, &QPushButton::clicked, this, [this] { guarded([&] { add(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tspzk_frm::fillSchemes()
{
    const QString typed = schemeCombo->currentText();
    schemeCombo->clear();
    schemeCombo->addItems(DiscountSchemes::schemeNames());
    schemeCombo->setEditText(typed);
}

void Tspzk_frm::levelChosen()
{
    infoLabel->setText(DiscountSchemes::levelInfo(levelCombo->currentText()));
}

void Tspzk_frm::add()
{
    const QString refusal = DiscountSchemes::add(schemeCombo->currentText(), levelCombo->currentText(), factorEdit->text());
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    list->reload();
    fillSchemes();
}

void Tspzk_frm::removeCurrent()
{
    if (list->isEmpty())
        return;
    DiscountSchemes::remove(list->currentValue(QStringLiteral("id")).toLongLong());
    list->reload();
}
