#include "Tdm.h"

#include "AppError.h"
#include "Database.h"
#include "DbErrorText.h"
#include "Sql.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {
TdmLookups* g_dm = nullptr;

Tdm::FileCheck& plantedCheck()
{
    static Tdm::FileCheck check;
    return check;
}

// Makes, writes, flushes and removes a file in the folder; 0 when that worked, else the system's
// reason (a full disk and a folder without rights are told apart by it).
int probeFolder(const QString& folder)
{
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/.txl-write-test-XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int reason = 0;
    if (::write(fd, "1", 1) != 1 || ::fsync(fd) != 0)
        reason = errno ? errno : EIO;
    ::close(fd);
    ::unlink(name.constData());
    return reason;
}

// What identifies the state of the file on the disk: its size, modification time (to the
// nanosecond) and the file itself (device and inode); empty when it cannot be read or a journal
// beside it holds changes not yet in it.
QByteArray fileStamp(const QString& path)
{
    for (const char* suffix : {"-journal", "-wal"})
        if (QFileInfo::exists(path + QString::fromLatin1(suffix)))
            return {};
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray("txl-clean-exit 1 ") + QByteArray::number(qulonglong(st.st_dev)) + ' '
           + QByteArray::number(qulonglong(st.st_ino)) + ' ' + QByteArray::number(qlonglong(st.st_size)) + ' '
           + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
}
}

TdmLookups& dm()
{
    Q_ASSERT(g_dm);
    return *g_dm;
}

bool hasDm() { return g_dm != nullptr; }

Tdm& dmRun()
{
    Q_ASSERT(g_dm);
    return static_cast<Tdm&>(*g_dm);   // TdmLookups is made only as a Tdm
}

TdmLookups::TdmLookups()
{
    g_dm = this;
}

TdmLookups::~TdmLookups()
{
    closeDatabase();
    if (g_dm == this)
        g_dm = nullptr;
}

Tdm::Tdm() = default;

Tdm::~Tdm()
{
    Database::setWriteGate(connectionName(), {});
    closeDatabase();   // the check's reader ends first (beforeClose)
}

Tdm::StartResult Tdm::start()
{
    m_fileCheck = {};   // a check of an earlier start (tests restart) ends first
    m_logAhead = false;
    m_databasePath = AppPaths::databaseFile();
    // The mark of a clean exit counts once: it goes before anything opens the file, so that a
    // crash of this run leaves none.
    {
        const QString mark = cleanExitMarkFile(m_databasePath);
        QFile f(mark);
        const QByteArray stamp = fileStamp(m_databasePath);
        m_trusted = f.open(QIODevice::ReadOnly) && !stamp.isEmpty() && f.readAll().trimmed() == stamp;
        f.close();
        QFile::remove(mark);
    }
    // The folder's write test comes first, so that a full disk is named as one: opening a file
    // that logs ahead fails on it too, in words that point at the file.
    const int folderFault = probeFolder(AppPaths::root());
    if (folderFault == ENOSPC || folderFault == EDQUOT) {
        m_startError = QStringLiteral("程序不能启动。\n\n") + dbFaultText(DbFault::Full, m_databasePath);
        return StartResult::CheckFailed;
    }
    try {
        reopenDatabase();
    } catch (const AppError& e) {
        m_startError = e.message();
        return StartResult::DatabaseFailed;
    }
    m_startError = startChecks(folderFault);
    if (!m_startError.isEmpty()) {
        closeDatabase();
        return StartResult::CheckFailed;
    }
    const QString ini = AppPaths::settingsFile();
    const bool iniFound = QFileInfo(ini).isFile();
    const FileCheck check = plantedCheck() ? plantedCheck() : FileCheck(&Database::damageCheck);
    // A file found whole is switched to write-ahead logging on the check's thread too (the switch
    // syncs the file, half a second after a restored backup); a start refused for its settings
    // file writes nothing.
    m_fileCheck = std::async(std::launch::async, [check, path = m_databasePath, iniFound] {
                      CheckOutcome outcome{check(path)};
                      if (outcome.verdict.isEmpty() && iniFound)
                          outcome.logAhead = Database::useWriteAheadLog(path);
                      return outcome;
                  }).share();
    // The login need not wait for the check: the first write does (Transaction and every commit).
    Database::setWriteGate(connectionName(), [this](bool wait) { return writeVerdict(wait); });
    if (!iniFound) {
        m_startError = QStringLiteral("缺少本系统的Ini文件，项目不能启动");
        return StartResult::MissingIni;
    }
    m_settings.setPath(ini);
    CurrentBranchCode.clear();
    return StartResult::Ok;
}

