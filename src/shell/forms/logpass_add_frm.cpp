/*
 * Holds the shared base of the two login-user dialogs and the dialog that adds a user. A click on
 * the salesperson edit opens the picker, whose choice comes back through setParty; the edit shows
 * the name while the code is kept in m_salespersonCode for saving. Saving goes through UserAdmin,
 * and closing the dialog reloads the user window if it is open.
 */
#include "logpass_add_frm.h"
#include "ui_logpass_add_frm.h"

#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/UserAdmin.h"
#include "framework/FormCatalog.h"
#include "shell/forms/logpass_frm.h"

#include <QKeyEvent>
#include <QPushButton>

LogpassDialog::LogpassDialog(QWidget* parent) : QDialog(parent), ui(new Ui::logpass_add_frm)
{
    ui->setupUi(this);
    // Mouse releases on the edit are seen in eventFilter, which stands in for a click signal that
    // a line edit does not have.
    ui->ywybh->installEventFilter(this);
    ui->ywybh->setEnabled(FormCatalog::has(pickerForm()));
    if (!ui->ywybh->isEnabled())
        ui->ywybh->setPlaceholderText(QString());
}

LogpassDialog::~LogpassDialog() { delete ui; }

void LogpassDialog::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                             const PartyExtra&)
{
    // A choice meant for another kind of party or another edit is ignored.
    if (kind == PartyKind::Salesperson && edit == QLatin1String("ywybh"))
        setSalesperson(code, name);
}

QString LogpassDialog::partyCode(const QString& edit) const
{
    return edit == QLatin1String("ywybh") ? m_salespersonCode : QString();
}

void LogpassDialog::setSalesperson(const QString& code, const QString& name)
{
    // The trimmed code is what gets saved; the tooltip is the only place where the user sees it.
    m_salespersonCode = code.trimmed();
    ui->ywybh->setText(name);
    ui->ywybh->setToolTip(m_salespersonCode);
}

void LogpassDialog::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next field, as in every record dialog; a focused button still clicks.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && !qobject_cast<QPushButton*>(focusWidget())) {
        // Left to QDialog, Enter would press the default button and could submit a half-filled
        // form.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool LogpassDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ui->ywybh && e->type() == QEvent::MouseButtonRelease && ui->ywybh->isEnabled())
        ywybhClick();
    // The release is passed on, so the edit still handles it as usual.
    return QDialog::eventFilter(watched, e);
}

void LogpassDialog::ywybhClick()
{
    guarded([&] { FormCatalog::open(pickerForm()); });
}

Tlogpass_frm* LogpassDialog::userWindow() const
{
    // Null when the user window is not open, so callers test the result.
    return FormRegistry::findAs<Tlogpass_frm>(QStringLiteral("logpass_frm"));
}

Tlogpass_add_frm::Tlogpass_add_frm(QWidget* parent) : LogpassDialog(parent)
{
    setObjectName(QStringLiteral("logpass_add_frm"));
    setWindowTitle(QStringLiteral("添加登陆用户"));
    connect(ui->RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    connect(ui->RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tlogpass_add_frm::RzBitBtn1Click()
{
    guarded([&] {
        // An exception here skips the message and accept, so the dialog stays open with what was
        // typed.
        UserAdmin::addUser(ui->pname->text(), ui->pass->text(), ui->beizhu->text(), salespersonCode());
        Prompt::show(QStringLiteral("添加成功"));
        accept();
    });
}

void Tlogpass_add_frm::reloadUserWindow()
{
    if (Tlogpass_frm* w = userWindow())
        guarded([&] { w->loadUsers(); });
}

// QDialog's accept, reject and window close all end in done, which makes it the one place to
// reload from.
void Tlogpass_add_frm::done(int r)
{
    // Every close, also Cancel, shows the list as it now stands.
    reloadUserWindow();
    LogpassDialog::done(r);
}
