// The login dialog and the re-login.
#include "core/LoginIdentity.h"
#include "core/PasswordHash.h"
#include "core/Prompt.h"
#include "shell/forms/Form5.h"
#include "shell/forms/mainjc_frm.h"
#include "FormRegistration.h"
#include "tst_shell_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Works through the real widgets, so a login here takes the same route as a user's. The click runs
// the confirm handler before it returns, which lets callers read the dialog's result and the
// prompt's messages straight afterwards. The name must be in the list: findText gives -1 for an
// unknown one, and index -1 leaves no user selected.
void typeAndConfirm(TForm5& dlg, const QString& name, const QString& password)
{
    auto* names = dlg.findChild<QComboBox*>(QStringLiteral("RzComboBox1"));
    names->setCurrentIndex(names->findText(name));
    dlg.findChild<QLineEdit*>(QStringLiteral("RzEdit1"))->setText(password);
    dlg.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
}
}

class LoginFormsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllForms(); }
    void dialogListsUsersAndStaysOnError();
    void passwordIsCheckedBeside();
    void enterWithWrongPasswordWarnsOnce();
    void dialogEndsWithoutLoginOnCancelOrClose();
    void doubleClickOpensRightsManagerOnlyInRelogin();
    void reloginReplacesUserOrEndsProgram();
};

void LoginFormsTest::dialogListsUsersAndStaysOnError()
{
    ShellEnv env;
    addLoginUser(QStringLiteral("收银员"), PasswordHash::hash(QStringLiteral("1234")));
    ScriptedPrompt prompt;
    TForm5 dlg;
    auto* names = dlg.findChild<QComboBox*>(QStringLiteral("RzComboBox1"));
    // Two names: the administrator the database already holds and the user added above, before the
    // dialog was built.
    QCOMPARE(names->count(), 2);
    QCOMPARE(names->currentText(), QStringLiteral("administrator"));   // the first, in the table's order
    QCOMPARE(dlg.windowTitle(), QStringLiteral("登陆"));

    typeAndConfirm(dlg, QStringLiteral("收银员"), QStringLiteral("4321"));
    QCOMPARE(prompt.texts(), QStringList{QStringLiteral("您输入的密码有错误")});
    // Rejected is 0, which is also the result of a QDialog that nobody has finished, so this says
    // that the login was not accepted.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dm().CurrentUserId, 0);

    // Enter in the password edit confirms.
    dlg.show();
    // Only the password changes here. The user chosen by typeAndConfirm is still the current one
    // in the list.
    dlg.findChild<QLineEdit*>(QStringLiteral("RzEdit1"))->setText(QStringLiteral("1234"));
    QTest::keyClick(dlg.findChild<QLineEdit*>(QStringLiteral("RzEdit1")), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The id is looked up by name, so the test does not depend on the number the database gave the
    // new user.
    QCOMPARE(dm().CurrentUserId, dm().scalar(QStringLiteral("SELECT id FROM log WHERE name = '收银员'")).toInt());
}

// The password's check takes a good part of a second by design: it runs beside, the dialog's event
// loop turning meanwhile (a timer due at once fires before the login has ended).
void LoginFormsTest::passwordIsCheckedBeside()
{
    ShellEnv env;
    PasswordHash::setWork(PasswordHash::Work::Interactive);   // as a shop's passwords are stored
    const QString stored = PasswordHash::hash(QStringLiteral("1234"));
    // The work setting goes back to Least before the login. The dialog therefore meets a hash made
    // at Interactive cost while the current setting is already the cheap one.
    PasswordHash::setWork(PasswordHash::Work::Least);
    addLoginUser(QStringLiteral("收银员"), stored);
    ScriptedPrompt prompt;
    TForm5 dlg;
    dlg.show();
    bool turned = false;
    // A timer of 0 ms fires only when an event loop runs, and neither this test nor typeAndConfirm
    // starts one. So turned can become true only if the confirm handler lets events through while
    // it waits for the check.
    QTimer::singleShot(0, &dlg, [&] { turned = true; });
    typeAndConfirm(dlg, QStringLiteral("收银员"), QStringLiteral("1234"));
    QVERIFY(turned);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dm().CurrentUserId, dm().scalar(QStringLiteral("SELECT id FROM log WHERE name = '收银员'")).toInt());
    QVERIFY(prompt.calls.isEmpty());
}

