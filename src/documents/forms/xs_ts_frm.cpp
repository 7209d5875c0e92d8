/*
 * Shows a sale's amounts for confirmation on one page and edits a stored mode on the other; the
 * constructor argument picks the page. The edits themselves hold the amounts as text: setAmounts()
 * fills them, leaving an edit or toggling the box recomputes what depends on it, and amounts()
 * hands the raw text back. accept() checks the amounts only on the prompt page and writes the mode
 * only on the setting page.
 */
#include "xs_ts_frm.h"
#include "ui_xs_ts_frm.h"

#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Prompt.h"
#include "core/TdmLookups.h"
#include "core/TypedNumber.h"
#include "framework/DecimalValidator.h"
#include "documents/EntryAmounts.h"

#include <QPushButton>

Txs_ts_frm::Txs_ts_frm(Page page, QWidget* parent) : Txs_ts_frm(page, QStringLiteral("xs_ts_pas"), parent) {}

Txs_ts_frm::Txs_ts_frm(Page page, const QString& modeSection, QWidget* parent)
    : QDialog(parent), ui(new Ui::xs_ts_frm), m_page(page), m_modeSection(modeSection)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("xs_ts_frm"));
    for (QDialogButtonBox* box : {ui->promptButtons, ui->settingButtons}) {
        box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
        box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
        connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    ui->RzPageControl1->setCurrentIndex(page == Page::Prompt ? 0 : 1);
    // 0, 1 and 2 map to always, differ and never, the same numbers accept() writes. Another stored
    // value selects none of the three here.
    const int mode = dm().settings().readInteger(m_modeSection, QStringLiteral("ts"), 1);
    if (mode == 0)
        ui->always->setChecked(true);
    else if (mode == 1)
        ui->differ->setChecked(true);
    else if (mode == 2)
        ui->never->setChecked(true);

    // The same edits as the document footer's: typed numbers only, none signed.
    ui->zk->setValidator(new DecimalValidator(ui->zk, 4, TypedNumber::MaxQuantityDigits));
    for (QLineEdit* e : {ui->yfjine, ui->sfjine})
        e->setValidator(new DecimalValidator(e, 4, TypedNumber::MaxMoneyDigits));
    // editingFinished comes from the user leaving the edit or pressing Enter, not from setText(),
    // so code that fills the edits has to call the recompute itself.
    connect(ui->zk, &QLineEdit::editingFinished, this, &Txs_ts_frm::discountLeft);
    connect(ui->yfjine, &QLineEdit::editingFinished, this, &Txs_ts_frm::recomputeArrears);
    connect(ui->sfjine, &QLineEdit::editingFinished, this, &Txs_ts_frm::recomputeArrears);
    connect(ui->RzCheckBox1, &QCheckBox::toggled, this, &Txs_ts_frm::recomputeArrears);
}

Txs_ts_frm::~Txs_ts_frm()
{
    // Closing hands the focus on: the edit it leaves must not recompute into a form half gone.
    for (QObject* edit : {ui->zk, ui->yfjine, ui->sfjine})
        edit->disconnect(this);
    delete ui;
}

void Txs_ts_frm::setAmounts(const Amounts& a)
{
    // Filling zk does not run discountLeft(), so the caller's due amount stands even when it is
    // not total times discount.
    ui->zjine->setText(a.total);
    ui->zk->setText(a.discount);
    ui->yfjine->setText(a.due);
    ui->sfjine->setText(a.paid);
    ui->RzCheckBox1->setChecked(a.differenceIsDiscount);
    // Needed even after setChecked(), which emits toggled only when the state changes.
    recomputeArrears();
}

Txs_ts_frm::Amounts Txs_ts_frm::amounts() const
{
    return {ui->zjine->text(), ui->zk->text(), ui->yfjine->text(), ui->sfjine->text(), ui->RzCheckBox1->isChecked()};
}

QString Txs_ts_frm::arrearsText() const { return ui->RzLabel14->text(); }

void Txs_ts_frm::discountLeft()
{
    const std::optional<double> discount = EntryAmounts::discount(ui->zk->text());
    if (!discount)
        return;   // "确定" refuses it
    // A total of 200 with a discount read as 0.9 gives a due amount of 180, replacing what yfjine
    // held.
    const Money due = EntryAmounts::shown(ui->zjine->text()) * *discount;
    ui->yfjine->setText(QString::number(due.toDouble()));
    recomputeArrears();
}

void Txs_ts_frm::recomputeArrears()
{
    // With the box ticked the difference counts as discount, so nothing stays owed. Otherwise due
    // 180 and paid 150 show 30, and paid 200 shows -20.
    if (ui->RzCheckBox1->isChecked())
        ui->RzLabel14->setText(QStringLiteral("0"));
    else
        ui->RzLabel14->setText(NumberText::plainMoney(EntryAmounts::shown(ui->yfjine->text()) - EntryAmounts::shown(ui->sfjine->text())));
}

void Txs_ts_frm::accept()
{
    if (m_page == Page::Prompt) {
        // What the footer takes back must read; a refused text keeps the prompt open.
        QString refusal;
        // The discount is tested first and the two amounts only once it reads, so one message
        // appears at a time.
        if (!EntryAmounts::discount(ui->zk->text()))
            refusal = EntryAmounts::discountRefusal(ui->zkLabel->text(), ui->zk->text());
        else
            refusal = EntryAmounts::firstRefusal({{ui->yfjineLabel->text(), ui->yfjine->text()},
                                                  {ui->sfjineLabel->text(), ui->sfjine->text()}});
        if (!refusal.isEmpty()) {
            Prompt::show(refusal);
            return;
        }
    }
    if (m_page == Page::Setting) {
        // With no button checked the mode is -1 and the stored setting stays as it was.
        const int mode = ui->always->isChecked() ? 0 : ui->differ->isChecked() ? 1 : ui->never->isChecked() ? 2 : -1;
        if (mode >= 0)
            dm().settings().writeInteger(m_modeSection, QStringLiteral("ts"), mode);
    }
    QDialog::accept();
}
