/*
 * Builds absolute paths from one shared root, which is either set explicitly or taken from the
 * application's folder on first use.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString& rootStore()
{
    // Created on the first call, so it is ready even for a caller that runs during static
    // initialization.
    static QString r;
    return r;
}
}

void AppPaths::setRoot(const QString& folder)
{
    rootStore() = QDir(folder).absolutePath();
}

QString AppPaths::root()
{
    // Without an application object the root stays empty and is not fixed, so a later call can
    // still fill it.
    if (rootStore().isEmpty() && QCoreApplication::instance())
        rootStore() = QCoreApplication::applicationDirPath();
    return rootStore();
}

QString AppPaths::file(const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(root() + QLatin1Char('/') + rel);
}

QString AppPaths::inside(const QString& folder, const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || n.contains(QLatin1Char(':')) || n.contains(QChar(0)))
        return {};
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString full = QDir::cleanPath(base + QLatin1Char('/') + n);
    // The slash after base matters: with base /a/data, the name ../data2/x resolves to /a/data2/x,
    // which begins with /a/data but not with /a/data/.
    if (!full.startsWith(base + QLatin1Char('/')))
        return {};
    return full;
}

QString AppPaths::databaseFile() { return file(QStringLiteral("txl.db")); }
QString AppPaths::settingsFile() { return file(QStringLiteral("data/sys.ini")); }
