/*
 * Takes the backup dialog through one round trip: back up with one row in tceshi, add a second,
 * restore, and find one row again. The row count is the evidence that the data really changed.
 * ScriptedPrompt records the messages and supplies file choices, which must be queued before the
 * step that asks for them.
 */
#include "core/Backup.h"
#include "core/Database.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/forms/Fbackup.h"
#include "platform/AppPaths.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
int marks(Tdm& d) { return d.scalar("select count(*) from tceshi").toInt(); }
void addMark(Tdm& d) { d.ExecTempSQL("insert into tceshi(t) values ('1')"); }
// Lists folders only, so a loose file in the backup folder does not count as a backup.
QStringList stampFolders(const QString& base)
{
    return QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}
}

class BackupFormsTest : public QObject {
    Q_OBJECT
private slots:
    void dialogBacksUpAndRestores();
};

void BackupFormsTest::dialogBacksUpAndRestores()
{
    TestEnv env;
    addMark(env.data());
    ScriptedPrompt prompt;
    TFbackup f;
    QCOMPARE(QDir::cleanPath(f.backupPathEdit()->text()), QDir::cleanPath(env.path("databak")));
    f.findChild<QPushButton*>("RzBitBtn1")->click();
    QCOMPARE(prompt.lastText(), QStringLiteral("数据库备份成功！"));
    QCOMPARE(prompt.calls.last().caption, QStringLiteral("系统提示"));
    QCOMPARE(f.backupProgress()->value(), 100);
    // The folder name is read from disk because the restore below needs it for its path.
    const QStringList made = stampFolders(env.path("databak"));
    QCOMPARE(made.size(), 1);
    // "..." puts the chosen name in the edit
    prompt.pushFile(env.path("other/place.bak"));
    f.chooseBackupPath();
    QCOMPARE(f.backupPathEdit()->text(), env.path("other/place.bak"));

    addMark(env.data());
    // nothing chosen: failure, nothing touched
    f.findChild<QPushButton*>("RzBitBtn3")->click();
    // Only the beginning is compared, as the message may go on with a reason.
    QVERIFY(prompt.lastText().startsWith(QStringLiteral("数据恢复失败！")));
    QCOMPARE(prompt.calls.last().caption, QStringLiteral("系统提示"));
    QCOMPARE(marks(env.data()), 2);
    // The backup is picked inside the folder found above; chooseRestoreFile takes this queued
    // answer.
    prompt.pushFile(env.path("databak/" + made.first() + "/kvset.dat"));
    f.chooseRestoreFile();
    f.findChild<QPushButton*>("RzBitBtn3")->click();
    QCOMPARE(prompt.lastText(), QStringLiteral("数据恢复成功！"));
    QCOMPARE(f.restoreProgress()->value(), 100);
    // The second row was written after the backup, so a true restore removes it: 2 becomes 1.
    QCOMPARE(marks(env.data()), 1);
}

QTEST_MAIN(BackupFormsTest)
#include "tst_backup.moc"
