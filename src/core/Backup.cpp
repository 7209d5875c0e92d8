#include "Backup.h"

#include "AppError.h"
#include "Database.h"
#include "DeskTurn.h"
#include "Prompt.h"
#include "TdmLookups.h"
#include "Transaction.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Backup {
namespace {
std::function<void(const char*)>& stepObserver()
{
    static std::function<void(const char*)> observer;
    return observer;
}

void step(const char* name)
{
    if (stepObserver())
        stepObserver()(name);
}

void report(const Progress& progress, int percent)
{
    if (progress)
        progress(percent);
}

void runStep(const Runner& run, const std::function<void()>& work)
{
    if (run)
        run(work);
    else
        work();
}

Result fail(const Progress& progress, Status status, const QString& detail = {})
{
    report(progress, 0);
    Result r;
    r.status = status;
    r.detail = detail;
    return r;
}

// A path typed in the Windows manner still names the same folders here.
QString normalised(const QString& typed)
{
    QString p = typed.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return QDir(AppPaths::root()).absoluteFilePath(p);
}

std::filesystem::path native(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// Replaces target by source in one step, so that target is either the old or the new file.
bool replaceFile(const QString& source, const QString& target, QString* why)
{
    std::error_code ec;
    std::filesystem::rename(native(source), native(target), ec);
    if (ec && why)
        *why = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

// Flushes a file or a folder (the names in it) to the disk, so that a power cut after a
// rename finds the renamed file whole.
void syncPath(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A new file of a name that nobody uses yet: stem + suffix, or stem + "-2" + suffix ...
// Created empty (exclusively), so that no existing file is ever overwritten.
QString newFileName(const QString& stem)
{
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        QFile f(name);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        if (!QFileInfo::exists(name))
            return {};   // cannot create files here
    }
    return {};
}

// Copies source over the (new, empty) target in chunks, reporting progress between from and to.
QString copyWithProgress(const QString& source, const QString& target, const Progress& progress, int from, int to)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取文件：%1").arg(in.errorString());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("无法写入文件：%1").arg(out.errorString());
    const qint64 size = qMax<qint64>(1, in.size());
    qint64 done = 0;
    int shown = from;
    QByteArray buf(4 * 1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buf.data(), buf.size());
        if (got < 0)
            return QStringLiteral("无法读取文件：%1").arg(in.errorString());
        if (got == 0)
            break;
        if (out.write(buf.constData(), got) != got)
            return QStringLiteral("无法写入文件：%1").arg(out.errorString());
        done += got;
        const int p = from + int((to - from) * done / size);
        if (p != shown)
            report(progress, shown = p);
    }
    if (!out.flush())
        return QStringLiteral("无法写入文件：%1").arg(out.errorString());
    ::fsync(out.handle());
    return {};
}

// "2010_05_04 13_07_09.incomplete" (or "… 13_07_09-2.incomplete"): a backup folder that was
// never finished.
bool isIncompleteFolderName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}_\\d{2}_\\d{2} \\d{2}_\\d{2}_\\d{2}(-\\d+)?")
                                       + QRegularExpression::escape(incompleteSuffix()) + QLatin1Char('$'));
    return re.match(name).hasMatch();
}

