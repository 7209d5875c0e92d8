#include "Backup.h"

#include "AppError.h"
#include "Database.h"
#include "Prompt.h"
#include "Sql.h"
#include "Tdm.h"
#include "Transaction.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace Backup {
namespace {
void report(const Progress& progress, int percent)
{
    if (progress)
        progress(percent);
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

void removeJournals(const QString& dbFile)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(dbFile + QString::fromLatin1(suffix));
}

// Replaces target by source in one step, so that target is either the old or the new file.
bool replaceFile(const QString& source, const QString& target, QString* why)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(source.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec && why)
        *why = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}
}

QString folderName(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy_MM_dd HH_mm_ss"));
}

QString defaultBaseFolder() { return AppPaths::file(QStringLiteral("databak")); }
QString exitBaseFolder() { return AppPaths::file(QStringLiteral("code")); }

Result backupTo(const QString& baseFolder, const Progress& progress, const QDateTime& when)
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

    // A second backup within the same second finds its folder taken.
    const QString folder = base + QLatin1Char('/') + stamp;
    if (QFileInfo::exists(folder) || !QDir(base).mkdir(stamp))
        return fail(progress, Status::CannotCreate);
    report(progress, 70);

    const QString target = folder + QStringLiteral("/kvset.dat");
    try {
        // A consistent copy while the connection stays open; VACUUM INTO never writes
        // into an existing file, and the folder is new.
        Sql::exec(dm().db(), QStringLiteral("VACUUM INTO ?"), {target});
    } catch (const AppError& e) {
        QFile::remove(target);
        QDir(base).rmdir(stamp);
        return fail(progress, Status::CopyFailed, e.message());
    }
    report(progress, 100);
    Result r;
    r.file = target;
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

QString restoreFrom(const QString& file, const Progress& progress)
{
    report(progress, 50);
    const QString chosen = file.trimmed();
    if (chosen.isEmpty()) {
        report(progress, 0);
        return QStringLiteral("没有选择恢复文件");
    }
    const QString live = dm().databasePath();
    const QFileInfo chosenInfo(chosen);
    if (chosenInfo.exists() && chosenInfo.canonicalFilePath() == QFileInfo(live).canonicalFilePath()) {
        report(progress, 0);
        return QStringLiteral("恢复文件就是当前使用的数据库");
    }
    // Checked on a second connection before anything is touched.
    const QString problem = Database::checkFile(chosen);
    if (!problem.isEmpty()) {
        report(progress, 0);
        return problem;
    }
    if (Transaction::isActive(dm().db())) {
        report(progress, 0);
        return QStringLiteral("数据库正在使用中");
    }

    const QString incoming = live + QStringLiteral(".restoring");
    const QString safety = live + QStringLiteral(".before-restore");
    QFile::remove(incoming);
    QFile::remove(safety);
    if (!QFile::copy(chosen, incoming)) {
        QFile::remove(incoming);
        report(progress, 0);
        return QStringLiteral("无法复制恢复文件");
    }
    // The copy is checked again: it is what will be opened.
    if (const QString p = Database::checkFile(incoming); !p.isEmpty()) {
        QFile::remove(incoming);
        report(progress, 0);
        return p;
    }

    dm().closeDatabase();
    QString why;
    if (!QFile::copy(live, safety)) {
        QFile::remove(incoming);
        QFile::remove(safety);
        try {
            dm().reopenDatabase();
        } catch (const AppError& e) {
            return QStringLiteral("无法保存当前数据库的副本；%1").arg(e.message());
        }
        report(progress, 0);
        return QStringLiteral("无法保存当前数据库的副本");
    }
    // Journals belong to the file being replaced; left beside the new one they would be
    // played back into it.
    removeJournals(live);
    if (!replaceFile(incoming, live, &why)) {
        QFile::remove(incoming);
        QFile::remove(safety);
        try {
            dm().reopenDatabase();
        } catch (const AppError& e) {
            return QStringLiteral("无法替换数据库文件：%1；%2").arg(why, e.message());
        }
        report(progress, 0);
        return QStringLiteral("无法替换数据库文件：%1").arg(why);
    }
    try {
        dm().reopenDatabase();
    } catch (const AppError& e) {
        // Put the live data back.
        dm().closeDatabase();
        removeJournals(live);
        QString back;
        const bool restored = replaceFile(safety, live, &back);
        try {
            dm().reopenDatabase();
        } catch (const AppError& again) {
            return QStringLiteral("恢复的数据库无法打开：%1；原数据库%2：%3")
                .arg(e.message(), restored ? QStringLiteral("已放回但无法打开")
                                           : QStringLiteral("保存在 %1").arg(safety),
                     again.message());
        }
        report(progress, 0);
        return QStringLiteral("恢复的数据库无法打开：%1").arg(e.message());
    }
    QFile::remove(safety);
    report(progress, 100);
    return {};
}

bool confirmExit()
{
    const auto answer = Prompt::current().question(
        QStringLiteral("是否备份后退出\r\n是：备份后退出\r\n否：直接退出\r\n取消：继续停留在主界面"),
        QStringLiteral("提示\r\n备份在安装目录下的code文件夹下"), Prompt::Buttons::YesNoCancel);
    if (answer == Prompt::Answer::Cancel)
        return false;
    if (answer != Prompt::Answer::Yes)
        return true;
    showOutcome(backupTo(exitBaseFolder()), true);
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
