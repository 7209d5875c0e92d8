#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

// Backups are consistent copies of the live database in "<base>/yyyy_mm_dd hh_mm_ss/kvset.dat";
// a restore checks the chosen file before it replaces anything and never loses the live data.
namespace Backup {
using Progress = std::function<void(int percent)>;

// Texts shown by the dialog and by the exit backup.
inline QString noPathText() { return QStringLiteral("请指定备份路径！"); }
inline QString cannotCreateText() { return QStringLiteral("不能创建备份路径！"); }
inline QString noTargetText() { return QStringLiteral("没有找到目标文件！"); }
inline QString backupOkText() { return QStringLiteral("数据库备份成功！"); }
inline QString backupFailedText() { return QStringLiteral("数据库备份失败！"); }
inline QString restoreOkText() { return QStringLiteral("数据恢复成功！"); }
inline QString restoreFailedText() { return QStringLiteral("数据恢复失败！"); }
inline QString infoCaption() { return QStringLiteral("提示信息"); }
inline QString systemCaption() { return QStringLiteral("系统提示"); }

enum class Status {
    Ok,
    NoPath,          // empty path
    CannotCreate,    // base or timestamp folder could not be made
    NoTarget,        // the program's data folder is missing
    CopyFailed,      // the copy itself failed; detail says why
};

struct Result {
    Status status = Status::Ok;
    QString file;     // the kvset.dat written
    QString detail;   // driver or file-system message of a failed copy
    bool ok() const { return status == Status::Ok; }
};

// "yyyy_mm_dd hh_mm_ss" of the given local time.
QString folderName(const QDateTime& when);

// The default base folder of the dialog: the program's folder + "databak".
QString defaultBaseFolder();
// The base folder of the exit backup: the program's folder + "code".
QString exitBaseFolder();

// Makes one backup below baseFolder (created level by level when missing).
Result backupTo(const QString& baseFolder, const Progress& progress = {},
                const QDateTime& when = QDateTime::currentDateTime());

// The message a backup result shows, with its caption; empty text for none.
struct Message {
    QString text;
    QString caption;
};
Message messageFor(const Result& r, bool exitBackup);
// Shows that message: a warning for a failed copy, otherwise information; nothing when empty.
void showOutcome(const Result& r, bool exitBackup);

// Replaces the live database by the chosen file. The file is checked first on a second
// connection; the live file is kept aside and put back on any failure. Returns an empty
// string on success, otherwise why it failed (for the log; the user sees restoreFailedText).
QString restoreFrom(const QString& file, const Progress& progress = {});

// The main window's close request: asks whether to back up first. Returns false when the
// user chose to stay. Yes runs the exit backup and shows its outcome.
bool confirmExit();
}