// Backups of several desks share a base folder. Each holds a shared lock on the base's lock file
// while it writes; only a backup that finds no other one running may remove what interrupted
// backups left, so that a running backup's unfinished folder is never taken for a leftover.
class BaseLock {
public:
    explicit BaseLock(const QString& base)
    {
        m_fd = ::open(QFile::encodeName(base + QStringLiteral("/.txl-backup.lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0)
            return;   // no leftovers removed; the backup itself says whether the folder is usable
        m_alone = lock(F_WRLCK, F_OFD_SETLK);
        // From the sole lock to a shared one in one step; else wait while another desk clears.
        lock(F_RDLCK, F_OFD_SETLKW);
    }
    ~BaseLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);   // its lock goes with it
    }
    BaseLock(const BaseLock&) = delete;
    BaseLock& operator=(const BaseLock&) = delete;
    bool alone() const { return m_alone; }

private:
    bool lock(short type, int command)
    {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = 0;
        fl.l_len = 1;
        return ::fcntl(m_fd, command, &fl) == 0;
    }
    int m_fd = -1;
    bool m_alone = false;
};

// The name of the n-th backup folder of a second: "<stamp>", "<stamp>-2", "<stamp>-3" ...
QString stampName(const QString& stamp, int n) { return n == 1 ? stamp : stamp + QStringLiteral("-%1").arg(n); }
constexpr int MaxPerSecond = 100;

// Makes the unfinished folder of a new backup under a name that no backup of this second has
// (another desk may have pressed 备份 in the same second); mkdir makes it or finds it taken in one
// step. Returns its number, 0 when none could be made.
int makePartialFolder(const QString& base, const QString& stamp)
{
    for (int n = 1; n <= MaxPerSecond; ++n) {
        const QString name = stampName(stamp, n);
        if (QFileInfo::exists(base + QLatin1Char('/') + name))
            continue;
        if (::mkdir(QFile::encodeName(base + QLatin1Char('/') + name + incompleteSuffix()).constData(), 0777) == 0)
            return n;
        if (errno != EEXIST)
            return 0;
    }
    return 0;
}

// Gives the whole copy its backup name: the number of its unfinished folder, or the next free
// one when a backup of the same second finished under that name in between (a folder is never
// renamed onto a non-empty one). Returns the folder, empty on failure (why says why).
QString finishFolder(const QString& base, const QString& partial, const QString& stamp, int n, QString* why)
{
    for (; n <= MaxPerSecond; ++n) {
        const QString folder = base + QLatin1Char('/') + stampName(stamp, n);
        if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(folder).constData()) == 0)
            return folder;
        if (errno != ENOTEMPTY && errno != EEXIST && errno != ENOTDIR && errno != EISDIR)
            break;
    }
    *why = QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

// Removes what interrupted backups left in base: their folders hold nothing but a partial copy.
void removeIncompleteBackups(const QString& base)
{
    const QDir dir(base);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!isIncompleteFolderName(name))
            continue;
        QDir leftover(dir.filePath(name));
        const QStringList files = leftover.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        bool onlyCopies = true;
        for (const QString& f : files)
            onlyCopies = onlyCopies && f.startsWith(QLatin1String("kvset.dat"));
        if (onlyCopies)
            leftover.removeRecursively();
    }
}

QString safetyStem(const QString& live) { return live + QStringLiteral(".before-restore"); }
QString incomingStem(const QString& live) { return live + QStringLiteral(".restoring"); }
// The data a completed restore replaced: kept for the user, not reported at the start.
QString replacedStem(const QString& live) { return live + QStringLiteral(".replaced"); }

// Copies of the chosen file that restores killed before their swap left beside the live file.
// Each is a copy of a file the user still has; the one chosen now is kept.
void removeIncomingLeftovers(const QString& live, const QString& chosen)
{
    const QFileInfo liveInfo(live);
    const QDir dir = liveInfo.absoluteDir();
    const QString prefix = liveInfo.fileName() + QStringLiteral(".restoring-");
    const QString chosenPath = QFileInfo(chosen).absoluteFilePath();
    for (const QString& name : dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        const QString path = dir.filePath(name);
        if (QFileInfo(path).absoluteFilePath() != chosenPath)
            QFile::remove(path);
    }
}

bool hasJournal(const QString& dbFile)
{
    for (const char* suffix : {"-journal", "-wal"})
        if (QFileInfo::exists(dbFile + QString::fromLatin1(suffix)))
            return true;
    return false;
}
}

void setStepObserver(std::function<void(const char*)> observer) { stepObserver() = std::move(observer); }

QString folderName(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy_MM_dd HH_mm_ss"));
}

QString incompleteSuffix() { return QStringLiteral(".incomplete"); }

QString defaultBaseFolder() { return AppPaths::file(QStringLiteral("databak")); }
QString exitBaseFolder() { return AppPaths::file(QStringLiteral("code")); }

