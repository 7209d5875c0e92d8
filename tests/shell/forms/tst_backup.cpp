/*
 * Tests backup, restore and the question asked on exit, using real database files under a TestEnv
 * root. Rows in tceshi serve as marks: a backup is taken at one count and the live data moves on,
 * so the count shows which state a file holds. The kill tests start this same binary again;
 * runKilled passes the job in TXL_TEST_ variables, main hands over to runChild, and a step
 * observer kills that process at the named step. The parent then examines the files left behind.
 * The step observer is shared state, so a test that sets it has to clear it.
 */
#include "core/Backup.h"
#include "core/Database.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "shell/forms/Fbackup.h"
#include "shell/forms/Startup.h"
#include "platform/AppPaths.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <thread>

namespace {
int marks(Tdm& d) { return d.scalar("select count(*) from tceshi").toInt(); }
void addMark(Tdm& d) { d.ExecTempSQL("insert into tceshi(t) values ('1')"); }
void setShop(Tdm& d, const QString& name)
{
    // Leaves exactly one shop row. Tdm keeps the shop record in memory, so without the reload
    // company() would still give the old name.
    d.ExecTempSQL("delete from company");
    d.ExecTempSQL("insert into company(userunitname) values (?)", {name});
    d.reloadCompany();
}
QStringList stampFolders(const QString& base)
{
    // A base folder that does not exist gives an empty list, the same as one without backups, so
    // callers need not create it first.
    return QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}
// Files beside the live database that the program made (safety copies, copies being restored),
// except its own log while it is open (a restored file logs ahead) and the desks' lock file.
QStringList companions(const QString& live)
{
    const QFileInfo fi(live);
    // The pattern asks for at least one character after the live name. With txl.db, the file
    // itself does not match, while txl.db.replaced-1 does.
    QStringList out = fi.absoluteDir().entryList({fi.fileName() + "?*"}, QDir::Files | QDir::Hidden, QDir::Name);
    out.removeAll(fi.fileName() + "-wal");
    out.removeAll(fi.fileName() + "-shm");
    out.removeAll(fi.fileName() + ".lock");
    return out;
}
QByteArray bytes(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
int marksIn(const QString& file)
{
    int n = -1;
    {
        // The handle lives in its own block so that it is gone before the connection is closed by
        // name. Qt complains when a connection is removed while a handle to it still exists.
        QSqlDatabase db = Database::openExisting(file, "peek");
        n = Sql::scalar(db, "select count(*) from tceshi").toInt();
    }
    Database::close("peek");
    return n;
}

// The test binary run again as a second program: it starts on the given program folder and
// runs a backup or a restore that is killed (SIGKILL, as a power cut) at the named step.
int runKilled(const QString& root, const QString& job, const QString& step, const QString& file = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set only in the environment of the new process. main looks for this variable to decide
    // between child and test run, so the parent is not affected.
    env.insert("TXL_TEST_CHILD", job);
    env.insert("TXL_TEST_ROOT", root);
    env.insert("TXL_TEST_STEP", step);
    env.insert("TXL_TEST_FILE", file);
    p.setProcessEnvironment(env);
    // The child's output goes straight to this program's output, so its messages appear in the
    // test log.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), {});
    // Up to a minute is allowed. A child that does not start or does not end in that time gives
    // -1, which no caller accepts.
    if (!p.waitForFinished(60000))
        return -1;
    // A killed process has no useful exit code, so a crash exit is reported as 9, the number of
    // SIGKILL. A child that ends normally gives 2 when the data did not open, or 3 when the step
    // was never reached, and the comparison with 9 then fails.
    return p.exitStatus() == QProcess::CrashExit ? 9 : p.exitCode();
}
}

class BackupTest : public QObject {
    Q_OBJECT
private slots:
    void backupIsACheckedCopyInATimestampFolder();
    void backupRefusals_data();
    void backupRefusals();
    void failedCopyIsReportedAsFailure();
    void restoreRoundTrip();
    void restoreRefusesBadChoices_data();
    void restoreRefusesBadChoices();
    void restoreThatCannotOpenPutsLiveDataBack();
    void restoreWhileAnotherDeskHasTheFileOpen_data();
    void restoreWhileAnotherDeskHasTheFileOpen();
    void restoreAcceptsOlderSchema();
    void exitBackup_data();
    void exitBackup();
    void dialogBacksUpAndRestores();
    void restoreNeverDeletesAChosenFile_data();
    void restoreNeverDeletesAChosenFile();
    void incompleteBackupIsNoBackup();
    void copiesAndChecksRunOnTheWorker();
    void killedBackupLeavesNoFalseBackup_data();
    void killedBackupLeavesNoFalseBackup();
    void killedRestoreLeavesOldOrNewDataWhole_data();
    void killedRestoreLeavesOldOrNewDataWhole();
};

void BackupTest::backupIsACheckedCopyInATimestampFolder()
{
    TestEnv env;
    addMark(env.data());
    setShop(env.data(), "一号店");
    QList<int> progress;
    // a path typed the Windows way, with a trailing backslash and missing levels
    const QString base = env.root() + "\\bak\\a\\b\\";
    // A fixed time makes the folder name predictable: 4 May 2010, 13:07:09 becomes 2010_05_04
    // 13_07_09.
    const QDateTime when(QDate(2010, 5, 4), QTime(13, 7, 9));
    const Backup::Result r = Backup::backupTo(base, [&](int p) { progress << p; }, when);
    QVERIFY2(r.ok(), qPrintable(r.detail));
    const QString expected = env.root() + "/bak/a/b/2010_05_04 13_07_09/kvset.dat";
    QCOMPARE(r.file, expected);
    QCOMPARE(Database::checkFile(expected), QString());
    // The whole sequence is compared, so a step added to or dropped from the progress reports has
    // to be changed here too. The parentheses keep the commas from splitting the macro's
    // arguments.
    QCOMPARE(progress, (QList<int>{40, 50, 70, 100}));
    QCOMPARE(Backup::messageFor(r, false).text, QStringLiteral("数据库备份成功！"));
    QCOMPARE(Backup::messageFor(r, false).caption, QStringLiteral("系统提示"));

    // the copy holds the data
    {
        // A second connection with its own name reads the copy while the live one stays open. The
        // block ends the handle before the connection is closed.
        QSqlDatabase db = Database::openExisting(expected, "copy");
        QCOMPARE(Sql::scalar(db, "select count(*) from tceshi").toInt(), 1);
        QCOMPARE(Sql::scalar(db, "select userunitname from company").toString(), QStringLiteral("一号店"));
    }
    Database::close("copy");

    // a second later: a second folder; within the same second: a third, numbered
    QVERIFY(Backup::backupTo(base, {}, when.addSecs(1)).ok());
    QCOMPARE(stampFolders(env.root() + "/bak/a/b").size(), 2);
    const Backup::Result again = Backup::backupTo(base, {}, when);
    QVERIFY2(again.ok(), qPrintable(again.detail));
    // The first folder of that second keeps the bare stamp, so the next one ends in -2. The
    // earlier backup is not overwritten.
    QCOMPARE(again.file, env.root() + "/bak/a/b/2010_05_04 13_07_09-2/kvset.dat");
    QCOMPARE(stampFolders(env.root() + "/bak/a/b").size(), 3);
    // the live database is still usable
    addMark(env.data());
    QCOMPARE(marks(env.data()), 2);
}

void BackupTest::backupRefusals_data()
{
    QTest::addColumn<QString>("situation");
    // The status is carried as an int and compared as an int in the test.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty path") << "empty" << int(Backup::Status::NoPath) << "请指定备份路径！";
    QTest::newRow("blank path") << "blank" << int(Backup::Status::NoPath) << "请指定备份路径！";
    QTest::newRow("path is a file") << "file" << int(Backup::Status::CannotCreate) << "不能创建备份路径！";
    QTest::newRow("no data folder") << "nodata" << int(Backup::Status::NoTarget) << "没有找到目标文件！";
}

void BackupTest::backupRefusals()
{
    QFETCH(QString, situation);
    QFETCH(int, status);
    QFETCH(QString, text);
    TestEnv env;
    QString base = env.root() + "/bak";
    if (situation == "empty")
        base.clear();
    else if (situation == "blank")
        base = "   ";
    else if (situation == "file") {
        // An ordinary file takes the name the backup folder would need, so the folder cannot be
        // created.
        QFile f(base);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    } else if (situation == "nodata") {
        // The database file disappears while the connection is still open. The backup has to
        // notice that the file is missing from the disk and not rely on the open connection.
        QVERIFY(QDir(env.path("data")).removeRecursively());
    }
    QList<int> progress;
    const Backup::Result r = Backup::backupTo(base, [&](int p) { progress << p; });
    QCOMPARE(int(r.status), status);
    // A refusal sets the progress back to 0. The callback must have been called at least once,
    // since last() needs a list that is not empty.
    QCOMPARE(progress.last(), 0);
    QCOMPARE(Backup::messageFor(r, false).text, text);
    QCOMPARE(Backup::messageFor(r, false).caption, QStringLiteral("提示信息"));
    // Only here is the path itself usable, so a folder could have been made before the missing
    // data was noticed.
    if (situation == "nodata")
        QVERIFY(stampFolders(base).isEmpty());
}

void BackupTest::failedCopyIsReportedAsFailure()
{
    TestEnv env;
    // a copy cannot be made while a transaction is open on the connection
    Transaction t(env.data().db());
    const Backup::Result r = Backup::backupTo(env.root() + "/bak");
    QCOMPARE(r.status, Backup::Status::CopyFailed);
    QVERIFY(Backup::messageFor(r, false).text.startsWith(QStringLiteral("数据库备份失败！")));
    QVERIFY(stampFolders(env.root() + "/bak").isEmpty());   // no half-made backup is left
    t.rollback();
    // the copy itself fails (its file name is taken by a folder)
    Backup::setStepObserver([&](const char* step) {
        // This step is reported when the folder exists and the copy has not begun. A folder named
        // kvset.dat placed there now blocks the copy's file name. The step is wrapped in a
        // QByteArray so that the text is compared and not the pointer.
        if (QByteArray(step) == "backup:folder")
            for (const QString& f : stampFolders(env.root() + "/bak"))
                QDir(env.root() + "/bak/" + f).mkdir("kvset.dat");
    });
    const Backup::Result failed = Backup::backupTo(env.root() + "/bak");
    // Cleared before the checks, because a failing check returns from the function at once. The
    // observer refers to the local env and would otherwise be called after env is gone.
    Backup::setStepObserver({});
    QCOMPARE(failed.status, Backup::Status::CopyFailed);
    QVERIFY(!failed.detail.isEmpty());
    QVERIFY(stampFolders(env.root() + "/bak").isEmpty());
}

void BackupTest::restoreRoundTrip()
{
    TestEnv env;
    addMark(env.data());
    setShop(env.data(), "旧店名");
    const Backup::Result r = Backup::backupTo(env.root() + "/bak");
    QVERIFY(r.ok());
    // From here the live data has three marks and the backup one, so the counts below tell the two
    // apart.
    addMark(env.data());
    addMark(env.data());
    setShop(env.data(), "新店名");
    QList<int> progress;
    QString kept;
    // An empty string means success. The name of the file holding the replaced data comes back
    // through the last argument.
    QCOMPARE(Backup::restoreFrom(r.file, [&](int p) { progress << p; }, {}, &kept), QString());
    QCOMPARE(progress.last(), 100);
    QCOMPARE(marks(env.data()), 1);
    QCOMPARE(env.data().company().userunitname, QStringLiteral("旧店名"));   // shop record reloaded
    // The replaced data stays, whole, under a name the start does not report; no restore copy left.
    const QString live = env.data().databasePath();
    QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(live).absolutePath());
    QVERIFY2(QFileInfo(kept).fileName().startsWith(QFileInfo(live).fileName() + ".replaced-"), qPrintable(kept));
    QCOMPARE(companions(live), QStringList{QFileInfo(kept).fileName()});
    QCOMPARE(marksIn(kept), 3);
    // Only copies left by an interrupted restore are listed here. A finished restore has given its
    // copy the .replaced- name, so the next start has nothing to report.
    QCOMPARE(Backup::keptSafetyCopies(), QStringList());
    // the restored database is writable through the one connection
    addMark(env.data());
    QCOMPARE(marks(env.data()), 2);
}

