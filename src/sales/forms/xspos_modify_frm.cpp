/*
 * Asks for one number in a line edit and closes with OK only once the text parses as a number. The
 * caller fills the texts through setUp before showing the dialog, showEvent then selects the
 * value, and the event filter sees the edit's keys before the edit does. The OK button and Enter
 * both end in accept, so the number check sits in one place.
 */
#include "xspos_modify_frm.h"

#include "core/SlotGuard.h"
#include "core/TypedNumber.h"
#include "framework/DecimalValidator.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Txs_xspos_modify_frm::Txs_xspos_modify_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xs_xspos_modify_frm"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    promptLabel = new QLabel(this);
    promptLabel->setObjectName(QStringLiteral("RzLabel1"));
    valueEdit = new QLineEdit(this);
    valueEdit->setObjectName(QStringLiteral("RzEdit1"));
    row->addWidget(promptLabel);
    row->addWidget(valueEdit);
    layout->addLayout(row);
    valueEdit->setValidator(new DecimalValidator(valueEdit, 4, TypedNumber::MaxQuantityDigits));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    // Without auto-default neither button becomes the dialog's default, so Enter acts through the
    // event filter alone.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    valueEdit->installEventFilter(this);
    // accept is virtual, so this pointer to the base method still runs the override and its number
    // check.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Txs_xspos_modify_frm::setUp(const QString& caption, const QString& prompt, const QString& value)
{
    setWindowTitle(caption);
    promptLabel->setText(prompt);
    valueEdit->setText(value);
}

void Txs_xspos_modify_frm::accept()
{
    // The parsed number is dropped; parsing serves only as the test, and the caller reads the text
    // again.
    if (guarded([&] { TypedNumber::number(valueEdit->text()); }))
        QDialog::accept();
}

void Txs_xspos_modify_frm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Typing replaces the value.
    valueEdit->setFocus();
    valueEdit->selectAll();
}

bool Txs_xspos_modify_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == valueEdit && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return true;
        // Swallowed here because QDialog would otherwise reject on Esc.
        case Qt::Key_Escape:
            return true;
        case Qt::Key_Cancel:
            reject();
            return true;
        case Qt::Key_Pause:   // Ctrl+Break
            if (k->modifiers() & Qt::ControlModifier) {
                reject();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
