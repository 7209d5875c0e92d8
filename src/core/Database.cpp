#include "Database.h"

#include "AppError.h"
#include "DbErrorText.h"
#include "Schema.h"
#include "Sql.h"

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
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000;")
                         + (readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString()));
    // mode=rw: the driver must never create a missing file
    QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=")
                  + (readOnly ? QStringLiteral("ro") : QStringLiteral("rw"));
    db.setDatabaseName(uri);
    return db;
}

QString describe(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next())
        return dbErrorText(q.lastError(), QStringLiteral("文件不是有效的数据库"));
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
    const QString problem = describe(db);
    if (!problem.isEmpty()) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw AppError(QStringLiteral("无法打开数据库 %1：%2").arg(path, problem));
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
            problem = dbErrorText(db.lastError(), QStringLiteral("文件无法打开"));
        } else {
            problem = describe(db);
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