void BackupTest::restoreRefusesBadChoices_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty choice") << "empty";
    QTest::newRow("missing file") << "missing";
    QTest::newRow("text file") << "garbage";
    QTest::newRow("foreign database") << "foreign";
    QTest::newRow("damaged backup") << "damaged";
    QTest::newRow("newer schema") << "newer";
    QTest::newRow("the live file itself") << "live";
}

void BackupTest::restoreRefusesBadChoices()
{
    QFETCH(QString, kind);
    TestEnv env;
    addMark(env.data());
    setShop(env.data(), "本店");
    // The missing case has no branch below: this name is simply never created.
    QString file = env.root() + "/choice.dat";
    if (kind == "empty") {
        file.clear();
    } else if (kind == "garbage") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The text starts with the genuine 16-byte SQLite header, which ends in a null. The length
        // is passed because a plain string would stop at that null: 16 bytes of header and 15 of
        // text make 31.
        f.write("SQLite format 3\0 but not really", 31);
    } else if (kind == "foreign") {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        other.setDatabaseName(file);
        QVERIFY(other.open());
        // A sound SQLite database that even has a table of the right name. It lacks the
        // application id, so a check that looked only for the table would accept it.
        QSqlQuery(other).exec("create table tceshi(id integer, t text)");
        other.close();
        // The handle is emptied before the connection is removed; Qt warns of a connection still
        // in use otherwise.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("foreign");
    } else if (kind == "damaged" || kind == "newer") {
        const Backup::Result r = Backup::backupTo(env.root() + "/bak");
        QVERIFY(r.ok());
        file = r.file;
        if (kind == "newer") {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "newer");
            c.setDatabaseName(file);
            QVERIFY(c.open());
            // Any number above the schema version this program knows would do.
            QSqlQuery(c).exec("PRAGMA user_version=999");
            c.close();
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase("newer");
        } else {
            // overwrite a stretch in the middle of the file
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            // Above this size the 4096 bytes written from the middle stay inside the file. With
            // 8193 bytes the stretch starts at 4096 and ends before 8192, so the length and the
            // header are unchanged and only a check of the contents can find the damage.
            QVERIFY(size > 8192);
            f.seek(size / 2);
            f.write(QByteArray(4096, '\xA5'));
        }
    } else if (kind == "live") {
        file = env.data().databasePath();
    }
    QList<int> progress;
    const QString problem = Backup::restoreFrom(file, [&](int p) { progress << p; });
    QVERIFY(!problem.isEmpty());
    QCOMPARE(progress.last(), 0);
    // the live data is intact and the connection works
    QCOMPARE(marks(env.data()), 1);
    QCOMPARE(env.data().company().userunitname, QStringLiteral("本店"));
    addMark(env.data());
    QCOMPARE(marks(env.data()), 2);
    // A refused restore leaves neither a safety copy nor a half-made restore copy beside the live
    // file.
    QCOMPARE(companions(env.data().databasePath()), QStringList());
}

