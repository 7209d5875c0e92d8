// Login outcomes, the stored form of passwords, the login dialog and the re-login.
#include "core/LoginIdentity.h"
#include "core/PasswordHash.h"
#include "core/Prompt.h"
#include "core/forms/Form5.h"
#include "core/forms/mainjc_frm.h"
#include "FormRegistration.h"
#include "tst_shell_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
QString storedPassword(int id)
{
    return dm().scalar(QStringLiteral("SELECT password FROM log WHERE id = ?"), {id}).toString();
}

void typeAndConfirm(TForm5& dlg, const QString& name, const QString& password)
{
    auto* names = dlg.findChild<QComboBox*>(QStringLiteral("RzComboBox1"));
    names->setCurrentIndex(names->findText(name));
    dlg.findChild<QLineEdit*>(QStringLiteral("RzEdit1"))->setText(password);
    dlg.findChild<QPushButton*>(QStringLiteral("RzBitBtn1"))->click();
}
}

class LoginTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllForms(); }
    void outcomes_data();
    void outcomes();
    void plainPasswordIsStoredAgainAsHash();
    void salespersonCodeFollowsTheUser();
    void dialogListsUsersAndStaysOnError();
    void enterWithWrongPasswordWarnsOnce();
    void dialogEndsWithoutLoginOnCancelOrClose();
    void doubleClickOpensRightsManagerOnlyInRelogin();
    void reloginReplacesUserOrEndsProgram();
};

void LoginTest::outcomes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loginName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("outcome");
    const QString hashed = PasswordHash::hash(QStringLiteral("密码123"), 1000);
    QTest::newRow("hash, right") << hashed << "张三" << "密码123" << int(Login::Outcome::Ok);
    QTest::newRow("hash, wrong") << hashed << "张三" << "密码124" << int(Login::Outcome::WrongPassword);
    QTest::newRow("hash, empty typed") << hashed << "张三" << "" << int(Login::Outcome::WrongPassword);
    QTest::newRow("no password, empty") << "" << "张三" << "" << int(Login::Outcome::Ok);
    QTest::newRow("no password, typed") << "" << "张三" << "x" << int(Login::Outcome::WrongPassword);
    QTest::newRow("plain, right") << "abc" << "张三" << "abc" << int(Login::Outcome::Ok);
    QTest::newRow("plain, other case") << "abc" << "张三" << "ABC" << int(Login::Outcome::WrongPassword);
    QTest::newRow("unknown user") << "" << "李四" << "" << int(Login::Outcome::UnknownUser);
    QTest::newRow("quote in name") << "" << "张三' OR '1'='1" << "" << int(Login::Outcome::UnknownUser);
}

void LoginTest::outcomes()
{
    QFETCH(QString, stored);
    QFETCH(QString, loginName);
    QFETCH(QString, typed);
    QFETCH(int, outcome);
    TestEnv env;
    const int id = addLoginUser(QStringLiteral("张三"), stored, QStringLiteral("YWY1"));
    dm().CurrentUserId = 77;
    dm().CurrentSalespersonCode = QStringLiteral("before");
    QCOMPARE(int(Login::attempt(loginName, typed)), outcome);
    if (outcome == int(Login::Outcome::Ok)) {
        QCOMPARE(dm().CurrentUserId, id);
        QCOMPARE(dm().CurrentSalespersonCode, QStringLiteral("YWY1"));
    } else {
        // A failed attempt changes nothing, the stored password included.
        QCOMPARE(dm().CurrentUserId, 77);
        QCOMPARE(dm().CurrentSalespersonCode, QStringLiteral("before"));
        QCOMPARE(storedPassword(id), stored);
    }
}

void LoginTest::plainPasswordIsStoredAgainAsHash()
{
    TestEnv env;
    const int id = addLoginUser(QStringLiteral("老王"), QStringLiteral("8888"));
    const int empty = addLoginUser(QStringLiteral("新人"), QString());
    QCOMPARE(Login::attempt(QStringLiteral("老王"), QStringLiteral("8888")), Login::Outcome::Ok);
    const QString now = storedPassword(id);
    QVERIFY(PasswordHash::isHashed(now));
    QVERIFY(!now.contains(QStringLiteral("8888")));
    // The hash keeps working, and the old clear text no longer matches as text.
    QCOMPARE(Login::attempt(QStringLiteral("老王"), QStringLiteral("8888")), Login::Outcome::Ok);
    QCOMPARE(storedPassword(id), now);
    QCOMPARE(Login::attempt(QStringLiteral("老王"), now), Login::Outcome::WrongPassword);
    // No password stays no password.
    QCOMPARE(Login::attempt(QStringLiteral("新人"), QString()), Login::Outcome::Ok);
    QVERIFY(storedPassword(empty).isEmpty());
}

