/*
 * Shows the stored print mode of one key as three radio buttons and writes the marked one back on
 * confirmation. The key must be set before the dialog is shown, since the value is read on showing
 * and not in the constructor. The button ids 0 to 2 are the very numbers read and written.
 */
#include "printshow_frm.h"
#include "ui_printshow_frm.h"

#include "core/Prompt.h"
#include "core/PrintModeSetting.h"
#include "core/SlotGuard.h"

#include <QButtonGroup>
#include <QShowEvent>

Tprintshow_frm::Tprintshow_frm(QWidget* parent) : QDialog(parent), ui(new Ui::printshow_frm)
{
    ui->setupUi(this);
    RzLabel3 = ui->RzLabel3;
    RzRadioGroup1 = ui->RzRadioGroup1;
    RzBitBtn1 = ui->RzBitBtn1;
    RzBitBtn2 = ui->RzBitBtn2;
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_items = new QButtonGroup(this);
    m_items->addButton(ui->item0, 0);
    m_items->addButton(ui->item1, 1);
    m_items->addButton(ui->item2, 2);
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([&] { RzBitBtn1Click(); }); });
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

Tprintshow_frm::~Tprintshow_frm() { delete ui; }

void Tprintshow_frm::setTitle(const QString& title) { RzLabel3->setText(title); }

int Tprintshow_frm::itemIndex() const { return m_items->checkedId(); }

void Tprintshow_frm::setItemIndex(int index)
{
    if (index >= 0 && index <= 2) {
        m_items->button(index)->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be cleared, so exclusivity is lifted
    // while the marks are removed.
    m_items->setExclusive(false);
    for (QAbstractButton* b : m_items->buttons())
        b->setChecked(false);
    m_items->setExclusive(true);
}

void Tprintshow_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; reading again then would overwrite a choice not yet saved.
    if (!event->spontaneous())
        guarded([&] { FormShow(); });
}

void Tprintshow_frm::FormShow()
{
    if (m_key.isEmpty()) {
        setItemIndex(-1);
        setTitle(QStringLiteral("传入参数错误"));
        return;
    }
    // every key shows its stored value (also the two loan keys)
    setItemIndex(PrintModeSetting::read(m_key));
}

void Tprintshow_frm::RzBitBtn1Click()
{
    // Without a key nothing is written, yet the dialog still closes as accepted; a failed write
    // keeps it open with the choice intact.
    if (m_key.isEmpty()) {
        Prompt::show(QStringLiteral("传入参数错误，无改动"));
    } else if (!PrintModeSetting::write(m_key, itemIndex())) {
        Prompt::current().error(QStringLiteral("打印选项保存失败!"));
        return;
    }
    accept();
}