QString Tdm::startChecks(int folderFault)
{
    // The folder holds the database's journal, the settings and the backups of the exit.
    switch (folderFault) {
    case 0:
        break;
    case EIO:
        return QStringLiteral("程序不能启动。\n\n") + dbFaultText(DbFault::Io, m_databasePath);
    default:
        return QStringLiteral("程序文件夹 %1 无法写入，程序不能启动。\n\n"
                              "请检查该文件夹的权限：运行程序的用户必须能在其中创建和修改文件（不能是只读）。")
            .arg(QDir::toNativeSeparators(AppPaths::root()));
    }
    try {
        return Database::writeCheck(db(), m_databasePath);
    } catch (const AppError& e) {
        return e.message();
    }
}

QString Tdm::fileCheckResult() const
{
    if (m_trusted && !fileCheckDone())
        return {};
    return waitForFileCheck();
}

std::optional<QString> Tdm::writeVerdict(bool wait) const
{
    // A trusted start writes beside an unfinished check; a damaged file it finds stops the writes.
    if (!m_fileCheck.valid() || (m_trusted && !fileCheckDone()))
        return QString();
    if (!wait && !fileCheckDone())
        return std::nullopt;
    return m_fileCheck.get().verdict;
}

QString Tdm::awaitFileCheckAtExit() const
{
    if (!fileCheckDone()) {
        const std::shared_future<CheckOutcome> check = m_fileCheck;   // the worker's own copy
        Database::waitShown(Database::exitWaitText(!m_trusted), [check] { return check.get().verdict; });
    }
    return waitForFileCheck();
}

QString Tdm::waitForFileCheck() const
{
    if (!m_fileCheck.valid())
        return {};
    const CheckOutcome& outcome = m_fileCheck.get();
    // Only a file found whole changes its journal mode: a refused start writes nothing. The
    // check's worker switched it unless another connection held the file then; the program's
    // connection only reads that it did.
    if (!m_logAhead && outcome.verdict.isEmpty() && db().isOpen())
        m_logAhead = (outcome.logAhead && Database::logsAhead(db())) || Database::useWriteAheadLog(db());
    return outcome.verdict;
}

