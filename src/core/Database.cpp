#include "Database.h"

#include "AppError.h"
#include "DbErrorText.h"
#include "DeskTurn.h"
#include "SchemaVersion.h"
#include "Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

namespace Database {
sqlite3* handleOf(const QSqlDatabase& db)
{
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

namespace {

// The engine's own busy handler sleeps longer and longer (up to 100 ms a try): beside a desk
// that commits one posting after another it wakes up while the file is taken again and loses
// the whole wait. Trying again every millisecond catches the file between two postings.
int waitForTurn(void*, int tries)
{
    thread_local std::chrono::steady_clock::time_point since;
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        since = now;
    if (now - since >= std::chrono::milliseconds(BusyWaitMs))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

// Opens the connection and gives it the wait of this program.
bool openWithWait(QSqlDatabase& db)
{
    if (!db.open())
        return false;
    if (sqlite3* h = handleOf(db))
        sqlite3_busy_handler(h, &waitForTurn, nullptr);
    return true;
}

QSqlDatabase openRaw(const QString& path, const QString& name, bool readOnly)
{
    // The engine keeps no count of its memory: the count takes one lock around every allocation
    // of every connection, which holds up reads that run side by side. It can be turned off only
    // before the engine's first use, which is the first connection opened here.
    static const int memoryCountOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    Q_UNUSED(memoryCountOff);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1;").arg(BusyWaitMs)
                         + (readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString()));
    // mode=rw: the driver must never create a missing file
    QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=")
                  + (readOnly ? QStringLiteral("ro") : QStringLiteral("rw"));
    db.setDatabaseName(uri);
    return db;
}

// Why a file cannot be used as this program's database, and the fault of the file behind it.
struct Problem {
    QString text;   // empty: usable
    DbFault fault = DbFault::None;
};

// A full disk is said first: words such as "cannot read" would send the user to the file.
QString fullDiskText(const QSqlError& error, const QString& path)
{
    const QString words = dbEngineWords(error);
    return dbFaultText(DbFault::Full, path) + (words.isEmpty() ? QString() : QStringLiteral("\n（详细信息：%1）").arg(words));
}

Problem describe(const QSqlDatabase& db, const QString& path)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next()) {
        // Only a file that is no database at all is called one; a journal that cannot be opened
        // or a busy file must not send the user to a restore that loses data.
        const QSqlError e = q.lastError();
        if ((e.nativeErrorCode().toInt() & 0xff) == 26)   // SQLITE_NOTADB
            return {QStringLiteral("文件不是有效的数据库"), DbFault::Damaged};
        const DbFault fault = faultOf(db, e);
        if (fault == DbFault::Full)
            return {fullDiskText(e, path), fault};
        return {dbErrorText(e, fault, QStringLiteral("无法读取数据库"), path), fault};
    }
    if (q.value(0).toInt() != Schema::ApplicationId)
        return {QStringLiteral("文件不是本系统的数据库")};
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return {QStringLiteral("无法读取数据库版本")};
    const int version = q.value(0).toInt();
    if (version > Schema::CurrentVersion)
        return {QStringLiteral("数据库版本（%1）比程序新，请升级程序").arg(version)};
    q.finish();
    return {};
}

// What a connection's older-file gate knows of the file's schema version.
constexpr int kNotAFile = -2;        // not opened by openExisting (or closed): no older-file gate
constexpr int kVersionUnread = -1;   // to be read before the next statement is prepared

// The write gates by connection name. An entry stays for the run once made: the commit hook of
// the connection points at it.
struct Gate {
    WriteGate verdict;   // read and written under the mutex
    // The file's version as last read on the connection's own thread; a version below the
    // program's closes the file to every write until the upgrade.
    std::atomic<int> version{kNotAFile};
    sqlite3* handle = nullptr;   // the engine's connection the hooks are installed on
};
struct Gates {
    QMutex mutex;
    QHash<QString, std::shared_ptr<Gate>> byName;
};
Gates& gates()
{
    static Gates g;
    return g;
}

Gate* gateOf(const QString& connectionName)
{
    Gates& g = gates();
    QMutexLocker lock(&g.mutex);
    std::shared_ptr<Gate>& gate = g.byName[connectionName];
    if (!gate)
        gate = std::make_shared<Gate>();
    return gate.get();
}

std::optional<QString> askGate(const Gate* gate, bool wait)
{
    WriteGate verdict;
    {
        QMutexLocker lock(&gates().mutex);
        verdict = gate->verdict;
    }
    return verdict ? verdict(wait) : QString();
}

thread_local int t_olderFileWrites = 0;

// The older-file gate is shut: the connection's file is of an older version and no write the
// older file takes (OlderFileWrites) runs on this thread.
bool olderShut(const Gate* gate)
{
    const int version = gate->version.load();
    return t_olderFileWrites == 0 && version >= 0 && version < Schema::CurrentVersion;
}

// The file's version read on the engine's own connection (a pragma: the authorizer lets it by).
int readVersion(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    int version = kVersionUnread;
    if (sqlite3_prepare_v2(h, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return version;
}

// Every commit of a write, a single statement's included: a refusal turns it into a rollback.
// The file is locked here, so it must not wait (the check could not read it); a verdict still
// to come does not stop it. A write to the file of an older version is refused here too (a
// statement prepared before the file was set back), never one to the temporary tables alone.
int commitIfAllowed(void* gate)
{
    const Gate* g = static_cast<const Gate*>(gate);
    if (olderShut(g) && (!g->handle || sqlite3_txn_state(g->handle, "main") == SQLITE_TXN_WRITE))
        return 1;
    return askGate(g, false).value_or(QString()).isEmpty() ? 0 : 1;
}

// Set while prepareStatement prepares: a write held back for the verdict may wait outside the
// engine's call and be prepared again; the authorizer notes that it held one back.
thread_local bool t_canWaitOutside = false;
thread_local bool t_heldBack = false;
// Set when the authorizer turned a write back because the file is of an older version.
thread_local bool t_olderRefused = false;

// A statement that would change the file, asked while it is prepared (no lock held): it waits
// for the verdict (outside the call where it can), and a refused one is not prepared at all.
// Temporary tables are not the file.
int prepareIfAllowed(void* gate, int action, const char* first, const char* second, const char* database, const char*)
{
    Gate* g = static_cast<Gate*>(gate);
    switch (action) {
    case SQLITE_PRAGMA:
        // The version set on the connection itself (a file set back): read again before the next.
        if (second && first && qstricmp(first, "user_version") == 0 && g->version.load() != kNotAFile)
            g->version = kVersionUnread;
        return SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
        break;
    default:
        return SQLITE_OK;
    }
    if (!database || qstrcmp(database, "main") != 0)
        return SQLITE_OK;
    // A file of an older version takes no write before its upgrade, and waits for no verdict.
    if (olderShut(g)) {
        t_olderRefused = true;
        return SQLITE_DENY;
    }
    // No event loop may run inside the engine's call: a statement prepared through
    // prepareStatement is turned back while the verdict is to come and waits outside the call.
    // Any other (a tool's own query) waits here, as no window is to be kept answering.
    if (t_canWaitOutside) {
        const std::optional<QString> known = askGate(g, false);
        if (!known) {
            t_heldBack = true;
            return SQLITE_DENY;
        }
        return known->isEmpty() ? SQLITE_OK : SQLITE_DENY;
    }
    return askGate(g, true).value_or(QString()).isEmpty() ? SQLITE_OK : SQLITE_DENY;
}

// The gate of a connection, when one was ever made for its name.
Gate* existingGate(const QSqlDatabase& db)
{
    Gates& g = gates();
    QMutexLocker lock(&g.mutex);
    return g.byName.value(db.connectionName()).get();
}

// The file's version as the connection's older-file gate knows it; kNotAFile for a connection
// openExisting did not open. A version not known yet or older than the program's is read again
// (an upgrade on another connection frees the file at once), a current one only with again (a
// file set back by another connection, as the tests and the bench do).
int versionOf(const QSqlDatabase& db, Gate* gate, bool again)
{
    if (!gate)
        return kNotAFile;
    const int known = gate->version.load();
    if (known == kNotAFile || (!again && known >= Schema::CurrentVersion))
        return known;
    sqlite3* h = handleOf(db);
    const int version = h ? readVersion(h) : kVersionUnread;
    // a version that cannot be read now (a busy file) leaves the one known before
    if (version == kVersionUnread && known >= 0)
        return known;
    gate->version = version;
    return version;
}

struct WaiterState {
    QMutex mutex;
    VerdictWaiter waiter;
};
// A wait shown on this thread (its event loop may start other work that asks again).
thread_local bool t_showing = false;
WaiterState& waiterState()
{
    static WaiterState s;
    return s;
}
}

QSqlDatabase openExisting(const QString& path, const QString& connectionName)
{
    if (!QFileInfo(path).isFile())
        throw AppError(QStringLiteral("无法打开数据库：找不到数据库文件 %1").arg(path));
    QSqlDatabase db = openRaw(path, connectionName, false);
    if (!openWithWait(db)) {
        const QSqlError error = db.lastError();
        const QString problem = dbFaultOf(error) == DbFault::Full
                                    ? fullDiskText(error, path)
                                    : dbErrorText(error, QStringLiteral("无法打开数据库 %1").arg(path));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw AppError(problem);
    }
    const Problem problem = describe(db, path);
    if (!problem.text.isEmpty()) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        if (problem.fault == DbFault::Full)
            throw AppError(problem.text);
        throw AppError(QStringLiteral("无法打开数据库 %1：%2").arg(QDir::toNativeSeparators(path), problem.text));
    }
    if (sqlite3* h = handleOf(db)) {
        Gate* gate = gateOf(connectionName);
        gate->handle = h;
        gate->version = readVersion(h);
        sqlite3_set_authorizer(h, &prepareIfAllowed, gate);
        sqlite3_commit_hook(h, &commitIfAllowed, gate);
    }
    DeskTurn::keep(connectionName, path);
    return db;
}

QString olderFileRefusal(const QSqlDatabase& db)
{
    if (t_olderFileWrites > 0)
        return {};
    // A version that cannot be read is left to the statement's own run, which meets the same.
    const int version = versionOf(db, existingGate(db), true);
    return version >= 0 && version < Schema::CurrentVersion ? olderFileText(version) : QString();
}

QString olderFileText(int version)
{
    return QStringLiteral("数据库是旧版本（%1），本程序使用版本 %2。\n\n请先用“升级数据库”把数据库升级到当前版本："
                          "升级之前只能升级数据库、备份数据库或退出，其他功能都不能使用。")
        .arg(version)
        .arg(Schema::CurrentVersion);
}

OlderFileWrites::OlderFileWrites() { ++t_olderFileWrites; }
OlderFileWrites::~OlderFileWrites() { --t_olderFileWrites; }

QString checkFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("文件不存在");
    const QString name = QStringLiteral("txl_check_") + QUuid::createUuid().toString(QUuid::Id128);
    QString problem;
    {
        QSqlDatabase db = openRaw(path, name, true);
        if (!openWithWait(db)) {
            problem = dbErrorText(db.lastError(), QStringLiteral("文件无法打开"), path);
        } else {
            problem = describe(db, path).text;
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
        if (!openWithWait(db)) {
            problem = dbErrorText(db.lastError(), QStringLiteral("无法打开数据库"), source);
        } else {
            QSqlQuery q(db);
            // VACUUM INTO never writes into an existing file.
            if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
                problem = dbErrorText(q.lastError(), faultOf(db, q.lastError()), QStringLiteral("无法复制数据库"), source);
            else {
                q.addBindValue(target);
                if (!q.exec())
                    problem = dbErrorText(q.lastError(), faultOf(db, q.lastError()), QStringLiteral("无法复制数据库"), source);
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
        if (openWithWait(db)) {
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
        // the file's own version written back over itself
        if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next()) {
            const int version = q.value(0).toInt();
            q.finish();
            written = q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
        }
        error = q.lastError();
        q.finish();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    } else {
        error = q.lastError();
    }
    const DbFault fault = written ? DbFault::None : faultOf(db, error);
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

DbFault faultOf(const QSqlDatabase& db, const QSqlError& error)
{
    const DbFault fault = dbFaultOf(error);
    // A statement or commit the write gate turned back: the whole-file check found the file damaged.
    if (fault == DbFault::None) {
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok);
        sqlite3* h = handleOf(db);
        if (ok && ((code & 0xff) == SQLITE_AUTH || code == SQLITE_CONSTRAINT_COMMITHOOK
                   || (code == SQLITE_CONSTRAINT && h && sqlite3_extended_errcode(h) == SQLITE_CONSTRAINT_COMMITHOOK))) {
            // the older-file gate's refusal is no damage
            if (const Gate* gate = existingGate(db); gate && olderShut(gate))
                return fault;
            return DbFault::Damaged;
        }
        return fault;
    }
    if (fault != DbFault::Io && fault != DbFault::CantOpen)
        return fault;
    // A full disk reaches the engine in many steps it words as a failed read or write or a file
    // that cannot be opened (the log's index growing, a journal made): the system's reason tells.
    sqlite3* h = handleOf(db);
    const int reason = h ? sqlite3_system_errno(h) : 0;
    return reason == ENOSPC || reason == EDQUOT ? DbFault::Full : fault;
}

void noteFailure(const QSqlError& error, const QString& file) { noteFailure(dbFaultOf(error), file); }

void noteFailure(DbFault fault, const QString& file)
{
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

bool useWriteAheadLog(const QString& path)
{
    const QString name = QStringLiteral("txl_wal_") + QUuid::createUuid().toString(QUuid::Id128);
    bool wal = false;
    {
        QSqlDatabase db = openRaw(path, name, false);
        if (db.open()) {
            if (sqlite3* h = handleOf(db)) {
                sqlite3_busy_timeout(h, 0);
                sqlite3_file* file = nullptr;
                if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file
                    && file->pMethods)
                    file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
            }
            wal = useWriteAheadLog(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return wal;
}

bool logsAhead(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA schema_version")) || !q.next())
        return false;
    q.finish();
    const bool wal = q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next()
                     && q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    q.finish();
    return wal;
}

void setWriteGate(const QString& connectionName, WriteGate gate)
{
    Gate* g = gateOf(connectionName);
    QMutexLocker lock(&gates().mutex);
    g->verdict = std::move(gate);
}

QString mayWrite(const QSqlDatabase& db)
{
    const Gate* gate = nullptr;
    {
        Gates& g = gates();
        QMutexLocker lock(&g.mutex);
        gate = g.byName.value(db.connectionName()).get();
    }
    if (!gate)
        return {};
    if (const std::optional<QString> known = askGate(gate, false))
        return *known;
    // the gate entry stays for the run: the worker may ask it
    return waitShown(writeWaitText(), [gate] { return askGate(gate, true).value_or(QString()); });
}

bool prepareStatement(const QSqlDatabase& db, const std::function<bool()>& prepare)
{
    Gate* gate = existingGate(db);
    // The version is known before the engine's call, where no statement may be run.
    const int version = versionOf(db, gate, false);
    {
        struct Outside {
            Outside()
            {
                t_canWaitOutside = true;
                t_heldBack = false;
                t_olderRefused = false;
            }
            ~Outside() { t_canWaitOutside = false; }
        } outside;
        if (prepare())
            return true;
        // A file of an older version: a write is refused, and a statement that meets a table or
        // a column the upgrade brings is refused in the same words, never in the engine's.
        if (t_olderRefused || (gate && olderShut(gate)))
            throw DbError(olderFileText(version));
        if (!t_heldBack)
            return false;
    }
    // Nothing of the statement ran: it waits for the verdict in view, then the authorizer answers
    // it from the verdict (a damaged file turns it back as before).
    mayWrite(db);
    return prepare();
}

void setVerdictWaiter(VerdictWaiter waiter)
{
    WaiterState& s = waiterState();
    QMutexLocker lock(&s.mutex);
    s.waiter = std::move(waiter);
}

QString waitShown(const QString& why, const std::function<QString()>& wait)
{
    VerdictWaiter waiter;
    if (!t_showing) {
        WaiterState& s = waiterState();
        QMutexLocker lock(&s.mutex);
        waiter = s.waiter;
    }
    if (!waiter)
        return wait();
    t_showing = true;
    struct Shown {
        ~Shown() { t_showing = false; }
    } shown;
    return waiter(why, wait);
}

namespace {
// Every wait for the check says why it waits, then that it goes on by itself.
QString checkWaitText(const QString& why, const QString& goesOn)
{
    return why + QStringLiteral("\n\n正在检查数据库文件，请稍候…检查完成后会自动") + goesOn + QStringLiteral("。");
}
}

QString writeWaitText()
{
    return checkWaitText(QStringLiteral("程序上次没有正常退出，写入数据之前要先检查数据库文件是否完好。"),
                         QStringLiteral("继续"));
}

QString exitWaitText(bool afterCrash)
{
    return checkWaitText(afterCrash ? QStringLiteral("程序上次没有正常退出，退出之前要先检查数据库文件是否完好。")
                                    : QStringLiteral("启动时开始的数据库文件检查还没有结束，退出之前要先确认数据库文件完好。"),
                         QStringLiteral("继续退出"));
}

void close(const QString& connectionName)
{
    DeskTurn::drop(connectionName);
    {
        Gates& g = gates();
        QMutexLocker lock(&g.mutex);
        if (Gate* gate = g.byName.value(connectionName).get()) {
            gate->version = kNotAFile;
            gate->handle = nullptr;
        }
    }
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QString fileOf(const QString& databaseName)
{
    if (databaseName.startsWith(QLatin1String("file:"))) {
        QUrl url(databaseName);
        if (url.query().contains(QLatin1String("mode=memory")))
            return {};
        url.setQuery(QString());
        return url.toLocalFile();
    }
    return databaseName == QLatin1String(":memory:") ? QString() : databaseName;
}

QString fileForReaders(const QSqlDatabase& db)
{
    sqlite3* h = handleOf(db);
    return h && sqlite3_get_autocommit(h) ? fileOf(db.databaseName()) : QString();
}

Reader::Reader(const QString& path) : m_name(QStringLiteral("txl_read_") + QUuid::createUuid().toString(QUuid::Id128))
{
    QSqlDatabase db = openRaw(path, m_name, true);
    if (!openWithWait(db)) {
        const QString why = dbErrorText(db.lastError(), QStringLiteral("无法打开数据库"), path);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(why);
    }
}

Reader::~Reader() { close(m_name); }

QSqlDatabase Reader::db() const { return QSqlDatabase::database(m_name, false); }

void Reader::beginRead()
{
    const QSqlDatabase db = this->db();
    Sql::Statement(db, QStringLiteral("BEGIN")).run();
    // The state is taken at the first read of the transaction, not at its BEGIN.
    Sql::Statement(db, QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1")).run();
}
}