// Another desk has the file open: swapping it would leave that desk writing into the replaced
// file. The restore refuses, says what to do, and the live data stays as it was.
void BackupTest::restoreWhileAnotherDeskHasTheFileOpen_data()
{
    QTest::addColumn<bool>("logsAhead");
    QTest::newRow("this program elsewhere, rollback journal") << false;
    QTest::newRow("another program's log beside the file") << true;
}

void BackupTest::restoreWhileAnotherDeskHasTheFileOpen()
{
    QFETCH(bool, logsAhead);
    TestEnv env;
    addMark(env.data());
    const Backup::Result r = Backup::backupTo(env.root() + "/bak");
    QVERIFY(r.ok());
    addMark(env.data());
    const QString live = env.data().databasePath();
    {
        QSqlDatabase other;
        if (logsAhead) {
            QCOMPARE(env.data().waitForFileCheck(), QString());   // the file logs ahead from here
            // A plain Qt connection, not one made by Database, plays the part of another program.
            other = QSqlDatabase::addDatabase("QSQLITE", "other desk");
            other.setDatabaseName(live);
            QVERIFY(other.open());
        } else {
            other = Database::openExisting(live, "other desk");
        }
        // SQLite does not touch a file until the first statement needs it, so this query makes
        // sure the other desk really holds the file open.
        QCOMPARE(Sql::scalar(other, "select count(*) from tceshi").toInt(), 2);
        const QString problem = Backup::restoreFrom(r.file);
        QCOMPARE(problem, Backup::heldOpenText());
        QVERIFY(problem.contains(QStringLiteral("请先关闭其它电脑或程序中打开的本软件，再恢复")));
        QCOMPARE(marks(env.data()), 2);   // reopened, nothing swapped
        // The other desk still reads its two marks from the same file, so its connection survived
        // the refused attempt.
        QCOMPARE(Sql::scalar(other, "select count(*) from tceshi").toInt(), 2);
        QCOMPARE(companions(live), QStringList());
    }
    // The handle went out of scope with the block, so the connection can be closed here. Until
    // then each restore would be refused.
    Database::close("other desk");
    // Once the other desk has closed it, the restore goes through.
    QCOMPARE(Backup::restoreFrom(r.file), QString());
    QCOMPARE(marks(env.data()), 1);
}

