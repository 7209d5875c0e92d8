#include "other_hytixing_frm.h"
#include "core/forms/FormLook.h"

#include "core/FieldCaptions.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "masterdata/Points.h"
#include "masterdata/Reminders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

Tother_hytixing_frm::Tother_hytixing_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("other_hytixing_frm"));
    setWindowTitle(QStringLiteral("其它事件提醒"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QString cardCaption = FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("zbianhao"), QStringLiteral("会员卡号"));
    const QString nameCaption = FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("mingcheng"), QStringLiteral("名    称"));

    auto* v = new QVBoxLayout(this);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入客户") + cardCaption, this));
    cardSearchEdit = new QLineEdit(this);
    cardSearchEdit->setObjectName(QStringLiteral("RzEdit4"));
    search->addWidget(cardSearchEdit, 1);
    findButton = new QPushButton(QStringLiteral("查询"), this);
    findButton->setObjectName(QStringLiteral("RzBitBtn3"));
    findButton->setAutoDefault(false);
    search->addWidget(findButton);
    v->addLayout(search);

    auto* form = new QFormLayout;
    const auto edit = [&](const QString& label, const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        form->addRow(label, e);
        return e;
    };
    nameEdit = edit(nameCaption, "hymc", 50);
    cardEdit = edit(cardCaption, "hycard", 50);
    titleEdit = edit(QStringLiteral("提醒标题：*"), "content", 200);
    kindCombo = new QComboBox(this);
    kindCombo->setObjectName(QStringLiteral("RzComboBox1"));
    for (Reminders::Kind k : {Reminders::Kind::Once, Reminders::Kind::Weekly, Reminders::Kind::Monthly})
        kindCombo->addItem(Reminders::kindCaption(k));
    form->addRow(QStringLiteral("提醒方式："), kindCombo);
    v->addLayout(form);

    kindBox = new QGroupBox(Reminders::kindCaption(Reminders::Kind::Once), this);
    kindBox->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* kb = new QVBoxLayout(kindBox);
    kindPages = new QStackedWidget(kindBox);
    kindPages->setObjectName(QStringLiteral("RzPageControl1"));
    kb->addWidget(kindPages);

    auto* once = new QWidget;
    auto* oh = new QHBoxLayout(once);
    oh->addWidget(new QLabel(QStringLiteral("提醒日期："), once));
    dateEdit = new QDateEdit(QDate::currentDate(), once);
    dateEdit->setObjectName(QStringLiteral("RzDateTimeEdit1"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    oh->addWidget(dateEdit);
    oh->addStretch();
    kindPages->addWidget(once);

    auto* weekly = new QGroupBox(QStringLiteral("请选择要提醒的日期"));
    weekly->setObjectName(QStringLiteral("RzCheckGroup1"));
    auto* wg = new QGridLayout(weekly);
    const QList<Reminders::Day>& days = Reminders::dialogDays();
    for (int i = 0; i < days.size(); ++i) {
        auto* c = new QCheckBox(days.at(i).caption, weekly);
        c->setProperty("weekday", days.at(i).weekday);
        dayChecks << c;
        wg->addWidget(c, i / 4, i % 4);   // four columns
    }
    kindPages->addWidget(weekly);

    auto* monthly = new QWidget;
    auto* mh = new QHBoxLayout(monthly);
    mh->addWidget(new QLabel(QStringLiteral("每月的："), monthly));
    dayOfMonthCombo = new QComboBox(monthly);
    dayOfMonthCombo->setObjectName(QStringLiteral("RzComboBox2"));
    for (int d = 1; d <= 31; ++d)
        dayOfMonthCombo->addItem(QString::number(d));
    mh->addWidget(dayOfMonthCombo);
    mh->addWidget(new QLabel(QStringLiteral("提醒"), monthly));
    mh->addStretch();
    kindPages->addWidget(monthly);
    v->addWidget(kindBox);

    v->addWidget(new QLabel(QStringLiteral("提醒内容："), this));
    textMemo = new QPlainTextEdit(this);
    textMemo->setObjectName(QStringLiteral("context"));
    v->addWidget(textMemo, 1);

    const auto buttons = FormLook::addButtonRow(v, this, {{QStringLiteral("RzBitBtn1"), QStringLiteral("确定")},
                                                         {QStringLiteral("RzBitBtn2"), QStringLiteral("取消")}});
    okButton = buttons[0];
    cancelButton = buttons[1];
    okButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    resize(480, 520);

    connect(kindCombo, &QComboBox::currentIndexChanged, this, [this](int i) { kindChosen(i); });
    connect(findButton, &QPushButton::clicked, this, [this] { guarded([&] { findCard(); }); });
    connect(cardSearchEdit, &QLineEdit::returnPressed, this, [this] { guarded([&] { findCard(); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tother_hytixing_frm::kindChosen(int index)
{
    if (index < 0)
        return;
    kindPages->setCurrentIndex(index);
    kindBox->setTitle(Reminders::kindCaption(Reminders::Kind(index)));
}

void Tother_hytixing_frm::findCard()
{
    const QString card = cardSearchEdit->text().trimmed();
    if (card.isEmpty())
        return;
    const std::optional<QVariantMap> c = Points::customerByCard(card);
    if (!c) {
        Prompt::show(QStringLiteral("没有查找到会员卡编号，请确认会员卡是否正确"));
        return;
    }
    nameEdit->setText(c->value(QStringLiteral("mingcheng")).toString());
    cardEdit->setText(c->value(QStringLiteral("zbianhao")).toString());
}

void Tother_hytixing_frm::confirm()
{
    Reminders::Reminder r;
    r.memberName = nameEdit->text();
    r.card = cardEdit->text();
    r.title = titleEdit->text();
    r.text = textMemo->toPlainText();
    r.kind = Reminders::Kind(qMax(0, kindCombo->currentIndex()));
    r.date = dateEdit->date();
    for (QCheckBox* c : std::as_const(dayChecks))
        if (c->isChecked())
            r.weekdays << c->property("weekday").toInt();
    r.dayOfMonth = dayOfMonthCombo->currentText().toInt();
    const QString refusal = Reminders::save(r);
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    accept();
}
