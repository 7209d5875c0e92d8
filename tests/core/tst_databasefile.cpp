// The shop's file between two desks and two runs: write-ahead logging once the file is found
// whole, backups beside postings, and the start that trusts a file left unchanged since a clean exit.
#include "core/AppError.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "platform/AppPaths.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <future>

namespace {
QString journalMode(const QSqlDatabase& db) { return Sql::scalar(db, QStringLiteral("PRAGMA journal_mode")).toString(); }

// The file's journal mode as a connection of its own finds it once it has read the file.
QString fileJournalMode(const QString& path)
{
    QString mode;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mode"));
        other.setDatabaseName(path);
        other.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (other.open()) {
            Sql::scalar(other, QStringLiteral("select count(*) from sqlite_master"));
            mode = journalMode(other);
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("mode"));
    return mode;
}

// The start's check, planted before the start: the file's own check once released (or after ten
// seconds), or the verdict it is released with.
class HeldCheck {
public:
    HeldCheck()
    {
        std::shared_future<std::optional<QString>> verdict = m_verdict.get_future().share();
        Tdm::setFileCheck([verdict](const QString& path) {
            if (verdict.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
                return QStringLiteral("the planted check was never released");
            return verdict.get() ? *verdict.get() : Database::damageCheck(path);
        });
    }
    ~HeldCheck()
    {
        release();
        Tdm::setFileCheck({});
    }
    void release(std::optional<QString> verdict = std::nullopt)
    {
        if (!m_released)
            m_verdict.set_value(std::move(verdict));
        m_released = true;
    }

private:
    std::promise<std::optional<QString>> m_verdict;
    bool m_released = false;
};

// Counts the statements of a connection that switch its file to write-ahead logging.
int countSwitches(unsigned, void* count, void*, void* sql)
{
    if (QByteArray(static_cast<const char*>(sql)).contains("journal_mode = WAL"))
        ++*static_cast<int*>(count);
    return 0;
}

// Overwrites the root page of an empty table (nothing at start reads it) keeping the file's size
// and modification time: only the whole-file check can find it.
void damageQuietly(const QString& file, int page)
{
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(file).constData(), &st) == 0);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(qint64(page - 1) * 4096);
        f.write(QByteArray(64, '\xA5'));
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0);
}
}

class DatabaseFileTest : public QObject {
    Q_OBJECT
private slots:
    void fullDiskAtStartIsNamedAsOne_data();
    void fullDiskAtStartIsNamedAsOne();
    void wholeFileLogsAheadAndABackupHoldsUpNoPosting();
    void theCheckSwitchesAWholeFileOnItsOwnThread_data();
    void theCheckSwitchesAWholeFileOnItsOwnThread();
    void cleanExitLetsTheNextStartTrustAnUnchangedFile_data();
    void cleanExitLetsTheNextStartTrustAnUnchangedFile();
    void trustedStartStillChecksTheWholeFile();
};

// A disk that is full when the program starts: its write test of the program folder, or the log's
// index of a file that logs ahead, cannot grow. The start must call it a full disk first, not a
// file it cannot read, a failing device nor missing rights. The disk is a small memory file system
// mounted where only this process sees it (the test needs the right to mount one; it is skipped
// without it).
void DatabaseFileTest::fullDiskAtStartIsNamedAsOne_data()
{
    QTest::addColumn<QString>("journal");
    QTest::newRow("rollback journal: the folder's write test") << "delete";
    QTest::newRow("write-ahead log: its index") << "wal";
}

