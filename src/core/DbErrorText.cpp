/*
 * Turns a failed SQLite operation into the message a user reads. dbFaultOf sorts the error into a
 * DbFault, by result code first and by the engine's wording second. dbFaultText turns that fault
 * into advice that names the file concerned, and dbErrorText joins the caller's lead, the advice
 * and the engine's words. An error that is no fault of the file gets no advice, only the lead and
 * the detail.
 */
#include "DbErrorText.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

DbFault dbFaultOf(const QSqlError& error)
{
    if (!error.isValid())
        return DbFault::None;
    // The primary result code is the low byte (extended codes add detail above it).
    bool ok = false;
    // An extended code such as 266 (a failed read) is 256 + 10; the mask leaves 10, the Io case.
    // An empty or non-numeric code clears ok, which leaves the decision to the word checks.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (ok) {
        switch (code) {
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
            return DbFault::Busy;
        case 13: return DbFault::Full;       // SQLITE_FULL
        case 10: return DbFault::Io;         // SQLITE_IOERR
        case 14: return DbFault::CantOpen;   // SQLITE_CANTOPEN
        case 8:  // SQLITE_READONLY
        case 3:  // SQLITE_PERM
            return DbFault::ReadOnly;
        case 11: // SQLITE_CORRUPT
        case 26: // SQLITE_NOTADB
            return DbFault::Damaged;
        default:
            // A code outside the list, such as 19 for a constraint, still runs through the word
            // checks and ends as None when no phrase fits.
            break;
        }
    }
    // Errors that reach us without a code: the engine's fixed words.
    const QString words = error.databaseText();
    if (words.contains(QLatin1String("database is locked")) || words.contains(QLatin1String("database table is locked")))
        return DbFault::Busy;
    if (words.contains(QLatin1String("database or disk is full")))
        return DbFault::Full;
    if (words.contains(QLatin1String("disk I/O error")))
        return DbFault::Io;
    if (words.contains(QLatin1String("unable to open database file")))
        return DbFault::CantOpen;
    if (words.contains(QLatin1String("readonly database")))
        return DbFault::ReadOnly;
    if (words.contains(QLatin1String("malformed")) || words.contains(QLatin1String("not a database")))
        return DbFault::Damaged;
    return DbFault::None;
}

bool isLastingFault(DbFault fault)
{
    // Busy and Full are left out because they can pass while the program runs: the other writer
    // finishes, or space is freed.
    return fault == DbFault::Io || fault == DbFault::CantOpen || fault == DbFault::ReadOnly
           || fault == DbFault::Damaged;
}

QString dbFaultText(DbFault fault, const QString& file)
{
    const QString path = file.isEmpty() ? AppPaths::databaseFile() : file;
    const QString shown = QDir::toNativeSeparators(path);
    switch (fault) {
    case DbFault::None:
        return {};
    case DbFault::Busy:
        // Each arg() fills the lowest marker left, so the seconds must go in before the path: 5000
        // ms gives 5 for %1, then the path fills %2. Going in last, a path that itself contains a
        // marker is not filled again.
        return QStringLiteral("数据库正被其它程序使用（例如另一个窗口中的本程序正在保存单据），等待 %1 秒后仍未轮到本次操作，"
                              "本次操作没有保存任何内容。请稍候再试一次；如果一直如此，请找出长时间占用数据库文件 %2 的程序并关闭它。")
            .arg(BusyWaitMs / 1000)
            .arg(shown);
    case DbFault::Full:
        return QStringLiteral("磁盘空间不足，数据无法写入，本次操作没有保存任何内容。"
                              "请清理数据库文件 %1 所在的磁盘（删除不需要的文件，或把旧的备份文件夹移到别处）后再试一次。")
            .arg(shown);
    case DbFault::Io:
        return QStringLiteral("读写数据库文件 %1 时磁盘出错。请检查磁盘或存储设备（移动硬盘、U盘、网络磁盘是否已断开），"
                              "然后关闭并重新启动程序。")
            .arg(shown);
    case DbFault::CantOpen:
        // The first companion file that exists is named: for txl.db the order is txl.db-journal,
        // txl.db-wal, txl.db-shm. With none of them there, the message names the database file.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            const QString journal = path + QString::fromLatin1(suffix);
            if (QFileInfo::exists(journal))
                return QStringLiteral("无法打开数据库文件旁的日志文件 %1。它保存着数据库尚未完成的修改，请不要删除或移动它。"
                                      "请检查该文件的权限：运行程序的用户必须能读写它（不能是只读），然后重新启动程序。")
                    .arg(QDir::toNativeSeparators(journal));
        }
        return QStringLiteral("无法打开数据库文件 %1。请检查该文件和它所在文件夹的权限：运行程序的用户必须能读写它们"
                              "（不能是只读），然后重新启动程序。")
            .arg(shown);
    case DbFault::ReadOnly:
        return QStringLiteral("数据库文件 %1 无法写入。请检查该文件和它所在文件夹的权限（不能是只读），然后重新启动程序。")
            .arg(shown);
    case DbFault::Damaged:
        return QStringLiteral("数据库文件 %1 已损坏。请在“备份恢复”中恢复最近一次的备份。").arg(shown);
    }
    return {};
}

QString dbEngineWords(const QSqlError& error)
{
    // Trimmed before the test, so an engine text of blanks alone also falls back to the driver's.
    const QString engine = error.databaseText().trimmed();
    return engine.isEmpty() ? error.driverText().trimmed() : engine;
}

QString dbErrorText(const QSqlError& error, const QString& lead, const QString& file)
{
    return dbErrorText(error, dbFaultOf(error), lead, file);
}

QString dbErrorText(const QSqlError& error, DbFault fault, const QString& lead, const QString& file)
{
    const QString words = dbEngineWords(error);
    const QString advice = dbFaultText(fault, file);
    if (advice.isEmpty())
        return words.isEmpty() ? lead : lead + QStringLiteral("（详细信息：%1）").arg(words);
    QString text = lead + QStringLiteral("：") + advice;
    if (!words.isEmpty())
        text += QStringLiteral("\n（详细信息：%1）").arg(words);
    return text;
}
