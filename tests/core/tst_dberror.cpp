// Database errors as the user reads them: Chinese from the first word (the lead, and for a fault of
// the file what it means and what to do), the engine's own words only at the end as a detail; and
// a desk that waits for another desk's writes gets its turn.
#include "core/AppError.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/DbErrorText.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "support/Thrown.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {
using Thrown::messageOf;

// The engine's own words for a primary result code.
const char* sqlite3Words(int code)
{
    switch (code) {
    case 5: return "database is locked";
    case 6: return "database table is locked";
    case 8: return "attempt to write a readonly database";
    case 10: return "disk I/O error";
    case 11: return "database disk image is malformed";
    case 13: return "database or disk is full";
    case 14: return "unable to open database file";
    case 26: return "file is not a database";
    default: return "";
    }
}

// Ends the other desk's thread however the test leaves.
struct StopAndJoin {
    std::atomic<bool>& stop;
    std::thread& thread;
    ~StopAndJoin()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
};

// A second, plain connection to the same file.
QSqlDatabase plainConnection(const QString& file, const QString& name)
{
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    other.setDatabaseName(file);
    other.open();
    return other;
}
}

class DbErrorTest : public QObject {
    Q_OBJECT
private slots:
    void chineseFirstEngineWordsLast_data();
    void chineseFirstEngineWordsLast();
    void everyFaultSaysWhatToDo_data();
    void everyFaultSaysWhatToDo();
    void busyFileWaitsThenSaysSoAndWritesNothing();
    void waitingDeskGetsItsTurnBesideBackToBackWrites();
    void turnHeldBeyondTheWaitIsToldAsBusy();
    void fullDiskSaysSoAndWritesNothing();
    void damagedFileIsToldOnceForTheRun();
    void readOnlyHotJournalIsNamedNotCalledDamaged();
};

// The engine's errors as Qt's driver hands them over ("<engine words> Unable to fetch row").
void DbErrorTest::chineseFirstEngineWordsLast_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QString>("expected");
    const QString busy = dbFaultText(DbFault::Busy, QStringLiteral("/shop/txl.db"));
    QTest::newRow("busy") << "5" << "database is locked" << "无法开始数据库事务"
                          << QStringLiteral("无法开始数据库事务：") + busy + QStringLiteral("\n（详细信息：database is locked）");
    QTest::newRow("locked, as the race met it") << "6" << "database table is locked" << "数据库提交失败"
                          << QStringLiteral("数据库提交失败：") + busy + QStringLiteral("\n（详细信息：database table is locked）");
    QTest::newRow("full") << "13" << "database or disk is full" << "数据库操作失败"
                          << QStringLiteral("数据库操作失败：") + dbFaultText(DbFault::Full, QStringLiteral("/shop/txl.db"))
                                 + QStringLiteral("\n（详细信息：database or disk is full）");
    QTest::newRow("io") << "522" << "disk I/O error" << "保存失败"
                        << QStringLiteral("保存失败：") + dbFaultText(DbFault::Io, QStringLiteral("/shop/txl.db"))
                               + QStringLiteral("\n（详细信息：disk I/O error）");
    QTest::newRow("constraint: no advice") << "19" << "UNIQUE constraint failed: sp.bianhao" << "数据库操作失败"
                                           << "数据库操作失败（详细信息：UNIQUE constraint failed: sp.bianhao）";
    QTest::newRow("no engine words") << "" << "" << "数据库操作失败" << "数据库操作失败";
}

void DbErrorTest::chineseFirstEngineWordsLast()
{
    QFETCH(QString, code);
    QFETCH(QString, engine);
    QFETCH(QString, lead);
    QFETCH(QString, expected);
    const QSqlError e(engine.isEmpty() ? QString() : QStringLiteral("Unable to fetch row"), engine,
                      engine.isEmpty() ? QSqlError::NoError : QSqlError::StatementError, code);
    QCOMPARE(dbErrorText(e, lead, QStringLiteral("/shop/txl.db")), expected);
    // The driver's own phrase tells a clerk nothing and is left out.
    QVERIFY(!dbErrorText(e, lead, QStringLiteral("/shop/txl.db")).contains(QStringLiteral("Unable to fetch row")));
}