void BackupTest::restoreThatCannotOpenPutsLiveDataBack()
{
    TestEnv env;
    addMark(env.data());
    // passes the file check (our id, version, intact) but lacks the shop table the data
    // module reads when it opens
    const QString file = env.root() + "/odd.dat";
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "odd");
        c.setDatabaseName(file);
        QVERIFY(c.open());
        QSqlQuery(c).exec("create table tceshi(id integer, t text)");
        // Our own id together with a known version gets the file past the check, so the failure
        // comes only when the data module opens it.
        QSqlQuery(c).exec(QString("PRAGMA application_id=%1").arg(Schema::ApplicationId));
        QSqlQuery(c).exec("PRAGMA user_version=1");
        c.close();
    }
    QSqlDatabase::removeDatabase("odd");
    QCOMPARE(Database::checkFile(file), QString());
    QVERIFY(!Backup::restoreFrom(file).isEmpty());
    // The odd file's tceshi is empty. One mark therefore means the old data is back; 0 would mean
    // that the swapped file is still in place.
    QCOMPARE(marks(env.data()), 1);
    QVERIFY(env.data().db().isOpen());
    QCOMPARE(companions(env.data().databasePath()), QStringList());
}

void BackupTest::restoreAcceptsOlderSchema()
{
    TestEnv env;
    addMark(env.data());
    const Backup::Result r = Backup::backupTo(env.root() + "/bak");
    QVERIFY(r.ok());
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "older");
        c.setDatabaseName(r.file);
        QVERIFY(c.open());
        QSqlQuery(c).exec("PRAGMA user_version=0");
        c.close();
    }
    QSqlDatabase::removeDatabase("older");
    addMark(env.data());
    QCOMPARE(Backup::restoreFrom(r.file), QString());
    QCOMPARE(marks(env.data()), 1);
    // The version is still 0 after the restore: reopening the older file does not raise it.
    QCOMPARE(Schema::storedVersion(env.data().db()), 0);
}