void DatabaseFileTest::fullDiskAtStartIsNamedAsOne()
{
    QFETCH(QString, journal);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        QSKIP("no mount namespace of its own here");
    QTemporaryDir point;
    const QByteArray where = QFile::encodeName(point.path());
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=4m") != 0)
        QSKIP("cannot mount a small disk here");
    struct Unmount {
        QByteArray where;
        ~Unmount() { ::umount2(where.constData(), MNT_DETACH); }
    } unmount{where};
    const QString root = point.path();
    AppPaths::setRoot(root);
    QVERIFY(QDir(root).mkpath(QStringLiteral("data")));
    QVERIFY(QFile::copy(TestEnv::sourceDir() + QStringLiteral("/resources/data/sys.ini"), root + QStringLiteral("/data/sys.ini")));
    Schema::createFile(AppPaths::databaseFile());
    if (journal == QLatin1String("wal")) {
        {
            QSqlDatabase db = Database::openExisting(AppPaths::databaseFile(), QStringLiteral("wal"));
            QVERIFY(Database::useWriteAheadLog(db));
        }
        Database::close(QStringLiteral("wal"));   // the last connection: log and index go
        QVERIFY(!QFile::exists(AppPaths::databaseFile() + QStringLiteral("-shm")));
    }
    {
        QFile filler(root + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray chunk(4096, 'x');
        while (filler.write(chunk) == chunk.size()) {
        }
    }
    {
        Tdm data;
        QVERIFY(data.start() != Tdm::StartResult::Ok);
        const QString message = data.startError();
        QVERIFY2(message.startsWith(QStringLiteral("程序不能启动。\n\n磁盘空间不足")), qPrintable(message));
        for (const char* wrong : {"无法读取", "U盘", "权限"})
            QVERIFY2(!message.contains(QString::fromUtf8(wrong)), qPrintable(message));
    }
    if (journal == QLatin1String("wal")) {
        // Opened directly (no folder test before it), the file's index is what fails to grow.
        QString message;
        try {
            Database::openExisting(AppPaths::databaseFile(), QStringLiteral("full"));
        } catch (const AppError& e) {
            message = e.message();
        }
        Database::close(QStringLiteral("full"));
        QVERIFY2(message.startsWith(QStringLiteral("磁盘空间不足")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("无法读取")), qPrintable(message));
    }
    // Once space is freed the same file starts.
    QVERIFY(QFile::remove(root + QStringLiteral("/filler")));
    Tdm data;
    QCOMPARE(data.start(), Tdm::StartResult::Ok);
    QCOMPARE(data.waitForFileCheck(), QString());
    data.closeDatabase();
}

void DatabaseFileTest::wholeFileLogsAheadAndABackupHoldsUpNoPosting()
{
    HeldCheck check;
    TestEnv env;
    QSqlDatabase db = env.data().db();
    QCOMPARE(journalMode(db), QStringLiteral("delete"));   // nothing written before the check
    check.release();
    QVERIFY(env.data().waitForFileCheck().isEmpty());
    QCOMPARE(journalMode(db), QStringLiteral("wal"));

    // Another desk's backup reads a snapshot for as long as its copy takes ...
    const QString path = env.data().databasePath();
    {
        QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup"));
        reader.setDatabaseName(path);
        reader.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(reader.open());
        QSqlQuery snapshot(reader);
        QVERIFY(snapshot.exec(QStringLiteral("BEGIN")));
        QVERIFY(snapshot.exec(QStringLiteral("select count(*) from tceshi")) && snapshot.next());
        snapshot.finish();
        // ... and a posting neither waits for it nor fails.
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout = 0")));
        QElapsedTimer posting;
        posting.start();
        {
            Transaction t(db);
            Sql::exec(db, QStringLiteral("insert into tceshi(t) values ('posted')"));
            t.commit();
        }
        QVERIFY(posting.elapsed() < 1000);
        QVERIFY(snapshot.exec(QStringLiteral("select count(*) from tceshi")) && snapshot.next());
        QCOMPARE(snapshot.value(0).toInt(), 0);   // the copy stays one consistent state
        QVERIFY(snapshot.exec(QStringLiteral("COMMIT")));
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout = 5000")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("backup"));

    // The backup's copy is a file of its own, with no log beside it, and it is whole.
    QTemporaryDir out;
    const QString copy = out.filePath(QStringLiteral("kvset.dat"));
    QCOMPARE(Database::copyInto(path, copy), QString());
    QVERIFY(!QFile::exists(copy + QStringLiteral("-wal")));
    QCOMPARE(Database::checkFile(copy), QString());
    QVERIFY(!QFile::exists(copy + QStringLiteral("-wal")));
}

// The switch to write-ahead logging syncs the file (half a second after a restored backup): the
// check's worker makes it as soon as it finds the file whole, before the program asks for the
// verdict, so the program's connection only finds the file switched. Where another connection
// holds the file at that moment the program's connection switches it when it asks; a damaged file
// or a start refused for its settings file is never switched.
void DatabaseFileTest::theCheckSwitchesAWholeFileOnItsOwnThread_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("byTheCheck");   // the file's mode once the check is done
    QTest::addColumn<int>("byTheProgram");     // switches the program's connection makes
    QTest::addColumn<QString>("after");        // the mode the program's connection finds
    QTest::newRow("found whole") << "whole" << "wal" << 0 << "wal";
    QTest::newRow("found whole, another desk reading") << "other reads" << "delete" << 1 << "wal";
    QTest::newRow("found whole, the program reading") << "program reads" << "delete" << 1 << "wal";
    QTest::newRow("found damaged") << "damaged" << "delete" << 0 << "delete";
    QTest::newRow("start refused: no settings file") << "no settings" << "delete" << 0 << "delete";
}

void DatabaseFileTest::theCheckSwitchesAWholeFileOnItsOwnThread()
{
    QFETCH(QString, when);
    QFETCH(QString, byTheCheck);
    QFETCH(int, byTheProgram);
    QFETCH(QString, after);
    HeldCheck check;
    TestEnv env(true, when != QLatin1String("no settings"));
    const QString path = env.data().databasePath();
    if (when == QLatin1String("no settings")) {
        QVERIFY(!env.started());   // its check runs on
        check.release();
        QVERIFY(QTest::qWaitFor([&] { return env.data().fileCheckDone(); }, 10000));
        QCOMPARE(fileJournalMode(path), byTheCheck);
        return;
    }
    QSqlDatabase db = env.data().db();
    int switches = 0;
    sqlite3_trace_v2(Database::handleOf(db), SQLITE_TRACE_STMT, &countSwitches, &switches);
    QSqlDatabase reader;
    QSqlQuery reading(db);
    if (when == QLatin1String("other reads")) {
        reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        reader.setDatabaseName(path);
        QVERIFY(reader.open());
        reading = QSqlQuery(reader);
    }
    if (when.endsWith(QLatin1String("reads"))) {
        // a read under way holds the file: stopped after its first row
        reading.setForwardOnly(true);
        QVERIFY(reading.exec(QStringLiteral("select name from sqlite_master")) && reading.next());
    }
    check.release(when == QLatin1String("damaged") ? std::optional<QString>(QStringLiteral("damaged")) : std::nullopt);
    QVERIFY(QTest::qWaitFor([&] { return env.data().fileCheckDone(); }, 10000));
    reading.finish();
    QCOMPARE(fileJournalMode(path), byTheCheck);
    QCOMPARE(switches, 0);
    QCOMPARE(env.data().waitForFileCheck().isEmpty(), when != QLatin1String("damaged"));
    QCOMPARE(journalMode(db), after);
    QCOMPARE(switches, byTheProgram);
    sqlite3_trace_v2(Database::handleOf(db), 0, nullptr, nullptr);
    reading = QSqlQuery();
    if (reader.isValid()) {
        reader.close();
        reader = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    }
}

void DatabaseFileTest::cleanExitLetsTheNextStartTrustAnUnchangedFile_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("unchanged since a clean exit") << "nothing" << true;
    QTest::newRow("no clean exit (a crash)") << "crash" << false;
    QTest::newRow("written by another program") << "written" << false;
    QTest::newRow("same size, touched") << "touched" << false;
    QTest::newRow("replaced by a copy") << "replaced" << false;
    QTest::newRow("the run met a lasting fault") << "fault" << false;
}

