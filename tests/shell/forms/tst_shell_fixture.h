/*
 * Fills the root folder of a TestEnv with built program files and skins, and resets the static
 * start and modal state around each test. The two data helpers write through the global dm(), so
 * they change whichever database it has open at the time of the call.
 */
#pragma once
// Shared by the main window, login and screenshot tests: a program folder with the files that
// the build installs beside the program (resource libraries, dialog pictures, skins).
#include "core/FormRegistry.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "shell/forms/Startup.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

inline QString builtProgramDir()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../program"));
}

inline void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        // Keeps the subfolder: copying /a to /b turns /a/data/x.png into /b/data/x.png.
        const QString dst = to + QLatin1Char('/') + QDir(from).relativeFilePath(src);
        QDir().mkpath(QFileInfo(dst).absolutePath());
        // QFile::copy refuses to overwrite, so an existing target has to go first.
        QFile::remove(dst);
        QFile::copy(src, dst);
    }
}

class ShellEnv : public TestEnv {
public:
    explicit ShellEnv(bool withProgramFiles = true, bool withDatabase = true, bool withIni = true)
        : TestEnv(withDatabase, withIni)
    {
        if (withProgramFiles) {
            copyTree(builtProgramDir(), root());
            // Copied second, so the skins of the source tree replace built files of the same name.
            copyTree(sourceDir() + QStringLiteral("/resources/data/skindata"), path(QStringLiteral("data/skindata")));
        }
        Startup::clearEndRequest();
        ModalRunner::clearOpened();
    }
    // Runs before the TestEnv destructor, so no script outlives its test.
    ~ShellEnv()
    {
        ModalRunner::clearScript();
        ModalRunner::clearOpened();
    }
};

#include "core/PasswordHash.h"
#include "core/TdmLookups.h"

// Test data of the login users and the shop.
inline int addLoginUser(const QString& name, const QString& storedPassword, const QVariant& salesperson = {})
{
    dm().ExecTempSQL(QStringLiteral("INSERT INTO log (name, password, ywybianhao) VALUES (?, ?, ?)"),
                     {name, storedPassword, salesperson});
    // The highest id is the new row's as long as ids only grow.
    return dm().scalar(QStringLiteral("SELECT max(id) FROM log")).toInt();
}

inline void setShopName(const QString& name)
{
    // Emptying the table first leaves one company row, however often this is called.
    dm().ExecTempSQL(QStringLiteral("DELETE FROM company"));
    dm().ExecTempSQL(QStringLiteral("INSERT INTO company (userunitname, Address, Contact, Phone) VALUES (?, '', '', '')"),
                     {name});
    dm().reloadCompany();
}
