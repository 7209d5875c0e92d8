/*
 * Mounts a Qt binary resource file under a root of its own and reads entries from it as bytes,
 * which ResourceText then turns into lines and looks up by key. The order is load(), then
 * contains() or data(), then release(), which the destructor also calls. m_root is both the mount
 * point and the sign that the library is loaded. The text functions work on copies and need no
 * loaded library.
 */
#include "ResourceLibrary.h"

#include "AppError.h"
#include "platform/AppPaths.h"

#include <QFileInfo>
#include <QResource>
#include <QStringDecoder>

namespace {
int g_nextRoot = 0;
}

ResourceLibrary::ResourceLibrary(const QString& fileName) : m_fileName(fileName) {}

ResourceLibrary::~ResourceLibrary() { release(); }

QString ResourceLibrary::path() const { return AppPaths::file(m_fileName); }

bool ResourceLibrary::exists() const { return QFileInfo(path()).isFile(); }

void ResourceLibrary::requireExists() const
{
    if (!exists())
        throw AppError(QStringLiteral("程序依赖的文件: \"%1\" 没有找到").arg(m_fileName));
}

void ResourceLibrary::load()
{
    // Loading again starts over: the old registration must go first, because its root is about to
    // be overwritten and could not be unregistered later.
    release();
    // Each load gets its own root, so that two libraries never shadow each other's names.
    const QString root = QStringLiteral("/txl-reslib/%1").arg(++g_nextRoot);
    if (!QResource::registerResource(path(), root))
        throw AppError(QStringLiteral("不能加载文件: \"%1\", 可能文件已经损坏").arg(m_fileName));
    // Set only after registration succeeded, so a failed load leaves isLoaded() false and
    // release() with nothing to do.
    m_root = root;
}

void ResourceLibrary::release()
{
    if (m_root.isEmpty())
        return;
    // Must name the same file and root as the registration, hence m_root is cleared only
    // afterwards.
    QResource::unregisterResource(path(), m_root);
    m_root.clear();
}

QString ResourceLibrary::resourcePath(const QString& type, const QString& name) const
{
    // With root "/txl-reslib/1", type "TEXT" and name "A" this gives ":/txl-reslib/1/TEXT/A".
    return QLatin1Char(':') + m_root + QLatin1Char('/') + type + QLatin1Char('/') + name;
}

bool ResourceLibrary::contains(const QString& type, const QString& name) const
{
    // With an empty root the path would be looked up at the top of the resource tree, among the
    // program's own resources.
    if (m_root.isEmpty())
        return false;
    QResource r(resourcePath(type, name));
    // An entry of zero length counts as absent, in line with data(), which throws for it.
    return r.isValid() && r.size() > 0;
}

QByteArray ResourceLibrary::data(const QString& type, const QString& name) const
{
    if (m_root.isEmpty())
        throw AppError(QStringLiteral("资源文件 \"%1\" 尚未加载").arg(m_fileName));
    QResource r(resourcePath(type, name));
    QByteArray bytes;
    if (r.isValid()) {
        bytes = r.uncompressedData();
        bytes.detach();   // stored data may point into the file, which release() unmaps
    }
    if (bytes.isEmpty())
        throw AppError(QStringLiteral("在 \"%1\" 中找不到资源 %2（类型 %3）").arg(m_fileName, name, type));
    return bytes;
}

namespace ResourceText {
QStringList lines(const QByteArray& bytes)
{
    QString text;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    // Being stateless, the decoder also reports a sequence cut off at the end of the bytes. Bytes
    // that are not valid UTF-8 are decoded again from the start as GB18030, or in the system's
    // encoding where Qt offers no such decoder.
    if (utf8.hasError()) {
        QStringDecoder gbk("GB18030");
        if (gbk.isValid())
            text = gbk.decode(bytes);
        else
            text = QString::fromLocal8Bit(bytes);
    }
    // A byte order mark left in place would become part of the first key, and value() would not
    // find it.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The pairs go first; otherwise the next step would turn each "\r\n" into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList out = text.split(QLatin1Char('\n'));
    // Only blank lines at the end are dropped; those in between keep their places.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

QString value(const QStringList& lines, const QString& key)
{
    for (const QString& line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so "a=b=c" gives "b=c" for key "a". Lines without a
        // sign or with nothing before it are skipped, and spaces around the key are not trimmed.
        if (eq > 0 && line.left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}
}