Result backupTo(const QString& baseFolder, const Progress& progress, const QDateTime& when, const Runner& run)
{
    if (baseFolder.trimmed().isEmpty())
        return fail(progress, Status::NoPath);
    const QString base = normalised(baseFolder);
    if (!QDir().mkpath(base) || !QFileInfo(base).isDir())
        return fail(progress, Status::CannotCreate);
    report(progress, 40);

    const QString stamp = folderName(when);
    report(progress, 50);

    if (!QFileInfo(AppPaths::file(QStringLiteral("data"))).isDir())
        return fail(progress, Status::NoTarget);
    if (Transaction::isActive(dm().db()))
        return fail(progress, Status::CopyFailed, QStringLiteral("数据库正在使用中"));

    const BaseLock baseLock(base);
    if (baseLock.alone())
        removeIncompleteBackups(base);
    const int number = makePartialFolder(base, stamp);
    if (number == 0)
        return fail(progress, Status::CannotCreate);
    report(progress, 70);
    step("backup:folder");

    // The copy is written under the temporary folder name; only a whole copy gets the
    // timestamp name that restore looks for.
    const QString partial = base + QLatin1Char('/') + stampName(stamp, number) + incompleteSuffix();
    const QString partialFile = partial + QStringLiteral("/kvset.dat");
    QString problem;
    runStep(run, [&] {
        problem = Database::copyInto(dm().databasePath(), partialFile);
        if (problem.isEmpty())
            syncPath(partialFile);
    });
    QString folder;
    if (problem.isEmpty()) {
        step("backup:copied");
        folder = finishFolder(base, partial, stamp, number, &problem);
    }
    if (!problem.isEmpty()) {
        QDir(partial).removeRecursively();
        return fail(progress, Status::CopyFailed, problem);
    }
    syncPath(base);
    step("backup:done");
    report(progress, 100);
    Result r;
    r.file = folder + QStringLiteral("/kvset.dat");
    return r;
}

Message messageFor(const Result& r, bool exitBackup)
{
    switch (r.status) {
    case Status::Ok:
        return {backupOkText(), systemCaption()};
    case Status::NoPath:
        return {noPathText(), infoCaption()};
    case Status::CannotCreate:
        return {cannotCreateText(), infoCaption()};
    case Status::NoTarget:
        return exitBackup ? Message{} : Message{noTargetText(), infoCaption()};
    case Status::CopyFailed:
        return {backupFailedText() + QLatin1Char('\n') + r.detail, systemCaption()};
    }
    return {};
}

