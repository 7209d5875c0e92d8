#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

// A byte link to a serial device, as the modem driver sees it. The program uses
// SerialPortLink; tests put a scripted link in its place.
class SerialLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void setPortName(const QString& name) = 0;
    virtual void setBaudRate(qint32 baud) = 0;
    // False when the device cannot be opened (missing, busy, no rights).
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Queues the bytes; false when the link is not open or the device refused them.
    virtual bool write(const QByteArray& bytes) = 0;

signals:
    void received(const QByteArray& bytes);
    // The device failed while open (unplugged, gone); the link is closed already.
    void broken(const QString& reason);
};

// The real serial port: 8 data bits, no parity, 1 stop bit, no flow control.
// A name that is a device path ("/dev/ttyUSB0") is used as it stands; "COMn" names the
// n-th port the system lists (devices in the order of their paths); anything else is
// looked for under /dev.
class SerialPortLink : public SerialLink {
    Q_OBJECT
public:
    explicit SerialPortLink(QObject* parent = nullptr);
    ~SerialPortLink() override;

    void setPortName(const QString& name) override;
    void setBaudRate(qint32 baud) override;
    bool open() override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray& bytes) override;

    // The device a port name stands for, given the system's ports (device paths in
    // listing order); empty when "COMn" is past the end of the list.
    static QString resolve(const QString& name, const QStringList& systemPorts);
    // The device paths of the serial ports present, in the order of their paths.
    static QStringList systemPorts();

private:
    struct Private;
    Private* d;
};
