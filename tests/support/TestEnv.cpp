#include "TestEnv.h"

#include "core/Schema.h"
#include "core/FormRegistry.h"
#include "core/PasswordHash.h"
#include "core/Tdm.h"
#include "platform/AppPaths.h"
#include "shell/LayerHooks.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {
// Every connection the tests open (the program's code opens several: the shop, the file checks,
// backups) writes without waiting for the disk: a test's folder is thrown away, so the syncs that
// keep a shop's file whole through a power cut only cost time here. The program's own settings
// stay as they are; this runs in the test processes only.
int writeWithoutSync(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

void skipDiskSyncs()
{
    static const bool once = [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&writeWithoutSync));
        return true;
    }();
    Q_UNUSED(once);
}
}

TestEnv::TestEnv(bool withDatabase, bool withIni)
{
    // Passwords set through the program are hashed with the least work here; the shipped limits
    // only cost time (hashes made under any limits verify alike).
    PasswordHash::setWork(PasswordHash::Work::Least);
    installLayerHooks();
    skipDiskSyncs();
    AppPaths::setRoot(m_dir.path());
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("code"));
    QDir(m_dir.path()).mkpath(QStringLiteral("report"));
    if (withIni)
        QFile::copy(sourceDir() + QStringLiteral("/resources/data/sys.ini"), path(QStringLiteral("data/sys.ini")));
    QFile(path(QStringLiteral("data/sys.ini"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (withDatabase)
        Schema::createFile(AppPaths::databaseFile());
    m_dm = std::make_unique<Tdm>();
    m_started = m_dm->start() == Tdm::StartResult::Ok;
}

TestEnv::~TestEnv()
{
    m_dm.reset();
    FormRegistry::clear();
}

QString TestEnv::sourceDir() { return QStringLiteral(TXL_SOURCE_DIR); }
QString TestEnv::buildDir() { return QStringLiteral(TXL_BUILD_DIR); }

QString TestEnv::path(const QString& relative) const { return AppPaths::file(relative); }

Tdm& TestEnv::data() { return *m_dm; }

Tdm& TestEnv::renew()
{
    m_dm.reset();
    m_dm = std::make_unique<Tdm>();
    return *m_dm;
}
