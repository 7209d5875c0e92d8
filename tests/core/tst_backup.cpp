/*
 * Backs up the live database into timestamped folders, restores it from there and answers the
 * question asked on exit, checking status, message, progress and the files left on disk. The file
 * named in a backup's Result is what the restore tests hand to restoreFrom, some of them after
 * altering it. Rows in tceshi and the shop name in company serve as fingerprints: they are changed
 * before and after a backup, so their values tell which state is live. Backup's calls take no
 * database argument, so a TestEnv has to be alive around them.
 */
#include "core/Backup.h"
#include "core/Database.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "platform/AppPaths.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The tests count on tceshi being empty in a new TestEnv: one addMark gives 1.
int marks(Tdm& d) { return d.scalar("select count(*) from tceshi").toInt(); }
void addMark(Tdm& d) { d.ExecTempSQL("insert into tceshi(t) values ('1')"); }
void setShop(Tdm& d, const QString& name)
{
    d.ExecTempSQL("delete from company");
    d.ExecTempSQL("insert into company(userunitname) values (?)", {name});
    // The SQL above goes past the record that company() returns, so it has to be loaded again.
    d.reloadCompany();
}
// A base folder that does not exist gives an empty list, so this can also be asked when no backup
// was made.
QStringList stampFolders(const QString& base)
{
    return QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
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
    void restoreAcceptsOlderSchema();
    void exitBackup_data();
    void exitBackup();
};

void BackupTest::backupIsACheckedCopyInATimestampFolder()
{
    TestEnv env;
    addMark(env.data());
    setShop(env.data(), "一号店");
    QList<int> progress;
    // a path typed the Windows way, with a trailing backslash and missing levels
    const QString base = env.root() + "\\bak\\a\\b\\";
    // Single-digit month, day, minute and second with an afternoon hour: 4 May 2010, 13:07:09 must
    // become "2010_05_04 13_07_09", which fixes both the zero padding and the 24-hour clock.
    const QDateTime when(QDate(2010, 5, 4), QTime(13, 7, 9));
    const Backup::Result r = Backup::backupTo(base, [&](int p) { progress << p; }, when);
    QVERIFY2(r.ok(), qPrintable(r.detail));
    const QString expected = env.root() + "/bak/a/b/2010_05_04 13_07_09/kvset.dat";
    QCOMPARE(r.file, expected);
    // checkFile returns the problem as text, so an empty string means that the file is accepted.
    QCOMPARE(Database::checkFile(expected), QString());
    // Fixes the exact steps and their order; a change in how backupTo reports progress has to be
    // made here too.
    QCOMPARE(progress, (QList<int>{40, 50, 70, 100}));
    QCOMPARE(Backup::messageFor(r, false).text, QStringLiteral("数据库备份成功！"));
    QCOMPARE(Backup::messageFor(r, false).caption, QStringLiteral("系统提示"));

    // the copy holds the data
    {
        // Opened under a connection name of its own, so the live connection is not touched.
        QSqlDatabase db = Database::openExisting(expected, "copy");
        QCOMPARE(Sql::scalar(db, "select count(*) from tceshi").toInt(), 1);
        QCOMPARE(Sql::scalar(db, "select userunitname from company").toString(), QStringLiteral("一号店"));
    }
    Database::close("copy");

    // a second later: a second folder; within the same second: refused
    QVERIFY(Backup::backupTo(base, {}, when.addSecs(1)).ok());
    QCOMPARE(stampFolders(env.root() + "/bak/a/b").size(), 2);
    const Backup::Result again = Backup::backupTo(base, {}, when);
    // The folder name is no finer than a second, so the same time leads to the folder that already
    // exists. It is refused instead of writing over the first copy.
    QCOMPARE(again.status, Backup::Status::CannotCreate);
    QCOMPARE(Backup::messageFor(again, false).text, QStringLiteral("不能创建备份路径！"));
    QCOMPARE(stampFolders(env.root() + "/bak/a/b").size(), 2);
    // the live database is still usable
    addMark(env.data());
    QCOMPARE(marks(env.data()), 2);
}

