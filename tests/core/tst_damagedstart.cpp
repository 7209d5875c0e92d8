// A shop whose file is damaged in the middle of a table, started again: the start itself goes on
// (the login does not wait for the whole-file check), but nothing is written once the check has
// found the damage, neither a posting nor a single statement, and the refusal carries the
// check's restore advice.
#include "core/AppError.h"
#include "core/Database.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "finance/OtherMoney.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites three pages in the middle of the file (rows of tceshi), keeping its size and
// modification time, so that only the whole-file check can tell.
void damageMiddle(const QString& file)
{
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(file).constData(), &st) == 0);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 64 * 4096);
        f.seek((f.size() / 2) / 4096 * 4096);
        f.write(QByteArray(3 * 4096, '\xA5'));
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0);
}

OtherMoney::Entry rent()
{
    OtherMoney::Entry e;
    e.item = QStringLiteral("房租");
    e.amount = Money::fromDouble(30);
    e.salesperson = QStringLiteral("YWY1");
    e.account = QStringLiteral("ZH1");
    e.date = QDate(2024, 9, 2);
    return e;
}
}

class DamagedStartTest : public QObject {
    Q_OBJECT
private slots:
    void nothingIsWrittenOnceTheDamageIsFound_data();
    void nothingIsWrittenOnceTheDamageIsFound();
};

void DamagedStartTest::nothingIsWrittenOnceTheDamageIsFound_data()
{
    QTest::addColumn<bool>("logAhead");    // the file logs ahead (as after its first whole check)
    QTest::addColumn<bool>("cleanExit");   // the last run ended cleanly: the start trusts the file
    QTest::newRow("after a crash, rollback journal") << false << false;
    QTest::newRow("after a crash, write-ahead log") << true << false;
    QTest::newRow("after a clean exit, once the check has found it") << true << true;
}

void DamagedStartTest::nothingIsWrittenOnceTheDamageIsFound()
{
    QFETCH(bool, logAhead);
    QFETCH(bool, cleanExit);
    TestEnv env;
    const QString file = env.data().databasePath();
    if (logAhead)
        QCOMPARE(env.data().waitForFileCheck(), QString());
    // The small tables first (their pages lie before the damage), then rows that fill the file.
    env.data().ExecTempSQL("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 1000)");
    env.data().ExecTempSQL("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '李四')");
    {
        Transaction t(env.data().db());
        for (int i = 0; i < 4000; ++i)
            env.data().ExecTempSQL("INSERT INTO tceshi(t) VALUES (?)", {QString(700, QChar(u'码'))});
        t.commit();
    }
    if (cleanExit)
        env.data().closeAtCleanExit();
    else
        env.data().closeDatabase();   // no mark: as after a crash
    damageMiddle(file);
    const QByteArray before = bytes(file);

    QCOMPARE(env.restart(), Tdm::StartResult::Ok);
    QCOMPARE(env.data().startsTrusted(), cleanExit);
    if (cleanExit)   // writes go on beside the check until it has found the damage
        QVERIFY(!env.data().waitForFileCheck().isEmpty());

    // At once, before the check may have finished: each write waits for its verdict. A refused
    // transaction carries the check's advice (how to restore); a statement outside one is turned
    // back at its commit with the advice of a damaged file met during the run.
    const QString shown = QDir::toNativeSeparators(file);
    const QString advice = QStringLiteral("数据库文件 %1 已损坏，程序不能启动。").arg(shown);
    const QString statementAdvice = QStringLiteral("数据库操作失败：数据库文件 %1 已损坏。请在“备份恢复”中恢复").arg(shown);
    const auto refusal = [&](const std::function<void()>& write) {
        QString message;
        try {
            write();
        } catch (const AppError& e) {
            message = e.message();
        }
        return message;
    };
    const QString posting = refusal([] { OtherMoney::book(OtherMoney::Kind::Expense, rent()); });
    QVERIFY2(posting.startsWith(advice) && posting.contains(QStringLiteral("kvset.dat")), qPrintable(posting));
    const QString transaction = refusal([&] { Transaction t(env.data().db()); });
    QCOMPARE(transaction, posting);
    QVERIFY(!Transaction::isActive(env.data().db()));
    const QString statement = refusal([&] {
        env.data().ExecTempSQL("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY2', '王五')");
    });
    QVERIFY2(statement.startsWith(statementAdvice), qPrintable(statement));
    QVERIFY(!Database::lastingFault().isEmpty());   // told once, and the run leaves no clean-exit mark

    // Nothing reached the file nor its log.
    QCOMPARE(env.data().scalar("SELECT count(*) FROM gsqtzc").toInt(), 0);
    QCOMPARE(env.data().scalar("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), 1000.0);
    QCOMPARE(env.data().scalar("SELECT count(*) FROM yewuyuan").toInt(), 1);
    QCOMPARE(bytes(file), before);
    QCOMPARE(QFileInfo(file + "-wal").size(), 0);
    env.data().closeDatabase();
    QCOMPARE(bytes(file), before);
    Database::clearLastingFault();
}

QTEST_GUILESS_MAIN(DamagedStartTest)
#include "tst_damagedstart.moc"
