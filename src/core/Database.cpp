#include "Database.h"

#include "AppError.h"
#include "DbErrorText.h"
#include "Schema.h"
#include "Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace Database {
namespace {
QSqlDatabase openRaw(const QString& path, const QString& name, bool readOnly)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1;").arg(BusyWaitMs)
                         + (readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString()));
    // mode=rw: the driver must never create a missing file
    QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=")
                  + (readOnly ? QStringLiteral("ro") : QStringLiteral("rw"));
    db.setDatabaseName(uri);
    return db;
}

QString describe(const QSqlDatabase& db, const QString& path)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next()) {
        // Only a file that is no database at all is called one; a journal that cannot be opened
        // or a busy file must not send the user to a restore that loses data.
        const QSqlError e = q.lastError();
        if ((e.nativeErrorCode().toInt() & 0xff) == 26)   // SQLITE_NOTADB
            return QStringLiteral("文件不是有效的数据库");
        return dbErrorText(e, QStringLiteral("无法读取数据库"), path);
    }
    if (q.value(0).toInt() != ApplicationId)
        return QStringLiteral("文件不是本系统的数据库");
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return QStringLiteral("无法读取数据库版本");
    const int version = q.value(0).toInt();
    if (version > Schema::CurrentVersion)
        return QStringLiteral("数据库版本（%1）比程序新，请升级程序").arg(version);
    q.finish();
    return {};
}
}

QSqlDatabase openExisting(const QString& path, const QString& connectionName)
{
    if (!QFileInfo(path).isFile())
        throw AppError(QStringLiteral("无法打开数据库：找不到数据库文件 %1").arg(path));
    QSqlDatabase db = openRaw(path, connectionName, false);
    if (!db.open()) {
        const QString problem = dbErrorText(db.lastError(), QStringLiteral("无法打开数据库 %1").arg(path));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw AppError(problem);
    }
    const QString problem = describe(db, path);
    if (!problem.isEmpty()) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw AppError(QStringLiteral("无法打开数据库 %1：%2").arg(QDir::toNativeSeparators(path), problem));
    }
    return db;
}

void createNew(const QString& path)
{
    if (QFileInfo::exists(path))
        throw AppError(QStringLiteral("数据库文件已存在，不会覆盖：%1").arg(path));
    const QString name = QStringLiteral("txl_create_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw AppError(dbErrorText(db.lastError(), QStringLiteral("无法创建数据库")));
        try {
            Schema::createCurrent(db);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            QFile::remove(path);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString checkFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("文件不存在");
    const QString name = QStringLiteral("txl_check_") + QUuid::createUuid().toString(QUuid::Id128);
    QString problem;
    {
        QSqlDatabase db = openRaw(path, name, true);
        if (!db.open()) {
            problem = dbErrorText(db.lastError(), QStringLiteral("文件无法打开"), path);
        } else {
            problem = describe(db, path);
            if (problem.isEmpty()) {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next()
                    || q.value(0).toString() != QLatin1String("ok"))
                    problem = QStringLiteral("数据库文件已损坏");
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

QString copyInto(const QString& source, const QString& target)
{
    const QString name = QStringLiteral("txl_copy_") + QUuid::createUuid().toString(QUuid::Id128);
    QString problem;
    {
        QSqlDatabase db = openRaw(source, name, true);
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // VACUUM INTO never writes into an existing file.
            if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
                problem = q.lastError().text();
            else {
                q.addBindValue(target);
                if (!q.exec())
                    problem = q.lastError().text();
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

QString damageCheck(const QString& path)
{
    const QString name = QStringLiteral("txl_damage_") + QUuid::createUuid().toString(QUuid::Id128);
    bool damaged = true;
    {
        QSqlDatabase db = openRaw(path, name, true);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA quick_check(1)")) && q.next())
                damaged = q.value(0).toString() != QLatin1String("ok");
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!damaged)
        return {};
    return QStringLiteral("数据库文件 %1 已损坏，程序不能启动。\n\n"
                          "请恢复最近一次的备份：先把损坏的 txl.db 改名保留，再把备份文件夹"
                          "（databak 或 code 中以日期命名的文件夹）里最新的 kvset.dat 复制到程序文件夹，并改名为 txl.db。")
        .arg(QDir::toNativeSeparators(path));
}

QString writeCheck(const QSqlDatabase& db, const QString& path)
{
    // The file, its folder (for the journal) and the engine must all allow writing.
    QSqlQuery q(db);
    bool written = false;
    QSqlError error;
    if (q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        q.finish();
        written = q.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion(db)));
        error = q.lastError();
        q.finish();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    } else {
        error = q.lastError();
    }
    const DbFault fault = written ? DbFault::None : dbFaultOf(error);
    if (fault == DbFault::Busy || fault == DbFault::Io || fault == DbFault::Full || fault == DbFault::Damaged)
        return QStringLiteral("程序不能启动。\n\n") + dbFaultText(fault, path);
    if (!written)
        return QStringLiteral("数据库文件 %1 无法写入，程序不能启动。\n\n"
                              "请检查该文件和程序文件夹的权限：运行程序的用户必须能修改它们（不能是只读）。")
            .arg(QDir::toNativeSeparators(path));
    return {};
}

namespace {
struct FaultState {
    QString text;
    std::function<void(const QString&)> observer;
};
FaultState& faultState()
{
    static FaultState s;
    return s;
}
}

void noteFailure(const QSqlError& error, const QString& file)
{
    const DbFault fault = dbFaultOf(error);
    FaultState& s = faultState();
    if (!isLastingFault(fault) || !s.text.isEmpty())
        return;
    s.text = dbFaultText(fault, file);
    if (s.observer)
        s.observer(s.text);
}

QString lastingFault() { return faultState().text; }
void clearLastingFault() { faultState().text.clear(); }
void setFaultObserver(std::function<void(const QString&)> observer) { faultState().observer = std::move(observer); }

bool useWriteAheadLog(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    const bool wal = q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) && q.next()
                     && q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    q.finish();
    return wal;
}

int schemaVersion(const QSqlDatabase& db)
{
    return Sql::scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
}

void close(const QString& connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}
}
