#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Backups are consistent copies of the live database in "<base>/yyyy_mm_dd hh_mm_ss/kvset.dat"
// (a second backup of the same second, from another desk, in "<stamp>-2" and so on); a restore
// checks the chosen file before it replaces anything and never loses the live data.
//
// Nothing here is ever half done on disk: a backup is written into "<stamp>.incomplete" and
// renamed when whole; a restore copies the chosen file beside the live one, checks that copy,
// keeps the live file as "txl.db.before-restore-<time>" and swaps by a rename; once the restored
// file is open, the safety copy becomes "txl.db.replaced-<time>" and stays for the user. A safety
// copy that an interrupted restore leaves is never deleted; the next start reports it.
namespace Backup {
// Progress in percent; called from the worker thread while a long step runs.
using Progress = std::function<void(int percent)>;
// Runs a long step (copy, check) and returns when it has finished, rethrowing what it threw.
// Empty: the step runs at once on the calling thread. The dialog runs it on a worker thread
// behind a modal progress dialog.
using Runner = std::function<void(const std::function<void()>& step)>;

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
// Why a restore is refused while another program has the database open.
inline QString heldOpenText()
{
    return QStringLiteral("数据库正被其它程序打开（例如另一台电脑或另一个窗口中的本软件），现在不能恢复，"
                          "当前数据没有改变。请先关闭其它电脑或程序中打开的本软件，再恢复。");
}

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
// Suffix of a backup folder while it is written; such a folder is never a backup.
QString incompleteSuffix();   // ".incomplete"

// The default base folder of the dialog: the program's folder + "databak".
QString defaultBaseFolder();
// The base folder of the exit backup: the program's folder + "code".
QString exitBaseFolder();

// Makes one backup below baseFolder (created level by level when missing). Leftovers of
// interrupted backups in baseFolder ("<stamp>.incomplete") are removed first, unless another
// backup is being written there now.
Result backupTo(const QString& baseFolder, const Progress& progress = {},
                const QDateTime& when = QDateTime::currentDateTime(), const Runner& run = {});

// The message a backup result shows, with its caption; empty text for none.
struct Message {
    QString text;
    QString caption;
};
Message messageFor(const Result& r, bool exitBackup);
// Shows that message: a warning for a failed copy, otherwise information; nothing when empty.
void showOutcome(const Result& r, bool exitBackup);

// Replaces the live database by the chosen file. The file is copied beside the live one and
// that copy is checked (application id, version, integrity) before anything is touched; the
// live file is kept as a safety copy and put back on any failure. Returns an empty string on
// success, otherwise why it failed (the user sees restoreFailedText and this). After a success
// the replaced data stays as "txl.db.replaced-<time>", whose path goes to `keptCopy`.
QString restoreFrom(const QString& file, const Progress& progress = {}, const Runner& run = {},
                    QString* keptCopy = nullptr);
// The message of a completed restore: where the replaced data was kept.
QString restoredText(const QString& keptCopy);

// Safety copies of the live database that interrupted restores left in the program's folder.
QStringList keptSafetyCopies();
// What the start tells about them; empty when there are none.
QString keptSafetyCopiesText(const QStringList& copies);

// The main window's close request: asks whether to back up first. Returns false when the
// user chose to stay. Yes runs the exit backup and shows its outcome.
bool confirmExit(const Runner& run = {});

// Test hook: called with the name of each step of a backup or restore as it is reached
// ("backup:folder", "backup:copied", "backup:done", "restore:copied", "restore:checked",
// "restore:safety", "restore:swapped", "restore:reopened"). Tests stop a run there.
void setStepObserver(std::function<void(const char* step)> observer);
}