void BackupTest::exitBackup_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("removeData");
    QTest::addColumn<int>("folders");
    // An empty message means that no box follows the question.
    QTest::addColumn<QString>("message");
    QTest::newRow("cancel stays") << int(Prompt::Answer::Cancel) << false << false << 0 << "";
    QTest::newRow("no exits without backup") << int(Prompt::Answer::No) << true << false << 0 << "";
    QTest::newRow("yes backs up") << int(Prompt::Answer::Yes) << true << false << 1 << "数据库备份成功！";
    // With no data folder there is nothing to copy. The answer yes still lets the program close,
    // without a folder and without a message.
    QTest::newRow("yes without data folder") << int(Prompt::Answer::Yes) << true << true << 0 << "";
}

void BackupTest::exitBackup()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, removeData);
    QFETCH(int, folders);
    QFETCH(QString, message);
    TestEnv env;
    if (removeData)
        QVERIFY(QDir(env.path("data")).removeRecursively());
    ScriptedPrompt prompt;
    // The answer is queued before the question is asked. It is stored in the table as an int and
    // turned back into the enum here.
    prompt.pushAnswer(Prompt::Answer(answer));
    QCOMPARE(Backup::confirmExit(), closes);
    QCOMPARE(prompt.calls.first().text,
             QStringLiteral("是否备份后退出\r\n是：备份后退出\r\n否：直接退出\r\n取消：继续停留在主界面"));
    QCOMPARE(prompt.calls.first().caption, QStringLiteral("提示\r\n备份在安装目录下的code文件夹下"));
    const QStringList made = stampFolders(env.path("code"));
    QCOMPARE(made.size(), folders);
    if (folders)
        QCOMPARE(Database::checkFile(env.path("code/" + made.first() + "/kvset.dat")), QString());
    // The question is the first call. The second, if there is one, is the result of the backup, so
    // the two counts are 1 and 2.
    QCOMPARE(prompt.calls.size(), message.isEmpty() ? 1 : 2);
    if (!message.isEmpty())
        QCOMPARE(prompt.lastText(), message);
}

