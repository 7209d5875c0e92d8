/*
 * Renames the serial of the unit selected in another open form. That form is found through
 * FormRegistry and used as a SerialTrace::UnitSource, which supplies the old serial and row id and
 * is told of the new serial after a successful rename. It has to be open before this dialog is
 * constructed, because the old serial is read in the constructor.
 */
#include "spch_xg.h"

#include "core/AppError.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SerialText.h"
#include "core/SlotGuard.h"
#include "stock/SerialTrace.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QStringList& Tspch_xg::callers()
{
    static const QStringList names{QStringLiteral("kc_spch_frm"), QStringLiteral("spch_ck_frm")};
    return names;
}

SerialTrace::UnitSource* Tspch_xg::caller() const
{
    const QString name = FormRegistry::firstOpen(callers(), FormRegistry::openNames());
    // Gives null when neither form is open or the one found is not a UnitSource, so callers must
    // test the result.
    return name.isEmpty() ? nullptr : dynamic_cast<SerialTrace::UnitSource*>(FormRegistry::find(name));
}

Tspch_xg::Tspch_xg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("spch_xg"));
    setWindowTitle(QStringLiteral("修改串号"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    oldSerial = new QLineEdit(this);
    oldSerial->setObjectName(QStringLiteral("RzEdit1"));
    oldSerial->setReadOnly(true);
    newSerial = new QLineEdit(this);
    newSerial->setObjectName(QStringLiteral("RzEdit2"));
    form->addRow(QStringLiteral("原串号："), oldSerial);
    form->addRow(QStringLiteral("修改后串号："), newSerial);
    root->addLayout(form);
    auto* bar = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"), this);
    backButton = new QPushButton(QStringLiteral("返回"), this);
    okButton->setAutoDefault(false);
    backButton->setAutoDefault(false);
    bar->addStretch(1);
    bar->addWidget(okButton);
    bar->addWidget(backButton);
    root->addLayout(bar);

    if (SerialTrace::UnitSource* source = caller())
        oldSerial->setText(source->currentUnitSerial());
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(backButton, &QPushButton::clicked, this, &QDialog::reject);
}

void Tspch_xg::confirm()
{
    // Looked up again instead of kept from the constructor, so no pointer to a closed form is
    // held. A row id of 0 means there is no unit to rename.
    SerialTrace::UnitSource* source = caller();
    if (!source || source->currentUnitRowId() == 0)
        return;
    const QString refusal = SerialTrace::rename(source->currentUnitRowId(), oldSerial->text(), newSerial->text());
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    // The caller and the old serial field get the stored form, not the raw input, so a second
    // rename from the still open dialog starts from the right text.
    const QString serial = SerialText::oneForm(newSerial->text());   // as stored
    source->unitRenamed(serial);
    Prompt::show(QStringLiteral("修改成功"));
    oldSerial->setText(serial);
    newSerial->clear();
}
