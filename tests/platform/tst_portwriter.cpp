// The cash drawer: the kick command of each printer family written to the node of the stored
// port (read back from a file standing in for the device), and the refusals that write nothing.
#include "core/AppError.h"
#include "core/CashDrawer.h"
#include "core/TdmLookups.h"
#include "platform/PortWriter.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// Turns the outcome into text: empty for success, otherwise the message. Other exception types are
// not caught and fail the test.
QString kickError()
{
    try {
        KickCashDrawer();
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}
}

// Each test gets a fresh environment and an empty temporary folder that plays the part of the
// device folder. KickCashDrawer() reaches it through the installed writer, so the tests can read
// the bytes sent and see whether a file appeared where none should.
class TestPortWriter : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QTemporaryDir> devices;
    std::unique_ptr<FilePortWriter> writer;

    // The writer does not create nodes, so a test has to make them first. The old content is
    // longer than any kick command here, so bytes left over from it would show.
    void makeNodes(const QStringList& nodes)
    {
        for (const QString& n : nodes) {
            QFile f(devices->filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old content");
        }
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        devices = std::make_unique<QTemporaryDir>();
        writer = std::make_unique<FilePortWriter>(devices->path());
        // Only the address is handed over; the test keeps ownership through its unique_ptr.
        PortWriter::install(writer.get());
    }
    void cleanup()
    {
        // Must come before the writer is destroyed, or the installed pointer would refer to a
        // deleted object.
        PortWriter::install(nullptr);
        writer.reset();
        devices.reset();
        env.reset();
    }

    void kickByFamily_data()
    {
        QTest::addColumn<QString>("printerType");   // "-" leaves the section out
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QByteArray>("bytes");
        // The length is needed because the third byte is zero; without it the array would end
        // after two bytes.
        const QByteArray escP("\x1b\x70\x00\x3c\xff", 5);
        // With nothing stored, the port falls back to the one that maps to lp0 and the command to
        // the five-byte form.
        QTest::newRow("no CashBoxSetting section") << "-" << "" << "lp0" << escP;
        QTest::newRow("EPSON family") << "EPSON及POS58兼容" << "LPT1" << "lp0" << escP;
        // COM ports count from 1 and nodes from 0, so COM1 is ttyS0 and COM4 is ttyS3.
        QTest::newRow("STAR family") << "STAR系列兼容" << "COM1" << "ttyS0" << QByteArray("\x1b\x70\x07", 3);
        // The family is matched with its case, so the lower-case name is treated as unknown and
        // gets the default command. The port name in the next row is matched without regard to
        // case.
        QTest::newRow("STAR in another case") << "star系列兼容" << "COM4" << "ttyS3" << escP;
        QTest::newRow("unknown family, lower-case port") << "其它" << "com2" << "ttyS1" << escP;
    }
    void kickByFamily()
    {
        QFETCH(QString, printerType);
        QFETCH(QString, port);
        QFETCH(QString, node);
        QFETCH(QByteArray, bytes);
        // More nodes than a single row uses, so that a write to the wrong one is noticed.
        makeNodes({"lp0", "ttyS0", "ttyS1", "ttyS2", "ttyS3"});
        dm().settings().eraseSection("CashBoxSetting");
        if (printerType != QLatin1String("-")) {
            dm().settings().writeString("CashBoxSetting", "PrinterType", printerType);
            dm().settings().writeString("CashBoxSetting", "Port", port);
        }
        QCOMPARE(kickError(), QString());
        QCOMPARE(readFile(devices->filePath(node)), bytes);   // replaced, no line end added
        for (const QString& other : QDir(devices->path()).entryList(QDir::Files))
            if (other != node)
                QCOMPARE(readFile(devices->filePath(other)), QByteArray("old content"));
    }

    // The node of a port comes from data/sys.ini.
    void portMapFromSettings()
    {
        makeNodes({"usb-drawer"});
        // Replaces the built-in lp0 for this port. No lp0 exists here, so the kick can succeed
        // only through the stored mapping.
        dm().settings().writeString("CashBoxPorts", "LPT1", "usb-drawer");
        QCOMPARE(kickError(), QString());
        QCOMPARE(readFile(devices->filePath("usb-drawer")).size(), 5);
    }

    // An unmapped port, a missing node or a node that would leave the device folder: an error
    // and no file anywhere.
    void refusals_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("mappedTo");
        QTest::newRow("unmapped port") << "LPT9" << "";
        QTest::newRow("port that is a path") << "../lp0" << "";
        QTest::newRow("missing node") << "COM3" << "";
        QTest::newRow("node leaving the folder") << "COM1" << "../escape";
        QTest::newRow("empty node") << "COM2" << " ";
    }
    void refusals()
    {
        QFETCH(QString, port);
        QFETCH(QString, mappedTo);
        dm().settings().writeString("CashBoxSetting", "Port", port);
        // An empty mapping leaves the built-in one in force, as for COM3, which then fails because
        // its node does not exist.
        if (!mappedTo.isEmpty())
            dm().settings().writeString("CashBoxPorts", port, mappedTo);
        const QString error = kickError();
        // The message has to name the port as it was stored, which tells the user which setting to
        // look at.
        QVERIFY2(error.startsWith(QStringLiteral("无法打开钱箱端口") + port), qPrintable(error));
        // No nodes were made in this test, so any file found here would have been created by the
        // writer.
        QVERIFY(QDir(devices->path()).entryList(QDir::Files).isEmpty());
        QVERIFY(!QFile::exists(QDir(devices->path()).filePath("../escape")));
    }
};

QTEST_GUILESS_MAIN(TestPortWriter)
#include "tst_portwriter.moc"