bool Tdm::fileCheckDone() const
{
    return !m_fileCheck.valid() || m_fileCheck.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Tdm::setFileCheck(FileCheck check) { plantedCheck() = std::move(check); }

QString Tdm::cleanExitMarkFile(const QString& databaseFile)
{
    return databaseFile + QStringLiteral(".clean-exit");
}

void Tdm::closeAtCleanExit()
{
    const bool whole = m_fileCheck.valid() && waitForFileCheck().isEmpty();
    const bool open = QSqlDatabase::contains(connectionName()) && db().isOpen();
    closeDatabase();
    if (!whole || !open || !Database::lastingFault().isEmpty() || m_databasePath.isEmpty())
        return;
    const QByteArray stamp = fileStamp(m_databasePath);   // after the close: the log is folded in
    if (stamp.isEmpty())
        return;
    QSaveFile f(cleanExitMarkFile(m_databasePath));
    if (f.open(QIODevice::WriteOnly) && f.write(stamp + '\n') > 0)
        f.commit();
}

QSqlDatabase TdmLookups::db() const
{
    return QSqlDatabase::database(connectionName(), false);
}

QSqlQuery TdmLookups::OpenTempQuery(const QString& sql, const QVariantList& binds) const
{
    return Sql::query(db(), sql, binds);
}

int TdmLookups::ExecTempSQL(const QString& sql, const QVariantList& binds) const
{
    return Sql::exec(db(), sql, binds);
}

QVariant TdmLookups::scalar(const QString& sql, const QVariantList& binds) const
{
    return Sql::scalar(db(), sql, binds);
}

void Tdm::beforeClose()
{
    if (m_fileCheck.valid())
        m_fileCheck.wait();   // its reader ends before the file is closed, copied or replaced
}

void TdmLookups::closeDatabase()
{
    beforeClose();
    if (QSqlDatabase::contains(connectionName()))
        Database::close(connectionName());
}

void TdmLookups::reopenDatabase()
{
    closeDatabase();
    if (m_databasePath.isEmpty())
        m_databasePath = AppPaths::databaseFile();
    Database::openExisting(m_databasePath, connectionName());
    Database::clearLastingFault();
    reloadCompany();
    refreshAllLookups();
}

void TdmLookups::reloadCompany()
{
    m_company = {};
    QSqlQuery q = OpenTempQuery(QStringLiteral("SELECT userunitname, Address, Contact, Phone FROM company LIMIT 1"));
    if (q.next()) {
        m_company.userunitname = q.value(0).toString();
        m_company.address = q.value(1).toString();
        m_company.contact = q.value(2).toString();
        m_company.phone = q.value(3).toString();
    }
    emit companyChanged();
}

namespace {
struct LookupSource {
    const char* table;
    const char* name;
};
LookupSource sourceOf(TdmLookups::Lookup kind)
{
    switch (kind) {
    case TdmLookups::Lookup::Salesperson: return {"yewuyuan", "mingcheng"};
    case TdmLookups::Lookup::Product: return {"sp", "mingcheng"};
    case TdmLookups::Lookup::Warehouse: return {"ck", "mingcheng"};
    case TdmLookups::Lookup::Account: return {"gscc", "leixing || ifnull(kahao, '')"};
    case TdmLookups::Lookup::Supplier: return {"gy", "mingcheng"};
    case TdmLookups::Lookup::Customer: return {"khinfo", "mingcheng"};
    case TdmLookups::Lookup::OutsideGoods: return {"wxsp", "mingcheng"};
    }
    return {"sp", "mingcheng"};
}
}

QString TdmLookups::lookupName(Lookup kind, const QString& code)
{
    const int k = int(kind);
    if (!m_lookups.contains(k)) {
        QHash<QString, QString> names;
        const LookupSource src = sourceOf(kind);
        if (Sql::tableExists(db(), QString::fromLatin1(src.table))) {
            QSqlQuery q = OpenTempQuery(QStringLiteral("SELECT bianhao, %1 FROM %2")
                                            .arg(QString::fromLatin1(src.name), QString::fromLatin1(src.table)));
            while (q.next())
                names.insert(q.value(0).toString().toLower(), q.value(1).toString());
        }
        m_lookups.insert(k, names);
    }
    return m_lookups.value(k).value(code.toLower());
}

void TdmLookups::refreshLookups(Lookup kind) { m_lookups.remove(int(kind)); }
void TdmLookups::refreshAllLookups() { m_lookups.clear(); }

QString TdmLookups::skinFile() const
{
    const QString name = m_settings.readString(QStringLiteral("skindata"), QStringLiteral("skin"));
    if (name.isEmpty())
        return {};
    const QString path = AppPaths::inside(AppPaths::file(QStringLiteral("data/skindata")), name);
    return (!path.isEmpty() && QFileInfo(path).isFile()) ? path : QString();
}
