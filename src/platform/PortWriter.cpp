/*
 * Sends bytes to an existing node through whichever writer is installed, falling back to one
 * shared default, and turns any refusal into a message.
 */
#include "PortWriter.h"

#include <QDir>
#include <QFile>

namespace {
PortWriter* g_installed = nullptr;
}

PortWriter& PortWriter::current()
{
    static FilePortWriter devices;
    return g_installed ? *g_installed : devices;
}

void PortWriter::install(PortWriter* writer) { g_installed = writer; }

QString FilePortWriter::write(const QString& node, const QByteArray& bytes)
{
    if (node.isEmpty() || node == QLatin1String(".") || node == QLatin1String("..") || node.contains(QLatin1Char('/'))
        || node.contains(QLatin1Char('\\')) || node.contains(QChar(0)))
        return QStringLiteral("设备名无效：") + node;
    QFile f(QDir(m_folder).filePath(node));
    // ExistingOnly makes a missing node an open error instead of creating a plain file there.
    // Unbuffered passes the bytes straight on, so a short write shows up in the count below.
    if (!f.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return f.fileName() + QStringLiteral("：") + f.errorString();
    if (f.write(bytes) != bytes.size() || !f.flush())
        return f.fileName() + QStringLiteral("：") + f.errorString();
    f.close();
    return {};
}