void LoginFormsTest::enterWithWrongPasswordWarnsOnce()
{
    ShellEnv env;
    addLoginUser(QStringLiteral("收银员"), PasswordHash::hash(QStringLiteral("1234")));
    ScriptedPrompt prompt;
    TForm5 dlg;
    dlg.show();   // the default button answers Enter only on a shown dialog
    auto* names = dlg.findChild<QComboBox*>(QStringLiteral("RzComboBox1"));
    names->setCurrentIndex(names->findText(QStringLiteral("收银员")));
    auto* password = dlg.findChild<QLineEdit*>(QStringLiteral("RzEdit1"));
    password->setText(QStringLiteral("4321"));
    // Both the edit's own Return and the dialog's default button could answer this key. If each
    // started a login, the warning would be listed twice and the next comparison would fail.
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(prompt.texts(), QStringList{QStringLiteral("您输入的密码有错误")});
    QVERIFY(dlg.isVisible());
    QCOMPARE(dm().CurrentUserId, 0);

    // Enter in the user list confirms as well, once.
    password->setText(QStringLiteral("1234"));
    QTest::keyClick(names, Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The one call is still the warning of the first attempt, since the prompt is not cleared in
    // between; the successful login adds none.
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(dm().CurrentUserId, dm().scalar(QStringLiteral("SELECT id FROM log WHERE name = '收银员'")).toInt());
}

void LoginFormsTest::dialogEndsWithoutLoginOnCancelOrClose()
{
    ShellEnv env;
    ScriptedPrompt prompt;
    {
        TForm5 dlg;
        dlg.show();
        dlg.findChild<QPushButton*>(QStringLiteral("RzBitBtn2"))->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
    {
        TForm5 dlg;
        dlg.show();
        QTest::keyClick(dlg.findChild<QLineEdit*>(QStringLiteral("RzEdit1")), Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
    }
    {
        TForm5 dlg;
        dlg.show();
        dlg.close();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
    QCOMPARE(dm().CurrentUserId, 0);
    QVERIFY(prompt.calls.isEmpty());
}

void LoginFormsTest::doubleClickOpensRightsManagerOnlyInRelogin()
{
    ShellEnv env;
    ModalRunner::setScript([](QWidget*) { return int(QDialog::Accepted); });
    const int right = dm().scalar(QStringLiteral("SELECT id FROM pass WHERE compass = 'logpass_frm' ORDER BY id")).toInt();
    // toInt gives 0 when the key has no row, and the refusal inserted below would then belong to
    // no right.
    QVERIFY(right > 0);
    const int clerk = addLoginUser(QStringLiteral("店员"), QString());
    dm().ExecTempSQL(QStringLiteral("INSERT INTO logpass (logid, passid, enable) VALUES (?, ?, 0)"), {clerk, right});
    ScriptedPrompt prompt;

    // Each call builds a new dialog, so each one starts with the user who is current at that
    // moment. The opened list is not cleared between calls, so the single name at the end also
    // confirms that the first two calls added nothing.
    const auto doubleClick = [] {
        TForm5 dlg;
        dlg.show();
        QTest::mouseDClick(&dlg, Qt::LeftButton, {}, QPoint(5, dlg.height() - 40));
    };
    doubleClick();   // at start-up, nobody logged in yet
    QVERIFY(ModalRunner::opened().isEmpty());
    dm().CurrentUserId = clerk;   // refused: nothing, and no message
    doubleClick();
    QVERIFY(ModalRunner::opened().isEmpty());
    dm().CurrentUserId = 2;
    doubleClick();
    QCOMPARE(ModalRunner::opened(), QStringList{QStringLiteral("logpass_frm")});
    QVERIFY(prompt.calls.isEmpty());
}

void LoginFormsTest::reloginReplacesUserOrEndsProgram()
{
    ShellEnv env;
    setShopName(QStringLiteral("老店"));
    const int clerk = addLoginUser(QStringLiteral("店员"), PasswordHash::hash(QStringLiteral("1")), QStringLiteral("YWY2"));
    dm().CurrentUserId = 2;
    ScriptedPrompt prompt;
    TMainjc_frm w;
    // "系统锁定", then the clerk logs in.
    ModalRunner::setScript([](QWidget* f) {
        // The cast is used without a check, so no form but the login may be run while this script
        // is installed. Returning the dialog's own result lets the main window see what the login
        // really decided.
        auto& dlg = *qobject_cast<TForm5*>(f);
        typeAndConfirm(dlg, QStringLiteral("店员"), QStringLiteral("1"));
        return dlg.result();
    });
    w.buttonOf(QStringLiteral("PNGButton10"))->click();
    QCOMPARE(dm().CurrentUserId, clerk);
    QCOMPARE(dm().CurrentSalespersonCode, QStringLiteral("YWY2"));
    QVERIFY(!Startup::endRequested());

    // "登陆", closed without logging in: the program ends, the user stays as it was.
    ModalRunner::setScript([](QWidget*) { return int(QDialog::Rejected); });
    w.actionOf(QStringLiteral("N_login"))->trigger();
    QVERIFY(Startup::endRequested());
    QCOMPARE(dm().CurrentUserId, clerk);
    // The end request belongs to the whole program and outlives the window, so it is taken back
    // before another test can meet it.
    Startup::clearEndRequest();
}

QTEST_MAIN(LoginFormsTest)
#include "tst_login.moc"
