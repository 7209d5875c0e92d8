#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class IniFile;

// The cash drawer hangs on a receipt printer or a port; it opens on a short kick command
// written to that port. Settings: section CashBoxSetting (Avaiable, Port, PrinterType); which
// device node each port name means: section CashBoxPorts of data/sys.ini (LPT1 = lp0,
// COM1..COM4 = ttyS0..ttyS3 unless set otherwise).
namespace CashDrawer {

QString starFamily();       // "STAR系列兼容"
QString epsonFamily();      // "EPSON及POS58兼容", the default
QStringList families();     // in the dialog's order: STAR first
QStringList ports();        // LPT1, COM1 .. COM4
QString defaultPort();      // LPT1

// The kick command of a printer family: ESC p 0 60 255, or ESC p 7 for the exact STAR text.
QByteArray payloadFor(const QString& printerType);

// The device node of a stored port name (exact list, case-insensitive); empty when unmapped.
QString nodeOf(const IniFile& settings, const QString& port);

// Whether the checkout's "确定" opens the drawer.
bool openOnCheckout(const IniFile& settings);
}

// Opens the drawer by the current settings through the installed PortWriter. Throws AppError
// when the port is unknown or cannot be opened or written; nothing is written anywhere else.
void KickCashDrawer();