void BackupTest::backupRefusals_data()
{
    QTest::addColumn<QString>("situation");
    // The status travels as int, so the enum need not be declared as a metatype for the test
    // table.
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
        // A plain file now sits where the base folder would have to be, so the folder cannot be
        // created.
        QFile f(base);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    } else if (situation == "nodata") {
        QVERIFY(QDir(env.path("data")).removeRecursively());
    }
    QList<int> progress;
    const Backup::Result r = Backup::backupTo(base, [&](int p) { progress << p; });
    QCOMPARE(int(r.status), status);
    // A refusal must still report progress, ending with 0. QList::last needs at least one entry,
    // so a backup that never called the function would not get past this line.
    QCOMPARE(progress.last(), 0);
    QCOMPARE(Backup::messageFor(r, false).text, text);
    QCOMPARE(Backup::messageFor(r, false).caption, QStringLiteral("提示信息"));
    // The missing source must not leave an empty timestamp folder that looks like a backup.
    if (situation == "nodata")
        QVERIFY(stampFolders(base).isEmpty());
}

void BackupTest::failedCopyIsReportedAsFailure()
{
    TestEnv env;
    // a copy cannot be made while a transaction is open on the connection
    Transaction t(env.data().db());
    // The transaction object is still in scope, so its transaction stays open during the whole
    // call.
    const Backup::Result r = Backup::backupTo(env.root() + "/bak");
    QCOMPARE(r.status, Backup::Status::CopyFailed);
    // Only the beginning is compared, so the message may go on after it.
    QVERIFY(Backup::messageFor(r, false).text.startsWith(QStringLiteral("数据库备份失败！")));
    QVERIFY(stampFolders(env.root() + "/bak").isEmpty());   // no half-made backup is left
}