void BackupTest::dialogBacksUpAndRestores()
{
    TestEnv env;
    addMark(env.data());
    ScriptedPrompt prompt;
    TFbackup f;
    // Both paths are cleaned, so a trailing separator in the edit makes no difference.
    QCOMPARE(QDir::cleanPath(f.backupPathEdit()->text()), QDir::cleanPath(env.path("databak")));
    f.findChild<QPushButton*>("RzBitBtn1")->click();
    QCOMPARE(prompt.lastText(), QStringLiteral("数据库备份成功！"));
    QCOMPARE(prompt.calls.last().caption, QStringLiteral("系统提示"));
    QCOMPARE(f.backupProgress()->value(), 100);
    const QStringList made = stampFolders(env.path("databak"));
    QCOMPARE(made.size(), 1);
    // "..." puts the chosen name in the edit
    prompt.pushFile(env.path("other/place.bak"));
    f.chooseBackupPath();
    QCOMPARE(f.backupPathEdit()->text(), env.path("other/place.bak"));

    addMark(env.data());
    // nothing chosen: failure, nothing touched
    f.findChild<QPushButton*>("RzBitBtn3")->click();
    QVERIFY(prompt.lastText().startsWith(QStringLiteral("数据恢复失败！")));
    QCOMPARE(prompt.calls.last().caption, QStringLiteral("系统提示"));
    QCOMPARE(marks(env.data()), 2);
    // The file dialog takes its answer from this queue, so the name must be pushed before
    // chooseRestoreFile is called.
    prompt.pushFile(env.path("databak/" + made.first() + "/kvset.dat"));
    f.chooseRestoreFile();
    f.findChild<QPushButton*>("RzBitBtn3")->click();
    QVERIFY2(prompt.lastText().startsWith(QStringLiteral("数据恢复成功！\n恢复前的数据库已保存为：\n")), qPrintable(prompt.lastText()));
    // The message has three lines, and field 2, counted from 0, is the path. It is shown with the
    // platform's separators and turned back before use.
    const QString kept = QDir::fromNativeSeparators(prompt.lastText().section('\n', 2));
    QVERIFY(QFileInfo(kept).fileName().startsWith("txl.db.replaced-"));
    QCOMPARE(marksIn(kept), 2);   // the data the restore replaced
    QCOMPARE(f.restoreProgress()->value(), 100);
    QCOMPARE(marks(env.data()), 1);
}

void BackupTest::restoreNeverDeletesAChosenFile_data()
{
    // Names of the program's own copies, of this and of older versions.
    QTest::addColumn<QString>("name");
    QTest::newRow("safety copy of an older version") << "txl.db.before-restore";
    QTest::newRow("restore copy of an older version") << "txl.db.restoring";
    QTest::newRow("safety copy left by a killed restore") << "txl.db.before-restore-20240101-120000";
    QTest::newRow("restore copy left by a killed restore") << "txl.db.restoring-20240101-120000";
}

void BackupTest::restoreNeverDeletesAChosenFile()
{
    QFETCH(QString, name);
    TestEnv env;
    addMark(env.data());
    const Backup::Result r = Backup::backupTo(env.root() + "/bak");
    QVERIFY(r.ok());
    // Placed beside the live database, where the restore makes its own copies. The chosen file
    // thus has a name that a clean-up by name would match.
    const QString chosen = env.path(name);
    QVERIFY(QFile::copy(r.file, chosen));
    const QByteArray before = bytes(chosen);
    addMark(env.data());
    addMark(env.data());
    QCOMPARE(Backup::restoreFrom(chosen), QString());
    QCOMPARE(marks(env.data()), 1);
    QCOMPARE(bytes(chosen), before);   // kept, byte for byte
    QStringList others = companions(env.data().databasePath());
    // Each restore keeps the data it replaced, so those files are expected and taken out of the
    // list. Only the chosen file may remain.
    others.removeIf([](const QString& f) { return f.contains(".replaced-"); });   // the replaced data, kept
    QCOMPARE(others, QStringList{name});
    // and again, now that the restored data is live
    QCOMPARE(Backup::restoreFrom(chosen), QString());
    QCOMPARE(bytes(chosen), before);
}

