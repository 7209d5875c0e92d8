/*
 * Collects a member reminder and hands it to Reminders::save. The constructor fills the choices
 * and then connects the signals; kindChosen turns to the page that belongs to the chosen kind, and
 * findCard can fill in name and card from a stored customer. confirm gathers the fields of all
 * three pages, whichever is showing, and closes the dialog only when save returns no refusal.
 */
#include "other_hytixing_frm.h"
#include "ui_other_hytixing_frm.h"

#include "core/FieldCaptions.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "masterdata/Points.h"
#include "masterdata/Reminders.h"

#include <QCheckBox>

Tother_hytixing_frm::Tother_hytixing_frm(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::other_hytixing_frm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QString cardCaption = FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("zbianhao"), QStringLiteral("会员卡号"));
    const QString nameCaption = FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("mingcheng"), QStringLiteral("名    称"));
    ui->cardSearchLabel->setText(QStringLiteral("请输入客户") + cardCaption);
    ui->hymcLabel->setText(nameCaption);
    ui->hycardLabel->setText(cardCaption);

    cardSearchEdit = ui->RzEdit4;
    findButton = ui->RzBitBtn3;
    nameEdit = ui->hymc;
    cardEdit = ui->hycard;
    titleEdit = ui->content;
    kindCombo = ui->RzComboBox1;
    // The combo index is cast to a Kind in kindChosen and confirm and is also the page number, so
    // this order has to match both the enum's values and the order of the pages.
    for (Reminders::Kind k : {Reminders::Kind::Once, Reminders::Kind::Weekly, Reminders::Kind::Monthly})
        kindCombo->addItem(Reminders::kindCaption(k));
    kindBox = ui->RzGroupBox1;
    // Set by hand, because the combo got its first entry before kindChosen was connected.
    kindBox->setTitle(Reminders::kindCaption(Reminders::Kind::Once));
    kindPages = ui->RzPageControl1;
    dateEdit = ui->RzDateTimeEdit1;
    dateEdit->setDate(QDate::currentDate());

    // The days come from the reminder rules, four to a row.
    const QList<Reminders::Day>& days = Reminders::dialogDays();
    for (int i = 0; i < days.size(); ++i) {
        auto* c = new QCheckBox(days.at(i).caption, ui->RzCheckGroup1);
        c->setProperty("weekday", days.at(i).weekday);
        dayChecks << c;
        // i / 4 is the row and i % 4 the column: the sixth day, i = 5, lands in row 1, column 1.
        ui->RzCheckGroup1Layout->addWidget(c, i / 4, i % 4);
    }
    dayOfMonthCombo = ui->RzComboBox2;
    for (int d = 1; d <= 31; ++d)
        dayOfMonthCombo->addItem(QString::number(d));
    textMemo = ui->context;
    okButton = ui->RzBitBtn1;
    cancelButton = ui->RzBitBtn2;

    connect(kindCombo, &QComboBox::currentIndexChanged, this, [this](int i) { kindChosen(i); });
    connect(findButton, &QPushButton::clicked, this, [this] { guarded([&] { findCard(); }); });
    connect(cardSearchEdit, &QLineEdit::returnPressed, this, [this] { guarded([&] { findCard(); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

Tother_hytixing_frm::~Tother_hytixing_frm() = default;

void Tother_hytixing_frm::kindChosen(int index)
{
    // A combo without a selection reports -1, which is neither a page nor a Kind.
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
    // Both fields come from the found record, so cardEdit gets the stored card number rather than
    // the typed one.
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
    // No selection, index -1, is saved as the first kind.
    r.kind = Reminders::Kind(qMax(0, kindCombo->currentIndex()));
    r.date = dateEdit->date();
    for (QCheckBox* c : std::as_const(dayChecks))
        if (c->isChecked())
            r.weekdays << c->property("weekday").toInt();
    r.dayOfMonth = dayOfMonthCombo->currentText().toInt();
    const QString refusal = Reminders::save(r);
    if (!refusal.isEmpty()) {
        // The dialog stays open with its entries, so the user can correct them and confirm again.
        Prompt::show(refusal);
        return;
    }
    accept();
}
