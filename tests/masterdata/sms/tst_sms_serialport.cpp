// The driver through the real serial port: a pseudo-terminal whose other end is a simulated
// modem inside the test.
#include "FakeModem.h"
#include "masterdata/sms/SmsClock.h"
#include "masterdata/sms/SmsModemDriver.h"
#include "platform/SerialLink.h"

#include <QSocketNotifier>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {
// Its 40 hex digits are 20 bytes. The length the driver announces leaves out the first byte, 00,
// so endToEnd expects at+cmgs=019 ahead of this PDU.
const QString kPdu = QStringLiteral("0011000D91683109000000F0000800044F60597D");

// The modem's end of a pseudo-terminal: reads commands as they end (CR, or byte 26 after a
// PDU), answers each through SimModem, and can push unsolicited lines.
class PtyModem {
public:
    SimModem modem;
    QStringList transcript;   // commands received, PDUs with "^Z"
    QString device;

    // The slave end stays open here as well, although the driver opens the same device by name. As
    // long as one slave descriptor exists, reading the master does not fail merely because the
    // driver has not opened the port yet or has closed it. Returns false when the system gives no
    // pseudo-terminal, and endToEnd then skips.
    bool open()
    {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return false;
        device = QString::fromLocal8Bit(name);
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        // The notifier fires only while this thread's event loop runs, so the simulated modem
        // answers during the QTRY waits of a test and not between two plain statements.
        m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { readCommands(); });
        return true;
    }
    ~PtyModem() { unplug(); }

    void push(const QByteArray& bytes)
    {
        if (m_master >= 0)
            (void)::write(m_master, bytes.constData(), size_t(bytes.size()));
    }
    // The device goes away: both ends closed.
    void unplug()
    {
        // The notifier goes before the descriptor it watches is closed. Otherwise it would go on
        // watching a closed number, which the system may hand out again for another file.
        delete m_notifier;
        m_notifier = nullptr;
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
        // With both set to -1 a second call does nothing, which the destructor needs after a test
        // has unplugged by itself; push() also turns into a no-op.
        m_master = m_slave = -1;
    }

private:
    void readCommands()
    {
        char buf[512];
        // Reads until nothing is left. The loop can end only because open() made the master
        // non-blocking: an empty terminal gives -1 here instead of halting the thread that also
        // runs the driver.
        for (;;) {
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            m_buffer.append(buf, n);
        }
        for (;;) {
            qsizetype end = -1;
            for (qsizetype i = 0; i < m_buffer.size(); ++i)
                if (m_buffer.at(i) == '\r' || m_buffer.at(i) == char(26)) {
                    end = i;
                    break;
                }
            // A command that has arrived only in part stays in m_buffer until a later read brings
            // its end.
            if (end < 0)
                return;
            const QByteArray command = m_buffer.left(end + 1);
            m_buffer.remove(0, end + 1);
            // The transcript drops the end byte: "ate" plus CR is noted as "ate", while a PDU
            // ended by byte 26 gets a visible "^Z". The modem still receives the command with its
            // end byte.
            transcript << QString::fromLatin1(command.chopped(1)) + (command.endsWith(char(26)) ? "^Z" : "");
            push(modem.answer(command));
        }
    }

    int m_master = -1;
    int m_slave = -1;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_buffer;
};
}

class TstSmsSerialPort : public QObject {
    Q_OBJECT
private slots:
    void portNames();
    void endToEnd();
    void missingDevice();
};

