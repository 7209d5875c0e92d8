#include "djjf_frm.h"
#include "RuleList.h"
#include "core/forms/FormLook.h"

#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/forms/DataGrid.h"
#include "core/forms/GridList.h"
#include "masterdata/MemberLevels.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tdjjf_frm::Tdjjf_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("djjf_frm"));
    setWindowTitle(QStringLiteral("积分等级"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* v = new QVBoxLayout(this);
    const RuleList rules = makeRuleList(this, QStringLiteral("等级积分"), MemberLevels::columns(), [this] { removeCurrent(); });
    auto* box = rules.box;
    auto* bv = rules.layout;
    grid = rules.grid;
    list = rules.list;

    auto* g = new QGridLayout;
    const auto edit = [&](int row, const QString& label, const char* name) {
        g->addWidget(new QLabel(label, box), row, 0);
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        g->addWidget(e, row, 1);
        return e;
    };
    nameEdit = edit(0, QStringLiteral("积分等级："), "dj");
    lowerEdit = edit(1, QStringLiteral("积分下线："), "xx");
    upperEdit = edit(2, QStringLiteral("积分上线："), "sx");
    upperEdit->setPlaceholderText(QStringLiteral("小于无穷大填写-1"));
    upperEdit->setToolTip(QStringLiteral("小于无穷大填写-1"));
    g->addWidget(new QLabel(QStringLiteral("小于无穷大填写-1"), box), 2, 2);
    bv->addLayout(g);
    v->addWidget(box);

    const auto buttons = FormLook::addButtonRow(v, this, {{QStringLiteral("RzBitBtn1"), QStringLiteral("添加")},
                                                         {QStringLiteral("RzBitBtn2"), QStringLiteral("退出")}});
    addButton = buttons[0];
    closeButton = buttons[1];
    resize(520, 460);

    guarded([&] {
        const CrmListing l = MemberLevels::listing();
        list->setQuery(l.sql, l.binds, l.keyColumn);
    });
    connect(addButton, &QPushButton::clicked, this, [this] { guarded([&] { add(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tdjjf_frm::add()
{
    const QString refusal = MemberLevels::add(nameEdit->text(), lowerEdit->text(), upperEdit->text());
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    list->reload();
}

void Tdjjf_frm::removeCurrent()
{
    if (list->isEmpty())
        return;
    MemberLevels::remove(list->currentValue(QStringLiteral("id")).toLongLong());
    list->reload();
}
