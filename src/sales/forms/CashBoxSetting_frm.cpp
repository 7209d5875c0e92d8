/*
 * Builds the cash drawer dialog in code, fills it from the settings once on construction, and
 * writes the choices back on "确定". Cancelling leaves the settings as they were. Both combo boxes
 * take their items from CashDrawer, and the settings keep the displayed text rather than an index,
 * so reordering those lists is harmless but rewording an item loses the stored choice.
 */
#include "CashBoxSetting_frm.h"

#include "core/CashDrawer.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The constructor reads and confirm() writes under this section. The section and its keys,
// "Avaiable" included, are names in stored settings: respelling one here would cut off the values
// already saved.
const QString Section = QStringLiteral("CashBoxSetting");

// A stored value not in the list selects the list's first item.
void select(QComboBox* box, const QString& value)
{
    // findText gives -1 for text that is not among the items, which becomes index 0. Confirming
    // the dialog then replaces the unknown stored value with that first item.
    const int i = box->findText(value);
    box->setCurrentIndex(i < 0 ? 0 : i);
}
}

TfrmCashBoxSetting::TfrmCashBoxSetting(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCashBoxSetting"));
    setWindowTitle(QStringLiteral("钱箱设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbPort = new QComboBox(this);
    cbPort->setObjectName(QStringLiteral("cbPort"));
    cbPort->addItems(CashDrawer::ports());
    cbPrint = new QComboBox(this);
    cbPrint->setObjectName(QStringLiteral("cbPrint"));
    cbPrint->addItems(CashDrawer::families());
    cbPrint->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ckCashBoxAvaiable = new QCheckBox(QStringLiteral("启用结账时候开启钱箱钱箱"), this);
    ckCashBoxAvaiable->setObjectName(QStringLiteral("ckCashBoxAvaiable"));
    form->addRow(QStringLiteral("端口"), cbPort);
    form->addRow(QStringLiteral("打印机类型"), cbPrint);
    form->addRow(ckCashBoxAvaiable);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Ties the dialog to its size hint, so it grows with the widest printer type and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The boxes must already hold their items at this point, because select() searches them. Port
    // and printer type fall back to CashDrawer's defaults when the setting is absent.
    const IniFile& s = dm().settings();
    ckCashBoxAvaiable->setChecked(CashDrawer::openOnCheckout(s));
    select(cbPort, s.readString(Section, QStringLiteral("Port"), CashDrawer::defaultPort()));
    select(cbPrint, s.readString(Section, QStringLiteral("PrinterType"), CashDrawer::epsonFamily()));

    connect(ok, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// accept() comes last, so an exception from one of the writes leaves the dialog open with the
// choices still on screen.
void TfrmCashBoxSetting::confirm()
{
    IniFile& s = dm().settings();
    s.writeBool(Section, QStringLiteral("Avaiable"), ckCashBoxAvaiable->isChecked());
    s.writeString(Section, QStringLiteral("Port"), cbPort->currentText());
    s.writeString(Section, QStringLiteral("PrinterType"), cbPrint->currentText());
    accept();
}