// The engine's result codes (extended ones carry the primary code in their low byte).
void DbErrorTest::everyFaultSaysWhatToDo_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("says");
    QTest::addColumn<QString>("never");
    const int busy = int(DbFault::Busy), full = int(DbFault::Full), io = int(DbFault::Io),
              cantOpen = int(DbFault::CantOpen), readOnly = int(DbFault::ReadOnly), damaged = int(DbFault::Damaged);
    QTest::newRow("busy") << "5" << busy << "数据库正被其它程序使用" << "权限";
    QTest::newRow("locked") << "6" << busy << "请稍候再试" << "权限";
    QTest::newRow("busy, extended") << "261" << busy << "没有保存任何内容" << "损坏";
    QTest::newRow("disk full") << "13" << full << "磁盘空间不足" << "权限";
    QTest::newRow("I/O error") << "10" << io << "重新启动" << "损坏";
    QTest::newRow("short read") << "522" << io << "磁盘出错" << "权限";
    QTest::newRow("cannot open") << "14" << cantOpen << "请检查该文件和它所在文件夹的权限" << "不是有效的数据库";
    QTest::newRow("read-only") << "8" << readOnly << "无法写入" << "损坏";
    QTest::newRow("damaged") << "11" << damaged << "恢复最近一次的备份" << "权限";
    QTest::newRow("not a database") << "26" << damaged << "已损坏" << "权限";
    QTest::newRow("constraint") << "19" << int(DbFault::None) << "" << "请";
}

void DbErrorTest::everyFaultSaysWhatToDo()
{
    QFETCH(QString, code);
    QFETCH(int, fault);
    QFETCH(QString, says);
    QFETCH(QString, never);
    const QSqlError e(QStringLiteral("Unable to fetch row"), QStringLiteral("engine words"), QSqlError::StatementError, code);
    QCOMPARE(int(dbFaultOf(e)), fault);
    const QString text = dbErrorText(e, QStringLiteral("保存失败"), QStringLiteral("/shop/txl.db"));
    QVERIFY2(text.startsWith(QStringLiteral("保存失败")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("（详细信息：engine words）")), qPrintable(text));
    QVERIFY2(text.contains(says), qPrintable(text));
    QVERIFY2(!text.contains(never), qPrintable(text));
    if (fault != int(DbFault::None) && fault != int(DbFault::Full) && fault != int(DbFault::Busy))
        QVERIFY2(text.contains(QStringLiteral("/shop/txl.db")), qPrintable(text));   // names the file
    // The words alone (an error without a code) give the same fault.
    const QSqlError words(QString(), QString::fromLatin1(sqlite3Words(code.toInt() & 0xff)), QSqlError::StatementError);
    if (*sqlite3Words(code.toInt() & 0xff))
        QCOMPARE(int(dbFaultOf(words)), fault);
}

void DbErrorTest::busyFileWaitsThenSaysSoAndWritesNothing()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("txl.db"));
    Schema::createFile(file);
    {
        QSqlDatabase db = Database::openExisting(file, QStringLiteral("first"));
        QSqlDatabase other = plainConnection(file, QStringLiteral("other"));
        QVERIFY(other.isOpen());
        // Another desk holds the write lock: the posting waits its bounded time, then says why.
        QSqlQuery lock(other);
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout = 300")));
        QElapsedTimer waited;
        waited.start();
        const QString message = messageOf([&] {
            Transaction t(db);
            Sql::exec(db, QStringLiteral("insert into tceshi(t) values ('x')"));
            t.commit();
        });
        QVERIFY(waited.elapsed() >= 250);
        QVERIFY2(message.startsWith(QStringLiteral("无法开始数据库事务：")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("数据库正被其它程序使用")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("权限")), qPrintable(message));
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(Sql::scalar(db, QStringLiteral("select count(*) from tceshi")).toInt(), 0);
        // A statement that is not the engine's fault gets no advice.
        const QString own = messageOf([&] { Sql::exec(db, QStringLiteral("SELECT x FROM no_such_table")); });
        QVERIFY2(own.startsWith(QStringLiteral("数据库操作失败（详细信息：")) && own.contains(QStringLiteral("no such table")), qPrintable(own));
        QVERIFY2(!own.contains(QLatin1Char('\n')), qPrintable(own));
    }
    Database::close(QStringLiteral("first"));
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

