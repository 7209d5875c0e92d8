/*
 * Turns a configured port name into a device path, opens it with fixed line settings and passes
 * incoming bytes on as signals. Name and speed are stored first and reach the port in open(),
 * which resolves the name afresh each time. Reading is driven by the port's signals, so received()
 * and broken() need a running event loop. After broken() the same object can be opened again.
 */
#include "SerialLink.h"

#include <QCollator>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>

struct SerialPortLink::Private {
    QSerialPort port;
    QString name;
    qint32 baud = 9600;
};

SerialPortLink::SerialPortLink(QObject* parent) : SerialLink(parent), d(new Private)
{
    connect(&d->port, &QSerialPort::readyRead, this, [this] {
        // Takes everything buffered at once; the chunks follow the arrival of data, not message
        // boundaries, so receivers must assemble their own lines.
        const QByteArray bytes = d->port.readAll();
        if (!bytes.isEmpty())
            emit received(bytes);
    });
    connect(&d->port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // Only a device that went away ends the link; a single failed read or write does not.
        if (e != QSerialPort::ResourceError || !d->port.isOpen())
            return;
        // The text is read before close(), which can reset it. Closing before the signal lets a
        // receiver see isOpen() as false and call open() again.
        const QString reason = d->port.errorString();
        d->port.close();
        emit broken(reason);
    });
}

SerialPortLink::~SerialPortLink()
{
    // Disconnected first, so that closing the port cannot emit signals from a half-destroyed link.
    d->port.disconnect(this);
    d->port.close();
    delete d;
}

void SerialPortLink::setPortName(const QString& name) { d->name = name; }

void SerialPortLink::setBaudRate(qint32 baud)
{
    d->baud = baud;
    // A new speed applies at once to an open port, whereas a new name waits for the next open().
    if (d->port.isOpen())
        d->port.setBaudRate(baud);
}

QStringList SerialPortLink::systemPorts()
{
    QStringList out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        out << info.systemLocation();
    QCollator natural;
    // Numeric order puts ttyUSB2 before ttyUSB10, which plain text order would reverse and so
    // change what "COMn" means.
    natural.setNumericMode(true);
    std::sort(out.begin(), out.end(), [&natural](const QString& a, const QString& b) { return natural.compare(a, b) < 0; });
    return out;
}

QString SerialPortLink::resolve(const QString& name, const QStringList& systemPorts)
{
    const QString n = name.trimmed();
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(n);
    if (m.hasMatch()) {
        // COM numbers start at 1: with /dev/ttyS0 and /dev/ttyUSB0 listed, "COM2" gives index 1,
        // /dev/ttyUSB0. "COM0" does not match the pattern and becomes /dev/COM0.
        const int index = m.captured(1).toInt() - 1;
        return index < systemPorts.size() ? systemPorts.at(index) : QString();
    }
    if (n.startsWith(QLatin1Char('/')) || n.isEmpty())
        return n;
    return QStringLiteral("/dev/") + n;
}

bool SerialPortLink::open()
{
    if (d->port.isOpen())
        d->port.close();
    // the system's ports are listed only for a "COMn" name
    const bool numbered = d->name.trimmed().startsWith(QLatin1String("COM"), Qt::CaseInsensitive);
    const QString device = resolve(d->name, numbered ? systemPorts() : QStringList());
    if (device.isEmpty())
        return false;
    d->port.setPortName(device);
    d->port.setBaudRate(d->baud);
    d->port.setDataBits(QSerialPort::Data8);
    d->port.setParity(QSerialPort::NoParity);
    d->port.setStopBits(QSerialPort::OneStop);
    d->port.setFlowControl(QSerialPort::NoFlowControl);
    return d->port.open(QIODevice::ReadWrite);
}

void SerialPortLink::close()
{
    if (d->port.isOpen())
        d->port.close();
}

bool SerialPortLink::isOpen() const { return d->port.isOpen(); }

bool SerialPortLink::write(const QByteArray& bytes)
{
    if (!d->port.isOpen())
        return false;
    // True means the bytes were accepted for sending, not that the device has received them.
    return d->port.write(bytes) == bytes.size();
}
