#include "FormRegistration.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "shell/forms/Form5.h"
#include "framework/ModalRunner.h"
#include "framework/QtTexts.h"
#include "shell/forms/Startup.h"
#include "platform/AppPaths.h"
#include "support/TestEnv.h"
#include "tst_shell_fixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A database whose rows fill most of the file, damaged in the middle of the file; its
// first page (the header) is intact, so it still opens.
void damageMiddle(TestEnv& env)
{
    {
        Transaction t(env.data().db());
        for (int i = 0; i < 4000; ++i)
            env.data().ExecTempSQL("insert into tceshi(t) values (?)", {QString(700, QChar(u'码'))});
        t.commit();
    }
    env.data().closeDatabase();
    QFile f(env.data().databasePath());
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.size() > 64 * 4096);
    f.seek((f.size() / 2) / 4096 * 4096);
    f.write(QByteArray(3 * 4096, '\xA5'));
}

// The test binary run again as the program: it starts on the given folder (as an ordinary
// user when the tests run as root, so that folder permissions apply) and prints what it showed.
struct Run {
    int status = -1;
    int messages = 0;
    QString shown;
};
Run startProgram(const QString& root)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TXL_TEST_START", root);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        qWarning("%s", p.readAllStandardError().constData());
        return r;
    }
    r.status = p.exitCode();
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.messages = out.section('\n', 0, 0).toInt();
    r.shown = out.section('\n', 1);
    return r;
}

int startAsProgram()
{
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        return 99;
    AppPaths::setRoot(qEnvironmentVariable("TXL_TEST_START"));
    ScriptedPrompt prompt;
    registerAllForms();   // as the program does before its start
    // The login, when it comes, is confirmed as the administrator (no password).
    ModalRunner::setScript([](QWidget* f) {
        if (auto* login = qobject_cast<TForm5*>(f)) {
            login->RzBitBtn1Click();
            return login->result();
        }
        return int(QDialog::Rejected);
    });
    const int status = Startup::run(*qApp);
    QTextStream out(stdout);
    out << prompt.calls.size() << '\n' << prompt.texts().join('\n') << '\n';
    return status;
}
}

class StartChecksTest : public QObject {
    Q_OBJECT
private slots:
    void damagedMiddleIsRefusedAtStart();
    void damageMetLaterGivesTheSameAdvice();
    void trustedStartStillEndsOnDamageTheCheckFinds();
    void refusedStartsEndWithNonZeroStatus_data();
    void refusedStartsEndWithNonZeroStatus();
    void qtTextsInChinese();
    void datesInChinese();
};

void StartChecksTest::damagedMiddleIsRefusedAtStart()
{
    TestEnv env;
    damageMiddle(env);
    const QByteArray before = bytes(env.data().databasePath());
    // the whole-file check runs beside the login: the start itself goes on
    QCOMPARE(env.restart(), Tdm::StartResult::Ok);
    const QString found = env.data().fileCheckResult();
    QVERIFY2(found.startsWith(QStringLiteral("数据库文件 %1 已损坏，程序不能启动。")
                                  .arg(QDir::toNativeSeparators(env.data().databasePath()))),
             qPrintable(found));
    QVERIFY(found.contains(QStringLiteral("kvset.dat")));
    QCOMPARE(env.data().fileCheckResult(), found);   // asked again, the same answer
    QCOMPARE(bytes(env.data().databasePath()), before);   // the check changes nothing
}

void StartChecksTest::damageMetLaterGivesTheSameAdvice()
{
    TestEnv env;
    damageMiddle(env);
    // opened without the start checks, as if the damage came during the run
    QSqlDatabase db = Database::openExisting(env.data().databasePath(), "later");
    QString message;
    try {
        Sql::scalar(db, "select count(*), max(t) from tceshi where t like '%x%'");
    } catch (const AppError& e) {
        message = e.message();
    }
    db = QSqlDatabase();
    Database::close("later");
    // the advice first, the engine's words only as the last line
    QVERIFY2(message.startsWith(QStringLiteral("数据库操作失败：数据库文件 %1 已损坏。请在“备份恢复”中恢复最近一次的备份。\n（详细信息：")
                                    .arg(QDir::toNativeSeparators(env.data().databasePath()))),
             qPrintable(message));
    Database::clearLastingFault();
}

