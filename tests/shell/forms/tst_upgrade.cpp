/*
 * Clicks through the upgrade wizard on an older database as a user would: turn the page, run the
 * upgrade, run it again into a forced failure, close the window. A scripted prompt records every
 * message shown, and the log box, the settings and the window's state are compared after each
 * step. The steps build on one another, so their order matters.
 */
#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/SchemaUpgrade.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "shell/forms/updata_frm.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "support/OlderDatabase.h"
#include "support/TestEnv.h"
#include "support/UpgradeLog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

class UpgradeFormsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void wizardPagesAndRun();

private:
    // The program runs on an older database.
    QSqlDatabase older();
    // Dereferences m_env, so it may be called only after older() has created the environment.
    IniFile& settings() { return m_env->data().settings(); }

    std::unique_ptr<TestEnv> m_env;
};

void UpgradeFormsTest::init() {}

// Runs after the test function has returned, even when a check ended it early, so the form and the
// database handle are gone before the environment is.
void UpgradeFormsTest::cleanup() { m_env.reset(); }

// The file is created at the path in force once the environment exists, and restart() then opens
// it. A failure ends the program through qFatal, because QVERIFY and QCOMPARE return without a
// value and cannot stand in a function that returns one.
QSqlDatabase UpgradeFormsTest::older()
{
    m_env = std::make_unique<TestEnv>(false);
    OlderDatabase::create(AppPaths::databaseFile());
    if (m_env->restart() != Tdm::StartResult::Ok)
        qFatal("older database does not open");
    return m_env->data().db();
}

void UpgradeFormsTest::wizardPagesAndRun()
{
    QSqlDatabase db = older();
    ScriptedPrompt prompt;

    Tupdata_frm form;
    QCOMPARE(form.objectName(), QStringLiteral("updata_frm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("升级数据库"));
    struct {
        QStackedWidget* pcNav;
        QWidget* tsIntro;
        QWidget* tsWork;
        QPushButton* btnNext;
        QPushButton* btnStart;
        QPlainTextEdit* mmLog;
    } w{form.findChild<QStackedWidget*>("pcNav"), form.findChild<QWidget*>("tsIntro"),
        form.findChild<QWidget*>("tsWork"),       form.findChild<QPushButton*>("btnNext"),
        form.findChild<QPushButton*>("btnStart"), form.findChild<QPlainTextEdit*>("mmLog")};
    auto* ui = &w;
    // findChild gives null for a missing name or a wrong type; stopping here keeps the clicks
    // below from using a null pointer.
    QVERIFY(ui->pcNav && ui->tsIntro && ui->tsWork && ui->btnNext && ui->btnStart && ui->mmLog);
    QCOMPARE(ui->pcNav->currentWidget(), ui->tsIntro);
    QCOMPARE(ui->btnNext->text(), QStringLiteral("下一步-->"));
    ui->btnNext->click();
    QCOMPARE(ui->pcNav->currentWidget(), ui->tsWork);
    QCOMPARE(ui->btnNext->text(), QStringLiteral("关闭(&C)"));

    // the upgrade runs on a connection of its own on a worker thread: the window's event loop
    // keeps running meanwhile
    int ticks = 0;
    QTimer clock;
    clock.setInterval(1);
    connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start();
    // The log is complete when click() returns, so the clock can tick only if events are handled
    // inside the click.
    ui->btnStart->click();
    clock.stop();
    QVERIFY(ticks > 0);
    QVERIFY2(prompt.calls.isEmpty(), qPrintable(prompt.texts().join('\n')));
    QCOMPARE(ui->mmLog->toPlainText().split(QLatin1Char('\n')), partLog(true));
    QCOMPARE(settings().readString("sjk", "zhengjianlx"), QStringLiteral("批发客户类型"));

    // a failing run shows its error and says so in the log
    Sql::exec(db, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Pos_Setting "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger refuses inserts only, so this delete succeeds, and the next run meets the
    // refusal when it fills the emptied table again.
    Sql::exec(db, QStringLiteral("DELETE FROM Pos_Setting"));
    // Without this the last line checked below could come from the first run.
    ui->mmLog->clear();
    ui->btnStart->click();
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls.first().kind, QStringLiteral("error"));
    QCOMPARE(ui->mmLog->toPlainText().split(QLatin1Char('\n')).constLast(), SchemaUpgrade::rolledBackLine());

    // The form was never shown until now; without this the check that closing hides it would pass
    // by itself.
    form.show();
    ui->btnNext->click();
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(UpgradeFormsTest)
#include "tst_upgrade.moc"