// COMn stands for the n-th port of the list, in either letter case, so COM3 with two ports
// resolves to an empty name. A full path passes unchanged and a bare name gets "/dev/" in front.
void TstSmsSerialPort::portNames()
{
    const QStringList ports{"/dev/ttyS0", "/dev/ttyUSB0"};
    QCOMPARE(SerialPortLink::resolve("COM1", ports), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(SerialPortLink::resolve("com2", ports), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(SerialPortLink::resolve("COM3", ports), QString());
    QCOMPARE(SerialPortLink::resolve("/dev/pts/4", ports), QStringLiteral("/dev/pts/4"));
    QCOMPARE(SerialPortLink::resolve("ttyACM0", ports), QStringLiteral("/dev/ttyACM0"));
}

void TstSmsSerialPort::endToEnd()
{
    PtyModem pty;
    if (!pty.open())
        QSKIP("no pseudo-terminal on this system");
    // Stored at index 2, the index that the +CMTI line further down announces.
    pty.modem.stored.insert(2, QStringLiteral("0891683108200105F0040D91683109000000F0000842706221005023046D4B8BD5"));

    // every wait of the driver 50 times faster: the timeout comes after about a second
    TSMSPDUproc driver(new SerialPortLink, new EventLoopClock(nullptr, 50.0));
    // Every signal adds one entry, so the list shows the order of signals as well as their
    // content; the index checks below depend on no extra entry slipping in.
    QStringList events;
    QObject::connect(&driver, &TSMSPDUproc::OnSent, [&] { events << "sent"; });
    QObject::connect(&driver, &TSMSPDUproc::OnSendFailed, [&](const QString& why) { events << "failed:" + why; });
    QObject::connect(&driver, &TSMSPDUproc::OnOpened, [&](bool ok, const QString&) { events << QStringLiteral("opened:%1").arg(ok); });
    QObject::connect(&driver, &TSMSPDUproc::OnReceiveSMS,
                     [&](const QString&, const QString& phone, const QString& text, const QDateTime&) {
                         events << "received:" + phone + "|" + text;
                     });
    QObject::connect(&driver, TSMSPDUproc::OnError, [&](const QString& text, SmsMonitorKind kind) {
        // Errors of kind Command stay out of the list, so they cannot shift the entries that are
        // counted and compared.
        if (kind != SmsMonitorKind::Command)
            events << "error:" + text;
    });
    driver.DelAfterRev = true;
    driver.setBaudRate(9600);
    driver.setCommName(pty.device);
    driver.setActive(true);
    // Polls while the event loop runs. Driver and modem share this thread, so a blocking wait
    // would stop the very answers it waits for.
    QTRY_COMPARE_WITH_TIMEOUT(driver.state() == 0 && !driver.isBusy() && driver.isReady(), true, 5000);
    QCOMPARE(pty.transcript, (QStringList{"ate", "at+cmgf=0", "at+cnmi=2,1,0,0,0"}));
    QCOMPARE(events, QStringList{"opened:1"});

    QCOMPARE(driver.SendSMS("13900000000", QStringLiteral("你好")), QString());
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 2, 5000);
    QCOMPARE(events.last(), QStringLiteral("sent"));
    QCOMPARE(pty.modem.sentPdus, QStringList{kPdu});

    // a message announced by the modem is read and deleted
    pty.push("\r\n+CMTI: \"SM\",2\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(pty.modem.stored.isEmpty() && !driver.isBusy(), true, 5000);
    QCOMPARE(events.at(2), QStringLiteral("received:8613900000000|测试"));
    // mid(3) skips the three setup commands checked above. The 2 in at+cmgr and at+cmgd is the
    // index from the +CMTI line, and the delete follows because DelAfterRev is set.
    QCOMPARE(pty.transcript.mid(3), (QStringList{"at+cmgs=019", kPdu + "^Z", "at+cmgr=2", "at+cmgd=2"}));

    // the device disappears while open
    QCOMPARE(driver.SendSMS("13900000000", QStringLiteral("你好")), QString());
    // Pulled before the test returns to its event loop, so the message just accepted cannot be
    // completed and has to end in OnSendFailed.
    pty.unplug();
    QTRY_COMPARE_WITH_TIMEOUT(driver.Active(), false, 5000);
    // pty.device still holds the name, since unplug() clears only the descriptors.
    QCOMPARE(events.last(), "failed:串口：" + pty.device + " 连接中断");
    QCOMPARE(driver.SendSMS("13900000000", "x"), TSMSPDUproc::notReadyText());
}

void TstSmsSerialPort::missingDevice()
{
    TSMSPDUproc driver(new SerialPortLink, new EventLoopClock(nullptr, 50.0));
    QString failure;
    // A failed open is reported through OnOpened with ok false and a text. Only that case is
    // recorded, so a successful open would leave failure empty and let the wait below time out.
    QObject::connect(&driver, &TSMSPDUproc::OnOpened, [&](bool ok, const QString& text) {
        if (!ok)
            failure = text;
    });
    driver.setCommName(QStringLiteral("/dev/txl-no-such-modem"));
    driver.setActive(true);
    QTRY_COMPARE_WITH_TIMEOUT(failure, QStringLiteral("串口：/dev/txl-no-such-modem 无法打开"), 5000);
    QVERIFY(!driver.Active());
    QCOMPARE(driver.SendSMS("13900000000", "x"), TSMSPDUproc::notReadyText());
}

QTEST_GUILESS_MAIN(TstSmsSerialPort)
#include "tst_sms_serialport.moc"