void DatabaseFileTest::cleanExitLetsTheNextStartTrustAnUnchangedFile()
{
    QFETCH(QString, between);
    QFETCH(bool, trusted);
    TestEnv env;
    QVERIFY(!env.data().startsTrusted());   // a new file: never closed cleanly
    const QString file = env.data().databasePath();
    if (between == QLatin1String("fault"))
        Database::noteFailure(QSqlError(QString(), QStringLiteral("disk I/O error"), QSqlError::StatementError, QStringLiteral("10")), file);
    if (between == QLatin1String("crash"))
        env.data().closeDatabase();
    else
        env.data().closeAtCleanExit();
    Database::clearLastingFault();
    const QString mark = Tdm::cleanExitMarkFile(file);
    QCOMPARE(QFile::exists(mark), between != QLatin1String("crash") && between != QLatin1String("fault"));
    if (between == QLatin1String("written")) {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(file);
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("insert into tceshi(t) values ('x')")));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    } else if (between == QLatin1String("touched")) {
        QTest::qSleep(20);
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), nullptr, 0) == 0);
    } else if (between == QLatin1String("replaced")) {
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(file).constData(), &st) == 0);
        QVERIFY(QFile::copy(file, file + QStringLiteral(".copy")));
        const timespec times[2] = {st.st_atim, st.st_mtim};
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(file + QStringLiteral(".copy")).constData(), times, 0) == 0);
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::rename(file + QStringLiteral(".copy"), file));
    }
    QCOMPARE(env.restart(), Tdm::StartResult::Ok);
    QCOMPARE(env.data().startsTrusted(), trusted);
    QVERIFY(!QFile::exists(mark));   // counts once: a crash of this run leaves none
    QCOMPARE(env.data().waitForFileCheck(), QString());
    env.data().closeDatabase();   // not a clean exit
    QCOMPARE(env.restart(), Tdm::StartResult::Ok);
    QVERIFY(!env.data().startsTrusted());
}

void DatabaseFileTest::trustedStartStillChecksTheWholeFile()
{
    TestEnv env;
    const QString file = env.data().databasePath();
    const int page = Sql::scalar(env.data().db(), QStringLiteral("select rootpage from sqlite_master where name = 'yewuc'")).toInt();
    QVERIFY(page > 1);
    env.data().closeAtCleanExit();
    damageQuietly(file, page);
    QCOMPARE(env.restart(), Tdm::StartResult::Ok);
    QVERIFY(env.data().startsTrusted());   // nothing outside tells the damage ...
    const QString found = env.data().waitForFileCheck();
    QVERIFY2(found.contains(QStringLiteral("已损坏，程序不能启动")), qPrintable(found));   // ... the check still does
    QCOMPARE(env.data().fileCheckResult(), found);
    env.data().closeAtCleanExit();
    QVERIFY(!QFile::exists(Tdm::cleanExitMarkFile(file)));   // a damaged file is never marked
}

QTEST_GUILESS_MAIN(DatabaseFileTest)
#include "tst_databasefile.moc"