void BackupTest::incompleteBackupIsNoBackup()
{
    TestEnv env;
    const QString base = env.root() + "/bak";
    // what a killed backup leaves, and a folder of the user's that merely looks alike
    QVERIFY(QDir().mkpath(base + "/2020_01_02 03_04_05.incomplete"));
    // The copied file is a real database. Only the .incomplete ending of its folder can make the
    // restore refuse it.
    QVERIFY(QFile::copy(env.data().databasePath(), base + "/2020_01_02 03_04_05.incomplete/kvset.dat"));
    // The ending is the same but the name has no time stamp, which is what keeps the clean-up away
    // from it.
    QVERIFY(QDir().mkpath(base + "/照片.incomplete"));
    ScriptedPrompt prompt;
    const QString problem = Backup::restoreFrom(base + "/2020_01_02 03_04_05.incomplete/kvset.dat");
    QCOMPARE(problem, QStringLiteral("这是一次没有完成的备份，不能用于恢复"));
    // the next backup cleans the leftover, and only that
    QVERIFY(Backup::backupTo(base).ok());
    const QStringList left = stampFolders(base);
    // The two folders are the new backup and the user's own.
    QCOMPARE(left.size(), 2);
    QVERIFY(left.contains("照片.incomplete"));
    QVERIFY(!left.contains("2020_01_02 03_04_05.incomplete"));
}

void BackupTest::copiesAndChecksRunOnTheWorker()
{
    TestEnv env;
    addMark(env.data());
    const auto main = std::this_thread::get_id();
    int steps = 0;
    bool onWorker = true;
    // Runs each step on a new thread and waits for it. The join comes before the return, so the
    // counters can be read without a lock, and what the step refers to is still alive while it
    // runs.
    const Backup::Runner runner = [&](const std::function<void()>& step) {
        ++steps;
        std::thread t([&] {
            // Once false it stays false, so a single step on the main thread is enough to fail the
            // test.
            onWorker = onWorker && std::this_thread::get_id() != main;
            step();
        });
        t.join();
    };
    const Backup::Result r = Backup::backupTo(env.root() + "/bak", {}, QDateTime::currentDateTime(), runner);
    QVERIFY2(r.ok(), qPrintable(r.detail));
    // The whole backup hands over one step, so the copy and its check share one turn on the
    // worker.
    QCOMPARE(steps, 1);
    addMark(env.data());
    QCOMPARE(Backup::restoreFrom(r.file, {}, runner), QString());
    QCOMPARE(steps, 2);   // copy and check in one step; the safety copy is a link, no copy
    QVERIFY(onWorker);
    QCOMPARE(marks(env.data()), 1);
}

void BackupTest::killedBackupLeavesNoFalseBackup_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("whole");   // whether the killed run left a finished backup
    QTest::newRow("folder made") << "backup:folder" << false;
    QTest::newRow("copy written") << "backup:copied" << false;
    QTest::newRow("renamed") << "backup:done" << true;
}

void BackupTest::killedBackupLeavesNoFalseBackup()
{
    QFETCH(QString, step);
    QFETCH(bool, whole);
    TestEnv env;
    addMark(env.data());
    const QString base = env.root() + "/bak";
    // The child opens the same database while this process still has it open. A backup allows
    // that; the restore below needs the file closed first.
    QCOMPARE(runKilled(env.root(), "backup", step), 9);
    const QStringList left = stampFolders(base);
    QCOMPARE(left.size(), 1);
    if (whole) {
        QVERIFY(!left.first().endsWith(".incomplete"));
        QCOMPARE(Database::checkFile(base + "/" + left.first() + "/kvset.dat"), QString());
    } else {
        // recognisable as unfinished: restore refuses it, the next backup removes it
        QVERIFY(left.first().endsWith(".incomplete"));
        QVERIFY(!Backup::restoreFrom(base + "/" + left.first() + "/kvset.dat").isEmpty());
        // The later time gives the new folder a different stamp from the one the killed run left.
        QVERIFY(Backup::backupTo(base, {}, QDateTime::currentDateTime().addSecs(5)).ok());   // a later second
        const QStringList now = stampFolders(base);
        QCOMPARE(now.size(), 1);
        QVERIFY(!now.first().endsWith(".incomplete"));
    }
    // the live data is untouched
    QCOMPARE(marks(env.data()), 1);
}