// One desk writes one change after another with nothing between them; another desk's posting
// must get its turn after the change in hand, not lose its whole wait to the engine's back-off.
void DbErrorTest::waitingDeskGetsItsTurnBesideBackToBackWrites()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("txl.db"));
    Schema::createFile(file);
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread other([&] {
        {
            QSqlDatabase db = Database::openExisting(file, QStringLiteral("other desk"));
            while (!stop) {
                Transaction t(db);
                Sql::exec(db, QStringLiteral("insert into tceshi(t) values ('other')"));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));   // a posting's own work
                t.commit();
                ++written;
            }
        }
        Database::close(QStringLiteral("other desk"));
    });
    StopAndJoin ending{stop, other};
    while (written < 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    qint64 longest = 0;
    int posted = 0;
    {
        QSqlDatabase db = Database::openExisting(file, QStringLiteral("this desk"));
        for (int i = 0; i < 30; ++i) {
            QElapsedTimer waited;
            waited.start();
            const QString failure = messageOf([&] {
                Transaction t(db);
                longest = std::max(longest, waited.elapsed());
                Sql::exec(db, QStringLiteral("insert into tceshi(t) values ('this')"));
                t.commit();
                ++posted;
            });
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        stop = true;
        other.join();
        QCOMPARE(Sql::scalar(db, QStringLiteral("select count(*) from tceshi where t = 'this'")).toInt(), 30);
        QVERIFY(Sql::scalar(db, QStringLiteral("select count(*) from tceshi where t = 'other'")).toInt() >= 5);
    }
    Database::close(QStringLiteral("this desk"));
    QCOMPARE(posted, 30);
    QVERIFY2(longest < 500, qPrintable(QString::number(longest)));
}

// A desk that keeps its change open beyond the wait: the other desk's posting waits the bounded
// time, then says so and writes nothing.
void DbErrorTest::turnHeldBeyondTheWaitIsToldAsBusy()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("txl.db"));
    Schema::createFile(file);
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::thread other([&] {
        {
            QSqlDatabase holder = Database::openExisting(file, QStringLiteral("holder"));
            Transaction t(holder);
            Sql::exec(holder, QStringLiteral("insert into tceshi(t) values ('held')"));
            holding = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            t.commit();
        }
        Database::close(QStringLiteral("holder"));
    });
    StopAndJoin ending{release, other};
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        QSqlDatabase waiter = Database::openExisting(file, QStringLiteral("waiter"));
        QVERIFY(QFileInfo::exists(file + QStringLiteral(".lock")));
        QElapsedTimer waited;
        waited.start();
        const QString message = messageOf([&] {
            Transaction t(waiter);
            Sql::exec(waiter, QStringLiteral("insert into tceshi(t) values ('waiter')"));
            t.commit();
        });
        const qint64 elapsed = waited.elapsed();
        release = true;
        other.join();
        QVERIFY2(elapsed >= BusyWaitMs - 100 && elapsed < BusyWaitMs + 1500, qPrintable(QString::number(elapsed)));
        QVERIFY2(message.startsWith(QStringLiteral("无法开始数据库事务：数据库正被其它程序使用")), qPrintable(message));
        // The desk gets its turn as soon as the other has written.
        {
            Transaction t(waiter);
            Sql::exec(waiter, QStringLiteral("insert into tceshi(t) values ('later')"));
            t.commit();
        }
        QCOMPARE(Sql::scalar(waiter, QStringLiteral("select group_concat(t) from tceshi")).toString(), QStringLiteral("held,later"));
    }
    Database::close(QStringLiteral("waiter"));
}

void DbErrorTest::fullDiskSaysSoAndWritesNothing()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("txl.db"));
    Schema::createFile(file);
    {
        QSqlDatabase db = Database::openExisting(file, QStringLiteral("full"));
        // The file may not grow: the engine answers as for a full disk.
        const int pages = Sql::scalar(db, QStringLiteral("PRAGMA page_count")).toInt();
        Sql::scalar(db, QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
        const QString message = messageOf([&] {
            Transaction t(db);
            for (int i = 0; i < 50; ++i)
                Sql::exec(db, QStringLiteral("insert into tceshi(t) values (?)"), {QString(2000, QLatin1Char('x'))});
            t.commit();
        });
        QVERIFY2(message.contains(QStringLiteral("磁盘空间不足")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("没有保存任何内容")), qPrintable(message));
        QCOMPARE(Sql::scalar(db, QStringLiteral("select count(*) from tceshi")).toInt(), 0);
        QVERIFY(Database::lastingFault().isEmpty());   // freeing space is enough, no restart
    }
    Database::close(QStringLiteral("full"));
}

