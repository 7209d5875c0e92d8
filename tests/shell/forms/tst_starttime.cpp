#include "FormRegistration.h"
#include "core/Database.h"
#include "core/Prompt.h"
#include "core/Tdm.h"
#include "framework/ModalRunner.h"
#include "framework/QtPrompt.h"
#include "shell/forms/Startup.h"
#include "platform/AppPaths.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QVBoxLayout>
#include <QtTest>

// Start to login: the program started on a program folder until its login dialog is on the
// screen, beside a bare program that opens the same database, runs the same start-up queries
// and shows a dialog. Both are this binary run again (TXL_START=program|bare, TXL_ROOT=folder),
// so that they can also be timed from outside as whole processes.
namespace {
// The program's own start; the login dialog, once shown, is cancelled (the program ends).
int startProgram()
{
    AppPaths::setRoot(qEnvironmentVariable("TXL_ROOT"));
    QtPrompt prompt;
    Prompt::install(&prompt);
    registerAllForms();   // as the program does before its start
    bool reached = false;
    ModalRunner::setScript([&](QWidget* form) {
        if (form->objectName() != QLatin1String("Form5"))
            return int(QDialog::Rejected);
        form->show();
        reached = QTest::qWaitForWindowExposed(form);
        return int(QDialog::Rejected);
    });
    Startup::run(*qApp);
    return reached ? 0 : 1;
}

// What the program does against the database before its login, without the program (the
// whole-file check runs beside the login).
int startBare()
{
    const QString root = qEnvironmentVariable("TXL_ROOT");
    QSqlDatabase db = Database::openExisting(root + "/txl.db", "bare");
    QSqlQuery q(db);
    q.exec("BEGIN IMMEDIATE");
    q.exec("PRAGMA user_version = 0");
    q.exec("ROLLBACK");
    q.exec("SELECT userunitname, Address, Contact, Phone FROM company LIMIT 1");
    q.exec("SELECT name FROM log");
    while (q.next()) {
    }
    q.finish();
    QDialog d;
    d.setWindowTitle("登陆");
    auto* lay = new QVBoxLayout(&d);
    lay->addWidget(new QLabel("用户名：", &d));
    d.show();
    return QTest::qWaitForWindowExposed(&d) ? 0 : 1;
}

qint64 timedRun(const QString& mode, const QString& root)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TXL_START", mode);
    env.insert("TXL_ROOT", root);
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return t.elapsed();
}
}

class StartTimeTest : public QObject {
    Q_OBJECT
private slots:
    void startToLoginBesideBareProgram();
};

void StartTimeTest::startToLoginBesideBareProgram()
{
    TestEnv env;
    env.data().ExecTempSQL("insert into company(userunitname) values ('演示店')");
    env.data().closeDatabase();
    // the program folder as installed: resource files and pictures made at build time
    for (const QString f : {"Resuorce.rcc", "ResIntf.rcc"})
        QVERIFY(QFile::copy(TestEnv::buildDir() + "/program/" + f, env.path(f)));
    QList<qint64> program, bare;
    for (int i = 0; i < 3; ++i) {
        program << timedRun("program", env.root());
        bare << timedRun("bare", env.root());
    }
    QVERIFY(!program.contains(-1));
    QVERIFY(!bare.contains(-1));
    std::sort(program.begin(), program.end());
    std::sort(bare.begin(), bare.end());
    qInfo("start to login: program %lld ms, bare program %lld ms (median of 3)", program[1], bare[1]);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QByteArray mode = qgetenv("TXL_START");
    if (mode == "program")
        return startProgram();
    if (mode == "bare")
        return startBare();
    StartTimeTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_starttime.moc"