// The backup is taken at one mark, then the live data goes on to three and a new shop name. One
// mark and the old name afterwards prove that the file's content replaced the live data.
void BackupTest::restoreRoundTrip()
{
    TestEnv env;
    addMark(env.data());
    setShop(env.data(), "旧店名");
    const Backup::Result r = Backup::backupTo(env.root() + "/bak");
    QVERIFY(r.ok());
    addMark(env.data());
    addMark(env.data());
    setShop(env.data(), "新店名");
    QList<int> progress;
    // restoreFrom returns the problem as text; empty means success.
    QCOMPARE(Backup::restoreFrom(r.file, [&](int p) { progress << p; }), QString());
    QCOMPARE(progress.last(), 100);
    QCOMPARE(marks(env.data()), 1);
    QCOMPARE(env.data().company().userunitname, QStringLiteral("旧店名"));   // shop record reloaded
    // Neither of the two side files next to the database may remain after a successful restore.
    QVERIFY(!QFile::exists(env.data().databasePath() + ".before-restore"));
    QVERIFY(!QFile::exists(env.data().databasePath() + ".restoring"));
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

// Whatever the reason for the refusal, the result must be the same: a problem text, progress back
// at 0, and live data that can still be read and written.
void BackupTest::restoreRefusesBadChoices()
{
    QFETCH(QString, kind);
    TestEnv env;
    addMark(env.data());
    setShop(env.data(), "本店");
    // The "missing" row has no branch below: it uses this path as it is, and nothing creates the
    // file.
    QString file = env.root() + "/choice.dat";
    if (kind == "empty") {
        file.clear();
    } else if (kind == "garbage") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The length is given because the text contains a zero byte, at which a plain C string
        // would end after 15 characters. The first 16 bytes are a genuine SQLite header, so a look
        // at the header alone would not be enough to refuse the file.
        f.write("SQLite format 3\0 but not really", 31);
    } else if (kind == "foreign") {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        other.setDatabaseName(file);
        QVERIFY(other.open());
        // An intact SQLite database that even has a table of the expected name, but no application
        // id is set on it.
        QSqlQuery(other).exec("create table tceshi(id integer, t text)");
        other.close();
        // Drops the last handle before the connection is removed; Qt requires that no QSqlDatabase
        // object still uses it.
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
            // Raises only the version number; the content stays that of a good backup.
            QSqlQuery(c).exec("PRAGMA user_version=999");
            c.close();
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase("newer");
        } else {
            // overwrite a stretch in the middle of the file
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            // With more than 8192 bytes, half the size is at least 4096. The overwritten stretch
            // then leaves the file header alone and ends within the file: for 12288 bytes it
            // covers 6144 to 10239.
            QVERIFY(size > 8192);
            f.seek(size / 2);
            f.write(QByteArray(4096, '\xA5'));
        }
    } else if (kind == "live") {
        // Here the source and the destination of the restore would be the same file.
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
    QVERIFY(!QFile::exists(env.data().databasePath() + ".restoring"));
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
        // The application id and the version below are what get this file through checkFile, so
        // the failure comes later, when the database is opened.
        QSqlQuery(c).exec(QString("PRAGMA application_id=%1").arg(Database::ApplicationId));
        QSqlQuery(c).exec("PRAGMA user_version=1");
        c.close();
    }
    // The block above has ended, so its handle is gone and the connection can be removed.
    QSqlDatabase::removeDatabase("odd");
    QCOMPARE(Database::checkFile(file), QString());
    // The refusal has to undo a replacement, unlike those found by the file check: the mark, the
    // open connection and the missing side file show that the former database is back in place.
    QVERIFY(!Backup::restoreFrom(file).isEmpty());
    QCOMPARE(marks(env.data()), 1);
    QVERIFY(env.data().db().isOpen());
    QVERIFY(!QFile::exists(env.data().databasePath() + ".before-restore"));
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
        // Changes only the version number of the copy; the tables stay as they were backed up.
        QSqlQuery(c).exec("PRAGMA user_version=0");
        c.close();
    }
    QSqlDatabase::removeDatabase("older");
    // Brings the live data to two marks, so that the one mark found after the restore can only
    // come from the backup.
    addMark(env.data());
    QCOMPARE(Backup::restoreFrom(r.file), QString());
    QCOMPARE(marks(env.data()), 1);
    // Restoring leaves the older version number as it is; it is not raised on the way.
    QCOMPARE(Database::schemaVersion(env.data().db()), 0);
}

void BackupTest::exitBackup_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("removeData");
    QTest::addColumn<int>("folders");
    // An empty message means that nothing is shown after the exit question.
    QTest::addColumn<QString>("message");
    QTest::newRow("cancel stays") << int(Prompt::Answer::Cancel) << false << false << 0 << "";
    QTest::newRow("no exits without backup") << int(Prompt::Answer::No) << true << false << 0 << "";
    QTest::newRow("yes backs up") << int(Prompt::Answer::Yes) << true << false << 1 << "数据库备份成功！";
    // With no data folder there is nothing to copy, yet Yes still lets the program close, without
    // a folder and without a message.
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
    // The answer has to be queued before confirmExit puts its question.
    prompt.pushAnswer(Prompt::Answer(answer));
    QCOMPARE(Backup::confirmExit(), closes);
    QCOMPARE(prompt.calls.first().text,
             QStringLiteral("是否备份后退出\r\n是：备份后退出\r\n否：直接退出\r\n取消：继续停留在主界面"));
    QCOMPARE(prompt.calls.first().caption, QStringLiteral("提示\r\n备份在安装目录下的code文件夹下"));
    // The exit backup asks for no path: it goes into the code folder, as the caption of the
    // question says.
    const QStringList made = stampFolders(env.path("code"));
    QCOMPARE(made.size(), folders);
    if (folders)
        QCOMPARE(Database::checkFile(env.path("code/" + made.first() + "/kvset.dat")), QString());
    // The question itself is the first call, so a result message makes it two.
    QCOMPARE(prompt.calls.size(), message.isEmpty() ? 1 : 2);
    if (!message.isEmpty())
        QCOMPARE(prompt.lastText(), message);
}

QTEST_MAIN(BackupTest)
#include "tst_backup.moc"