void BackupTest::killedRestoreLeavesOldOrNewDataWhole_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("live");      // marks in the live file afterwards: 1 restored, 3 old
    QTest::addColumn<bool>("kept");     // a safety copy is left and reported
    // The rows follow the order of the restore. Up to the swap the live file has the old three
    // marks, and from the swap on the restored one. The safety copy exists from its own step on
    // and, as the run is killed, never gets its final .replaced- name.
    QTest::newRow("copied") << "restore:copied" << 3 << false;
    QTest::newRow("checked") << "restore:checked" << 3 << false;
    QTest::newRow("safety copy made") << "restore:safety" << 3 << true;
    QTest::newRow("swapped") << "restore:swapped" << 1 << true;
    QTest::newRow("reopened") << "restore:reopened" << 1 << true;
}

void BackupTest::killedRestoreLeavesOldOrNewDataWhole()
{
    QFETCH(QString, step);
    QFETCH(int, live);
    QFETCH(bool, kept);
    TestEnv env;
    addMark(env.data());
    const Backup::Result r = Backup::backupTo(env.root() + "/bak");
    QVERIFY(r.ok());
    addMark(env.data());
    addMark(env.data());
    const QString db = env.data().databasePath();
    // Closed before the child starts. The child would otherwise see the file held open by another
    // desk and refuse, and no step would be reached.
    env.data().closeDatabase();

    QCOMPARE(runKilled(env.root(), "restore", step, r.file), 9);
    QCOMPARE(Database::checkFile(db), QString());
    QCOMPARE(marksIn(db), live);
    QCOMPARE(Database::checkFile(r.file), QString());   // the chosen backup is untouched
    const QStringList safety = Backup::keptSafetyCopies();
    QCOMPARE(safety.size(), kept ? 1 : 0);
    if (kept) {
        QCOMPARE(marksIn(safety.first()), 3);   // the old data, whole
        // the next start tells where it is
        ScriptedPrompt prompt;
        // The prompt already exists at this point, so a notice shown during or after the start is
        // counted.
        QCOMPARE(env.restart(), Tdm::StartResult::Ok);
        Startup::showStartNotices();
        QCOMPARE(prompt.calls.size(), 1);
        QVERIFY(prompt.lastText().contains(QDir::toNativeSeparators(safety.first())));
        QVERIFY(prompt.lastText().startsWith(QStringLiteral("上次的数据恢复没有完成")));
    } else {
        QCOMPARE(env.restart(), Tdm::StartResult::Ok);
    }
    // a second restore goes through and keeps the reported copy
    QCOMPARE(Backup::restoreFrom(r.file), QString());
    QCOMPARE(marks(env.data()), 1);
    // The second restore keeps the data it replaces under another name, so the list of reported
    // copies is the same as before.
    QCOMPARE(Backup::keptSafetyCopies(), safety);
}

namespace {
// The second program of the kill tests (see runKilled).
int runChild(QApplication& app)
{
    Q_UNUSED(app);
    // The root is set before the data module starts, because the database path depends on it. The
    // bak folder below then lies where the parent looks for it.
    AppPaths::setRoot(qEnvironmentVariable("TXL_TEST_ROOT"));
    const QByteArray stopAt = qgetenv("TXL_TEST_STEP");
    // The step name is captured by value, and comparing a QByteArray with a char pointer compares
    // the text. SIGKILL cannot be caught, so no destructor or clean-up runs, which is what a power
    // cut would do to the program.
    Backup::setStepObserver([stopAt](const char* step) {
        if (stopAt == step)
            std::raise(SIGKILL);
    });
    // The Backup calls below do not take this object, yet they work on the database it opened, so
    // it must stay alive until they return.
    Tdm data;
    if (data.start() != Tdm::StartResult::Ok)
        return 2;
    // A job other than backup is run as a restore, so the name passed by runKilled has to match
    // exactly.
    if (qgetenv("TXL_TEST_CHILD") == "backup")
        Backup::backupTo(AppPaths::file("bak"));
    else
        Backup::restoreFrom(qEnvironmentVariable("TXL_TEST_FILE"));
    return 3;   // the step was never reached
}
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Asked before the test object is made, so the child does its one job and never runs the
    // tests, which would start children again. The application object comes first because both
    // ways need it.
    if (qEnvironmentVariableIsSet("TXL_TEST_CHILD"))
        return runChild(app);
    BackupTest test;
    // main is written out for the child's sake, so this does what QTEST_MAIN would otherwise do:
    // it tells QtTest where the test's source lies.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_backup.moc"
