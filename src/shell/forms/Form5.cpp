#include "Form5.h"
#include "ui_Form5.h"

#include "framework/FormCatalog.h"
#include "framework/SkinResources.h"
#include "core/AppError.h"
#include "core/LoginIdentity.h"
#include "core/PasswordHash.h"
#include "core/WorkerThread.h"
#include "framework/EventLoopWait.h"
#include "core/Prompt.h"
#include "core/Rights.h"
#include "core/SlotGuard.h"
#include "core/Tdm.h"

#include <QMouseEvent>

TForm5::TForm5(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::Form5>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Form5"));
    // Without its picture the dialog still logs in.
    SkinResources::showPicture(m_ui->Image1, QStringLiteral("data/image/log.jpg"));
    guarded([&] {
        m_ui->RzComboBox1->addItems(Login::userNames());
        if (m_ui->RzComboBox1->count() > 0)
            m_ui->RzComboBox1->setCurrentIndex(0);
    });
    m_ui->RzEdit1->setFocus();
    // Enter confirms through 确定, the default button; the password edit passes Enter on to the
    // dialog, so a handler of its own would run the login a second time.
    connect(m_ui->RzBitBtn1, &QPushButton::clicked, this, &TForm5::RzBitBtn1Click);
    connect(m_ui->RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TForm5::~TForm5() = default;

void TForm5::RzBitBtn1Click()
{
    // The whole-file check is not waited for here (a write of the login waits for it); damage it
    // has already found ends the dialog.
    if (dmRun().fileCheckDone() && !dmRun().fileCheckResult().isEmpty()) {
        done(FileDamaged);
        return;
    }
    guarded([&] {
        // The password's check runs beside: the dialog goes on painting, clicks wait for its end.
        const auto verifyBeside = [](const QString& stored, const QString& typed) {
            bool ok = false;
            WorkerThread::run([&] { ok = PasswordHash::verify(stored, typed); },
                              [](const WorkerThread::Done& done) { EventLoopWait::firstMoments(done, -1); });
            return ok;
        };
        const Login::Outcome outcome = Login::attempt(m_ui->RzComboBox1->currentText(), m_ui->RzEdit1->text(), verifyBeside);
        if (outcome != Login::Outcome::Ok) {
            Prompt::current().warning(Login::messageFor(outcome), Prompt::defaultCaption());
            return;
        }
        accept();
    });
}

void TForm5::mouseDoubleClickEvent(QMouseEvent* event)
{
    QDialog::mouseDoubleClickEvent(event);
    // The rights manager, for a user already logged in in this run who holds its right.
    if (dm().CurrentUserId == 0 || !FormCatalog::has(QStringLiteral("logpass_frm")))
        return;
    bool allowed = false;
    try {
        allowed = HasPermission(dm().CurrentUserId, PermissionIdOf(QStringLiteral("logpass_frm")));
    } catch (const AppError&) {
        allowed = false;
    }
    if (allowed)
        guarded([] { FormCatalog::open(QStringLiteral("logpass_frm")); });
}