QString restoreFrom(const QString& file, const Progress& progress, const Runner& run, QString* keptCopy)
{
    const auto refuse = [&](const QString& why) {
        report(progress, 0);
        return why;
    };
    report(progress, 5);
    const QString chosen = file.trimmed();
    if (chosen.isEmpty())
        return refuse(QStringLiteral("没有选择恢复文件"));
    const QString live = dm().databasePath();
    const QFileInfo chosenInfo(chosen);
    if (!chosenInfo.isFile())
        return refuse(QStringLiteral("文件不存在"));
    if (chosenInfo.canonicalFilePath() == QFileInfo(live).canonicalFilePath())
        return refuse(QStringLiteral("恢复文件就是当前使用的数据库"));
    if (chosenInfo.absoluteDir().dirName().endsWith(incompleteSuffix()))
        return refuse(QStringLiteral("这是一次没有完成的备份，不能用于恢复"));
    if (Transaction::isActive(dm().db()))
        return refuse(QStringLiteral("数据库正在使用中"));

    removeIncomingLeftovers(live, chosen);
    // The chosen file is copied beside the live one under a new name; that copy is what gets
    // checked (once) and then renamed over the live file.
    const QString incoming = newFileName(incomingStem(live) + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-HHmmss")));
    if (incoming.isEmpty())
        return refuse(QStringLiteral("无法在程序文件夹中写入文件"));
    QString problem;
    runStep(run, [&] {
        problem = copyWithProgress(chosen, incoming, progress, 10, 50);
        if (problem.isEmpty()) {
            step("restore:copied");
            problem = Database::checkFile(incoming);
        }
    });
    if (!problem.isEmpty()) {
        QFile::remove(incoming);   // our own copy of a file the user still has
        return refuse(problem);
    }
    step("restore:checked");
    report(progress, 70);

    dm().closeDatabase();
    const auto reopenAfter = [&](const QString& why) {
        try {
            dm().reopenDatabase();
        } catch (const AppError& e) {
            return refuse(why + QStringLiteral("；") + e.message());
        }
        return refuse(why);
    };
    // A journal beside the closed file holds changes not yet in it, or another desk has the file
    // open (its log, or its mark in the lock file): the file cannot be swapped without losing them.
    if (hasJournal(live) || DeskTurn::openElsewhere(live)) {
        QFile::remove(incoming);
        return reopenAfter(heldOpenText());
    }
    // The safety copy: a second name for the live file (instant), or a byte copy where the
    // file system has no links. It is never written again: the swap gives the live name a new file.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-HHmmss"));
    const QString safety = newFileName(safetyStem(live) + stamp);
    if (safety.isEmpty()) {
        QFile::remove(incoming);
        return reopenAfter(QStringLiteral("无法保存当前数据库的副本"));
    }
    QFile::remove(safety);   // the empty placeholder that reserved the name
    std::error_code ec;
    std::filesystem::create_hard_link(native(live), native(safety), ec);
    if (ec) {
        runStep(run, [&] {
            QFile placeholder(safety);
            problem = placeholder.open(QIODevice::WriteOnly | QIODevice::NewOnly)
                          ? copyWithProgress(live, safety, progress, 70, 85)
                          : QStringLiteral("无法保存当前数据库的副本");
        });
        if (!problem.isEmpty()) {
            QFile::remove(incoming);
            QFile::remove(safety);   // a partial copy; the live file is untouched
            return reopenAfter(QStringLiteral("无法保存当前数据库的副本：%1").arg(problem));
        }
    }
    syncPath(QFileInfo(live).absolutePath());
    step("restore:safety");
    report(progress, 85);

    QString why;
    if (!replaceFile(incoming, live, &why)) {
        QFile::remove(incoming);
        QFile::remove(safety);   // the live file is still the same data
        return reopenAfter(QStringLiteral("无法替换数据库文件：%1").arg(why));
    }
    syncPath(QFileInfo(live).absolutePath());
    step("restore:swapped");
    try {
        dm().reopenDatabase();
    } catch (const AppError& e) {
        // Put the live data back.
        dm().closeDatabase();
        QString back;
        if (!replaceFile(safety, live, &back))
            return reopenAfter(QStringLiteral("恢复的数据库无法打开：%1；原数据库保存在 %2")
                                   .arg(e.message(), QDir::toNativeSeparators(safety)));
        syncPath(QFileInfo(live).absolutePath());
        return reopenAfter(QStringLiteral("恢复的数据库无法打开：%1").arg(e.message()));
    }
    step("restore:reopened");
    Database::useWriteAheadLog(dm().db());   // a checked file, as after a start's check
    // The replaced data stays for the user. Renamed, the start no longer takes it for the copy
    // of an unfinished restore; where the rename fails it keeps the safety copy's name.
    QString kept = safety;
    const QString replaced = newFileName(replacedStem(live) + stamp);
    if (!replaced.isEmpty()) {
        if (replaceFile(safety, replaced, nullptr))
            kept = replaced;
        else
            QFile::remove(replaced);   // the empty placeholder
        syncPath(QFileInfo(live).absolutePath());
    }
    if (keptCopy)
        *keptCopy = kept;
    report(progress, 100);
    return {};
}

QString restoredText(const QString& keptCopy)
{
    return restoreOkText() + QStringLiteral("\n恢复前的数据库已保存为：\n") + QDir::toNativeSeparators(keptCopy);
}

QStringList keptSafetyCopies()
{
    const QFileInfo live(AppPaths::databaseFile());
    const QDir dir = live.absoluteDir();
    QStringList out;
    for (const QString& name : dir.entryList({live.fileName() + QStringLiteral(".before-restore*")}, QDir::Files | QDir::Hidden, QDir::Name))
        if (!name.endsWith(QLatin1String(".lock")))   // the desks' lock file of a copy someone opened
            out << dir.filePath(name);
    return out;
}

QString keptSafetyCopiesText(const QStringList& copies)
{
    if (copies.isEmpty())
        return {};
    QStringList shown;
    for (const QString& c : copies)
        shown << QDir::toNativeSeparators(c);
    return QStringLiteral("上次的数据恢复没有完成，恢复前的数据库已保存为：\n%1\n\n"
                          "当前数据库可以正常使用。如需找回恢复前的数据，请在“备份恢复”中选择该文件恢复；"
                          "确认不再需要后，可以删除该文件。")
        .arg(shown.join(QLatin1Char('\n')));
}

bool confirmExit(const Runner& run)
{
    const auto answer = Prompt::current().question(
        QStringLiteral("是否备份后退出\r\n是：备份后退出\r\n否：直接退出\r\n取消：继续停留在主界面"),
        QStringLiteral("提示\r\n备份在安装目录下的code文件夹下"), Prompt::Buttons::YesNoCancel);
    if (answer == Prompt::Answer::Cancel)
        return false;
    if (answer != Prompt::Answer::Yes)
        return true;
    showOutcome(backupTo(exitBaseFolder(), {}, QDateTime::currentDateTime(), run), true);
    return true;
}

void showOutcome(const Result& r, bool exitBackup)
{
    const Message m = messageFor(r, exitBackup);
    if (m.text.isEmpty())
        return;
    if (r.status == Status::CopyFailed)
        Prompt::current().warning(m.text, m.caption);
    else
        Prompt::current().info(m.text, m.caption);
}
}