// After a clean exit the login need not wait for the whole-file check; damage that nothing outside
// shows (same size, same time) is still found by it, and the run ends with its message.
void StartChecksTest::trustedStartStillEndsOnDamageTheCheckFinds()
{
    ShellEnv env;
    const QString db = env.data().databasePath();
    env.data().ExecTempSQL("insert into company(userunitname) values ('演示店')");
    {
        Transaction t(env.data().db());
        for (int i = 0; i < 4000; ++i)
            env.data().ExecTempSQL("insert into tceshi(t) values (?)", {QString(700, QChar(u'码'))});
        t.commit();
    }
    env.data().closeAtCleanExit();
    QVERIFY(QFile::exists(Tdm::cleanExitMarkFile(db)));
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(db).constData(), &st) == 0);
    {
        QFile f(db);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek((f.size() / 2) / 4096 * 4096);
        f.write(QByteArray(3 * 4096, '\xA5'));
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(db).constData(), times, 0) == 0);
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QFile::setPermissions(env.root(), all);
    QFile::setPermissions(env.path("data/sys.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    QFile::setPermissions(Tdm::cleanExitMarkFile(db), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    const Run run = startProgram(env.root());
    QVERIFY2(run.shown.startsWith(QStringLiteral("数据库文件 %1 已损坏").arg(QDir::toNativeSeparators(db))),
             qPrintable(QString::number(run.status) + ": " + run.shown));
    QCOMPARE(run.messages, 1);
    QCOMPARE(run.status, 1);
    QVERIFY(!QFile::exists(Tdm::cleanExitMarkFile(db)));   // used once, and a damaged file gets none
}

void StartChecksTest::refusedStartsEndWithNonZeroStatus_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");   // start of the one text shown
    QTest::newRow("damaged middle, no shop name yet") << "damaged" << "数据库文件 %db 已损坏，程序不能启动。";
    QTest::newRow("damaged middle, at the login") << "damaged-named" << "数据库文件 %db 已损坏，程序不能启动。";
    QTest::newRow("folder cannot be written") << "folder" << "程序文件夹 %root 无法写入，程序不能启动。";
    QTest::newRow("database cannot be written") << "file" << "数据库文件 %db 无法写入，程序不能启动。";
    QTest::newRow("no database") << "nodb" << "无法打开数据库：找不到数据库文件";
    QTest::newRow("no settings file") << "noini" << "缺少本系统的Ini文件，项目不能启动";
}

void StartChecksTest::refusedStartsEndWithNonZeroStatus()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    ShellEnv env;   // the program folder as installed, with the files made at build time
    const QString db = env.data().databasePath();
    if (situation == "damaged-named")
        env.data().ExecTempSQL("insert into company(userunitname) values ('演示店')");
    if (situation.startsWith("damaged"))
        damageMiddle(env);
    if (situation == "folder") {
        // a file in the rollback journal (a restored backup), not switched by the check since
        QVERIFY(env.data().waitForFileCheck().isEmpty());
        QCOMPARE(env.data().scalar("PRAGMA journal_mode = DELETE").toString(), QStringLiteral("delete"));
    }
    env.data().closeDatabase();
    // the program (possibly another user) must reach the files
    QFile::setPermissions(env.path("data/sys.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QFile::setPermissions(env.root(), all);
    if (situation == "folder")
        QFile::setPermissions(env.root(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    else if (situation == "file")
        QFile::setPermissions(db, QFile::ReadOwner | QFile::ReadOther);
    else if (situation == "nodb")
        QVERIFY(QFile::remove(db));
    else if (situation == "noini")
        QVERIFY(QFile::remove(env.path("data/sys.ini")));
    const QByteArray before = bytes(db);

    const Run run = startProgram(env.root());
    QFile::setPermissions(env.root(), all);
    message.replace("%db", QDir::toNativeSeparators(db)).replace("%root", QDir::toNativeSeparators(env.root()));
    QVERIFY2(run.shown.startsWith(message), qPrintable(QString::number(run.status) + ": " + run.shown));
    QCOMPARE(run.messages, 1);   // one message, then the end
    QCOMPARE(run.status, 1);
    QCOMPARE(bytes(db), before);
}

// Qt's standard texts in Chinese from the one loader the start uses; a missing catalogue leaves
// them English and says so in the log, naming the file.
void StartChecksTest::qtTextsInChinese()
{
    for (QTranslator* t : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        qApp->removeTranslator(t);
        delete t;
    }
    QTemporaryDir empty;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(
                                           QDir(empty.path()).filePath("qtbase_zh_CN.qm")) + " is missing"));
    QVERIFY(!QtTexts::installChinese(*qApp, empty.path()));
    {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }

    if (!QFile::exists(QtTexts::catalogueFolder() + "/qtbase_zh_CN.qm"))
        QSKIP("Qt's Chinese translations are not installed");
    QVERIFY(QtTexts::installChinese(*qApp));
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("是(&Y)"));
    // a second start in the same process keeps the one installed
    QVERIFY(QtTexts::installChinese(*qApp, empty.path()));
    QCOMPARE(qApp->findChildren<QTranslator*>(QStringLiteral("qtbase_zh_CN"), Qt::FindDirectChildrenOnly).size(), 1);
}

// Calendars and date edits made after the start read month names in Chinese.
void StartChecksTest::datesInChinese()
{
    Startup::useChineseLocale();
    QDateEdit edit(QDate(2026, 12, 16));
    edit.setDisplayFormat(QStringLiteral("d MMM"));
    QCOMPARE(edit.text(), QStringLiteral("16 12月"));
    QCalendarWidget calendar;
    QCOMPARE(calendar.locale().language(), QLocale::Chinese);
    QCOMPARE(calendar.locale().territory(), QLocale::China);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TXL_TEST_START"))
        return startAsProgram();
    StartChecksTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startchecks.moc"
