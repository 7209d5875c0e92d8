// Pictures of the first-run shop dialog, the login and the seven pages of the main window, for
// looking at them (saved in $TXL_SCREENSHOT_DIR, default <tmp>/txl-screens). A tool, not part of
// the suite: cmake --build build --target txl-screens, then run build/tests/txl-screens.
#include "core/forms/Company_frm.h"
#include "core/forms/Form5.h"
#include "core/forms/mainjc_frm.h"
#include "FormRegistration.h"
#include "tst_shell_fixture.h"

#include <QApplication>
#include <QtTest>

class ShellScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstRunAndLoginDialogs();
    void mainWindowPages();
    void skins();

private:
    QString shot(const QString& name) const { return m_dir + QLatin1Char('/') + name + QStringLiteral(".png"); }
    QString m_dir;
};

void ShellScreensTest::initTestCase()
{
    registerAllForms();
    m_dir = qEnvironmentVariable("TXL_SCREENSHOT_DIR", QDir::tempPath() + QStringLiteral("/txl-screens"));
    QDir().mkpath(m_dir);
}

void ShellScreensTest::firstRunAndLoginDialogs()
{
    ShellEnv env;
    QVERIFY(env.started());
    {
        TCompany_frm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(shot(QStringLiteral("company_first_run"))));
    }
    addLoginUser(QStringLiteral("收银员"), PasswordHash::hash(QStringLiteral("1234"), 1000));
    {
        TForm5 dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(shot(QStringLiteral("login"))));
    }
}

void ShellScreensTest::mainWindowPages()
{
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    env.data().settings().writeString(QStringLiteral("daili"), QStringLiteral("info"), QStringLiteral("本地代理：城东数码服务部"));
    dm().CurrentUserId = 2;
    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 7; ++i) {
        w.showPage(i);
        QCoreApplication::processEvents();
        QVERIFY(w.grab().save(shot(QStringLiteral("main_page%1").arg(i))));
    }
}

void ShellScreensTest::skins()
{
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    const QStringList skins = QDir(env.path(QStringLiteral("data/skindata"))).entryList({QStringLiteral("*.skn")});
    QVERIFY(!skins.isEmpty());
    for (int i = 0; i < skins.size(); ++i) {
        env.data().settings().writeString(QStringLiteral("skindata"), QStringLiteral("skin"), skins[i]);
        QVERIFY(Startup::applySkin());
        TCompany_frm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(shot(QStringLiteral("skin%1_company").arg(i))));
    }
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(ShellScreensTest)
#include "shell_screens.moc"