void DbErrorTest::damagedFileIsToldOnceForTheRun()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("txl.db"));
    Schema::createFile(file);
    {
        QSqlDatabase db = Database::openExisting(file, QStringLiteral("fill"));
        Transaction t(db);
        for (int i = 0; i < 2000; ++i)
            Sql::exec(db, QStringLiteral("insert into tceshi(t) values (?)"), {QString(700, QLatin1Char('x'))});
        t.commit();
    }
    Database::close(QStringLiteral("fill"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek((f.size() / 2) / 4096 * 4096);
        f.write(QByteArray(3 * 4096, '\xA5'));
    }
    QStringList told;
    Database::setFaultObserver([&](const QString& text) { told << text; });
    {
        QSqlDatabase db = Database::openExisting(file, QStringLiteral("damaged"));
        for (int i = 0; i < 3; ++i) {
            const QString message = messageOf([&] { Sql::scalar(db, QStringLiteral("select max(t) from tceshi where t like '%y%'")); });
            QVERIFY2(message.contains(QStringLiteral("已损坏。请在“备份恢复”中恢复最近一次的备份")), qPrintable(message));
        }
    }
    Database::close(QStringLiteral("damaged"));
    Database::setFaultObserver({});
    QCOMPARE(told.size(), 1);   // once for the run, not for every statement
    QVERIFY2(told.first().contains(file), qPrintable(told.first()));
    QCOMPARE(Database::lastingFault(), told.first());
    Database::clearLastingFault();
}

// A rollback journal left by a crash holds the only way back to a consistent file. When it cannot
// be opened the user must hear about that file and its permissions, never that the database is
// invalid (which leads to a restore that loses the newer data), and the journal must stay.
void DbErrorTest::readOnlyHotJournalIsNamedNotCalledDamaged()
{
    QTemporaryDir source, dir;
    const QString from = source.filePath(QStringLiteral("txl.db"));
    const QString file = dir.filePath(QStringLiteral("txl.db"));
    const QString journal = file + QStringLiteral("-journal");
    Schema::createFile(from);
    {
        QSqlDatabase db = plainConnection(from, QStringLiteral("writer"));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < 2000; ++i)
            QVERIFY(q.exec(QStringLiteral("insert into tceshi(t) values ('%1')").arg(QString(500, QLatin1Char('x')))));
        QVERIFY(q.exec(QStringLiteral("COMMIT")));
        // A change big enough to spill: the journal is synced and the file half written, as a
        // crash at this moment would leave them.
        QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size = 10")));
        QVERIFY(q.exec(QStringLiteral("BEGIN")));
        QVERIFY(q.exec(QStringLiteral("update tceshi set t = t || 'y'")));
        QVERIFY(QFile::copy(from, file));
        QVERIFY(QFile::copy(from + QStringLiteral("-journal"), journal));
        QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    QVERIFY(QFile::setPermissions(journal, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Permissions bind only an ordinary user: as root, the open runs as one.
    const bool root = ::geteuid() == 0;
    if (root) {
        for (const QString& p : {dir.path(), file, journal})
            QVERIFY(::chown(QFile::encodeName(p).constData(), 65534, 65534) == 0);
        QVERIFY(::setegid(65534) == 0 && ::seteuid(65534) == 0);
    }
    const QString message = messageOf([&] { Database::openExisting(file, QStringLiteral("journal")); });
    if (root)
        QVERIFY(::seteuid(0) == 0 && ::setegid(0) == 0);
    QVERIFY2(message.contains(QStringLiteral("日志文件 %1").arg(journal)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("请检查该文件的权限")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("不是有效的数据库")) && !message.contains(QStringLiteral("损坏")),
             qPrintable(message));
    QVERIFY(QFile::exists(journal));
    // Once the journal can be written the open rolls the half-written change back.
    QVERIFY(QFile::setPermissions(journal, QFile::ReadOwner | QFile::WriteOwner));
    {
        QSqlDatabase db = Database::openExisting(file, QStringLiteral("journal"));
        QCOMPARE(Sql::scalar(db, QStringLiteral("select count(*) from tceshi where t like '%y'")).toInt(), 0);
        QCOMPARE(Sql::scalar(db, QStringLiteral("select count(*) from tceshi")).toInt(), 2000);
    }
    Database::close(QStringLiteral("journal"));
}

QTEST_GUILESS_MAIN(DbErrorTest)
#include "tst_dberror.moc"
