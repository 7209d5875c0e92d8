/*
 * Turns the stored printer family and port name into a kick command and a device node, then hands
 * both to the installed port writer. KickCashDrawer reads the settings on each call and keeps no
 * state between calls.
 */
#include "CashDrawer.h"

#include "AppError.h"
#include "TdmLookups.h"
#include "platform/IniFile.h"
#include "platform/PortWriter.h"

namespace CashDrawer {
namespace {
const QString Section = QStringLiteral("CashBoxSetting");
const QString PortSection = QStringLiteral("CashBoxPorts");
}

QString starFamily() { return QStringLiteral("STAR系列兼容"); }
QString epsonFamily() { return QStringLiteral("EPSON及POS58兼容"); }
QStringList families() { return {starFamily(), epsonFamily()}; }
QStringList ports()
{
    return {QStringLiteral("LPT1"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
            QStringLiteral("COM4")};
}
QString defaultPort() { return QStringLiteral("LPT1"); }

// Any text but the exact STAR one gets the five-byte command. The explicit length matters there:
// its third byte is zero, where a plain C string would end.
QByteArray payloadFor(const QString& printerType)
{
    // STAR: the bytes 27, 112, 7 (ESC p BEL); sending the digits as text would print them.
    if (printerType == starFamily())
        return QByteArray("\x1b\x70\x07", 3);
    // ESC p, pin 2, on 60 and off 255 (units of 2 ms).
    return QByteArray("\x1b\x70\x00\x3c\xff", 5);
}

QString nodeOf(const IniFile& settings, const QString& port)
{
    // Parallel to ports(): both lists must keep the same order and length.
    static const QStringList nodes{QStringLiteral("lp0"), QStringLiteral("ttyS0"), QStringLiteral("ttyS1"),
                                   QStringLiteral("ttyS2"), QStringLiteral("ttyS3")};
    const int i = ports().indexOf(port.trimmed().toUpper());
    if (i < 0)
        return {};
    // " com2 " gives index 2, so key COM2 is read with ttyS1 as its default.
    return settings.readString(PortSection, ports().at(i), nodes.at(i)).trimmed();
}

bool openOnCheckout(const IniFile& settings) { return settings.readBool(Section, QStringLiteral("Avaiable"), false); }

} // namespace CashDrawer

// Does not consult openOnCheckout; that check is left to the caller.
void KickCashDrawer()
{
    const IniFile& s = dm().settings();
    const QByteArray payload = CashDrawer::payloadFor(
        s.readString(QStringLiteral("CashBoxSetting"), QStringLiteral("PrinterType"), CashDrawer::epsonFamily()));
    const QString port = s.readString(QStringLiteral("CashBoxSetting"), QStringLiteral("Port"), CashDrawer::defaultPort());
    const QString node = CashDrawer::nodeOf(s, port);
    // An empty failure text means success; an empty node never reaches the writer.
    const QString failure = node.isEmpty() ? QStringLiteral("端口%1没有对应的设备").arg(port)
                                           : PortWriter::current().write(node, payload);
    if (!failure.isEmpty())
        throw AppError(QStringLiteral("无法打开钱箱端口%1，%2").arg(port, failure));
}
