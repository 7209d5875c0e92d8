// Two desks that back up into one folder in the same second: each backup gets a folder of its
// own, and neither takes the other's unfinished folder for a leftover of a killed backup.
#include "core/Tdm.h"
#include "core/Backup.h"
#include "core/Database.h"
#include "core/Sql.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QTest>

class BackupNamesTest : public QObject {
    Q_OBJECT
private slots:
    void backupsOfOneSecondBothSucceed();
};

void BackupNamesTest::backupsOfOneSecondBothSucceed()
{
    TestEnv env;
    env.data().ExecTempSQL("INSERT INTO tceshi(t) VALUES ('1')");
    const QString base = env.root() + "/databak";
    const QDateTime when(QDate(2026, 12, 17), QTime(10, 0, 5));
    // What a killed backup of another second left: still cleared by a backup that runs alone.
    QVERIFY(QDir().mkpath(base + "/2026_12_17 09_59_00.incomplete"));

    // The other desk presses 备份 while this one's copy is being written, in the same second.
    Backup::Result other;
    bool pressed = false;
    Backup::setStepObserver([&](const char* step) {
        if (pressed || qstrcmp(step, "backup:folder") != 0)
            return;
        pressed = true;
        other = Backup::backupTo(base, {}, when);
    });
    const Backup::Result first = Backup::backupTo(base, {}, when);
    Backup::setStepObserver({});
    QVERIFY(pressed);
    QVERIFY2(first.ok(), qPrintable(first.detail));
    QVERIFY2(other.ok(), qPrintable(other.detail));
    QCOMPARE(first.file, base + "/2026_12_17 10_00_05/kvset.dat");
    QCOMPARE(other.file, base + "/2026_12_17 10_00_05-2/kvset.dat");
    for (const QString& file : {first.file, other.file}) {
        QCOMPARE(Database::checkFile(file), QString());
        {
            QSqlDatabase copy = Database::openExisting(file, "copy");
            QCOMPARE(Sql::scalar(copy, "SELECT count(*) FROM tceshi").toInt(), 1);
        }
        Database::close("copy");
    }
    QCOMPARE(QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"2026_12_17 10_00_05", "2026_12_17 10_00_05-2"}));

    // A third in that second: the next number.
    const Backup::Result third = Backup::backupTo(base, {}, when);
    QVERIFY2(third.ok(), qPrintable(third.detail));
    QCOMPARE(third.file, base + "/2026_12_17 10_00_05-3/kvset.dat");
}

QTEST_GUILESS_MAIN(BackupNamesTest)
#include "tst_backupnames.moc"