void LoginTest::salespersonCodeFollowsTheUser()
{
    TestEnv env;
    addLoginUser(QStringLiteral("甲"), QString(), QStringLiteral("YWY9"));
    addLoginUser(QStringLiteral("乙"), QString(), QVariant());
    QCOMPARE(Login::attempt(QStringLiteral("甲"), QString()), Login::Outcome::Ok);
    QCOMPARE(dm().CurrentSalespersonCode, QStringLiteral("YWY9"));
    QCOMPARE(Login::attempt(QStringLiteral("乙"), QString()), Login::Outcome::Ok);
    QVERIFY(dm().CurrentSalespersonCode.isEmpty());
}

void LoginTest::dialogListsUsersAndStaysOnError()
{
    ShellEnv env;
    addLoginUser(QStringLiteral("收银员"), PasswordHash::hash(QStringLiteral("1234"), 1000));
    ScriptedPrompt prompt;
    TForm5 dlg;
    auto* names = dlg.findChild<QComboBox*>(QStringLiteral("RzComboBox1"));
    QCOMPARE(names->count(), 2);
    QCOMPARE(names->currentText(), QStringLiteral("administrator"));   // the first, in the table's order
    QCOMPARE(dlg.windowTitle(), QStringLiteral("登陆"));

    typeAndConfirm(dlg, QStringLiteral("收银员"), QStringLiteral("4321"));
    QCOMPARE(prompt.texts(), QStringList{QStringLiteral("您输入的密码有错误")});
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dm().CurrentUserId, 0);

    // Enter in the password edit confirms.
    dlg.show();
    dlg.findChild<QLineEdit*>(QStringLiteral("RzEdit1"))->setText(QStringLiteral("1234"));
    QTest::keyClick(dlg.findChild<QLineEdit*>(QStringLiteral("RzEdit1")), Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dm().CurrentUserId, dm().scalar(QStringLiteral("SELECT id FROM log WHERE name = '收银员'")).toInt());
}

void LoginTest::enterWithWrongPasswordWarnsOnce()
{
    ShellEnv env;
    addLoginUser(QStringLiteral("收银员"), PasswordHash::hash(QStringLiteral("1234"), 1000));
    ScriptedPrompt prompt;
    TForm5 dlg;
    dlg.show();   // the default button answers Enter only on a shown dialog
    auto* names = dlg.findChild<QComboBox*>(QStringLiteral("RzComboBox1"));
    names->setCurrentIndex(names->findText(QStringLiteral("收银员")));
    auto* password = dlg.findChild<QLineEdit*>(QStringLiteral("RzEdit1"));
    password->setText(QStringLiteral("4321"));
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(prompt.texts(), QStringList{QStringLiteral("您输入的密码有错误")});
    QVERIFY(dlg.isVisible());
    QCOMPARE(dm().CurrentUserId, 0);

    // Enter in the user list confirms as well, once.
    password->setText(QStringLiteral("1234"));
    QTest::keyClick(names, Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(dm().CurrentUserId, dm().scalar(QStringLiteral("SELECT id FROM log WHERE name = '收银员'")).toInt());
}

void LoginTest::dialogEndsWithoutLoginOnCancelOrClose()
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

void LoginTest::doubleClickOpensRightsManagerOnlyInRelogin()
{
    ShellEnv env;
    ModalRunner::setScript([](QWidget*) { return int(QDialog::Accepted); });
    const int right = dm().scalar(QStringLiteral("SELECT id FROM pass WHERE compass = 'logpass_frm' ORDER BY id")).toInt();
    QVERIFY(right > 0);
    const int clerk = addLoginUser(QStringLiteral("店员"), QString());
    dm().ExecTempSQL(QStringLiteral("INSERT INTO logpass (logid, passid, enable) VALUES (?, ?, 0)"), {clerk, right});
    ScriptedPrompt prompt;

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

void LoginTest::reloginReplacesUserOrEndsProgram()
{
    ShellEnv env;
    setShopName(QStringLiteral("老店"));
    const int clerk = addLoginUser(QStringLiteral("店员"), PasswordHash::hash(QStringLiteral("1"), 1000), QStringLiteral("YWY2"));
    dm().CurrentUserId = 2;
    ScriptedPrompt prompt;
    TMainjc_frm w;
    // "系统锁定", then the clerk logs in.
    ModalRunner::setScript([](QWidget* f) {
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
    Startup::clearEndRequest();
}

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
