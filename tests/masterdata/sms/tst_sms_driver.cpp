/*
 * Runs the SMS modem driver against a fake serial link, a fake clock and a simulated modem, so
 * that long timeouts pass at once and the written commands can be compared exactly. Each test
 * builds its own Rig, which records what the driver signals. Tests move time with clock->advance
 * or clock->seconds, and the simulated modem's answers arrive through link->pump. With link->modem
 * set to null the modem is silent, and the test feeds replies by hand.
 */
#include "FakeModem.h"
#include "masterdata/sms/SmsModemDriver.h"

#include <QtTest>

namespace {
// Twenty octets: 00 for no service centre, the submit head with the digits of 8613900000000
// swapped in pairs, length 04, then 4F60 597D. The command before it says 019 because the leading
// service centre octet is not counted.
const QString kPdu = QStringLiteral("0011000D91683109000000F0000800044F60597D");
// Compared element by element, so the order here has to be the order in which the driver sends
// them.
const QStringList kInit{"ate", "at+cmgf=0", "at+cnmi=2,1,0,0,0"};

// A stored SMS-DELIVER from 8613900000000 carrying text (UCS2).
QString stored(const QString& text)
{
    // Each UTF-16 unit becomes four hex digits, so "x" gives 0078.
    QString data;
    for (QChar c : text)
        data += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    // The fixed head ends with coding 08 for UCS2 and the time stamp. The length counts octets,
    // two per unit, so two characters give 04. It has room for two hex digits, which limits the
    // text to 127 units.
    return QStringLiteral("0891683108200105F0040D91683109000000F0000842706221005023")
           + QStringLiteral("%1").arg(text.size() * 2, 2, 16, QLatin1Char('0')).toUpper() + data;
}

// The driver on a fake link and clock, with every event it gives recorded.
struct Rig {
    // The rig keeps these pointers so that a test can act on the same link and clock the driver
    // uses.
    FakeLink* link = new FakeLink;
    FakeClock* clock = new FakeClock;
    SimModem modem;
    TSMSPDUproc driver{link, clock};
    QStringList errors;     // error texts and timeout notices, in order
    QStringList received;   // "phone|text"
    QStringList events;     // every event in order: "sent", "failed:<why>", "received:<text>", "opened:<ok>"

    Rig()
    {
        QObject::connect(&driver, TSMSPDUproc::OnError, [this](const QString& text, SmsMonitorKind kind) {
            if (kind != SmsMonitorKind::Command)
                errors << text;
        });
        QObject::connect(&driver, &TSMSPDUproc::OnReceiveSMS,
                         [this](const QString&, const QString& phone, const QString& info, const QDateTime&) {
                             received << phone + QLatin1Char('|') + info;
                             events << QStringLiteral("received:") + info;
                         });
        QObject::connect(&driver, &TSMSPDUproc::OnSent, [this] { events << QStringLiteral("sent"); });
        QObject::connect(&driver, &TSMSPDUproc::OnSendFailed,
                         [this](const QString& why) { events << QStringLiteral("failed:") + why; });
        // arg takes the bool as an integer, so the entry reads "opened:1" or "opened:0".
        QObject::connect(&driver, &TSMSPDUproc::OnOpened,
                         [this](bool ok, const QString&) { events << QStringLiteral("opened:%1").arg(ok); });
        // The port name comes back in error texts; the unplugging test expects COM3 there.
        driver.setCommName(QStringLiteral("COM3"));
    }
    // Opens the port and lets the modem answer the initialisation; the transcript starts afresh.
    void ready()
    {
        link->modem = &modem;
        driver.setActive(true);
        // The port opens after 1000 ms and the first command follows 100 ms later, so 1100 is the
        // least that starts the initialisation.
        clock->advance(1100);
        link->pump();
        // A failed check returns from ready() only. The calling test goes on, with the old writes
        // and events still recorded.
        QCOMPARE(link->transcript(), kInit);
        QCOMPARE(driver.state(), 0);
        // Tests count writes from zero after this; errors and received are not cleared.
        link->clearWrites();
        events.clear();
    }
};
}

// Qt Test runs the private slots as tests, but a slot ending in _data fills the rows for the slot
// it is named after.
class TstSmsDriver : public QObject {
    Q_OBJECT
private slots:
    void initialisationWaitsForThePort();
    void sendAfterPrompt();
    void repliesInPiecesGiveTheSameTranscript_data();
    void repliesInPiecesGiveTheSameTranscript();
    void readAndDelete();
    void errorTwice_data();
    void errorTwice();
    void timeoutSequence();
    void announcedDuringSendIsReadAfterIt();
    void storedMessages_data();
    void storedMessages();
    void longListing();
    void portCannotBeOpened();
    void switchingOffAndUnplugging();
    void refusalsWhileNotReadyOrBusy();
    void noiseFromTheModem();
};

void TstSmsDriver::initialisationWaitsForThePort()
{
    Rig r;
    r.link->modem = &r.modem;
    r.link->opened = true;   // left open by an earlier run: closed first
    r.driver.setActive(true);
    QVERIFY(!r.link->opened);
    QVERIFY(r.driver.isOpening());
    // Pins the two waits: closed at 999 ms, open at 1000 with nothing written, first command at
    // 1100.
    r.clock->advance(999);
    QVERIFY(!r.link->opened);
    r.clock->advance(1);
    QVERIFY(r.link->opened);
    QVERIFY(r.link->writes.isEmpty());
    r.clock->advance(100);
    QCOMPARE(r.link->transcript(), QStringList{"ate"});
    // transcript() leaves out the carriage return, so the raw bytes are checked here.
    QCOMPARE(r.link->writes.first(), QByteArray("ate\r"));
    r.link->pump();
    QCOMPARE(r.link->transcript(), kInit);
    QCOMPARE(r.driver.state(), 0);
    QVERIFY(!r.driver.isBusy());
    QVERIFY(!r.clock->ticking());
    QCOMPARE(r.events, QStringList{"opened:1"});

    // switching on again before the wait is over starts one sequence only
    r.link->clearWrites();
    // If both calls started a sequence, "ate" would go out twice and the transcript would differ
    // from kInit. The second call comes 500 ms into the first wait, and the 1100 ms after it are
    // enough for either.
    r.driver.setActive(true);
    r.clock->advance(500);
    r.driver.setActive(true);
    r.clock->advance(1100);
    r.link->pump();
    QCOMPARE(r.link->transcript(), kInit);
}

void TstSmsDriver::sendAfterPrompt()
{
    Rig r;
    r.ready();
    // The test now plays the modem itself and can look at the driver between two replies.
    r.link->modem = nullptr;
    // An empty string means the send was accepted; a refusal returns its reason.
    QCOMPARE(r.driver.SendSMS("13900000000", QStringLiteral("你好")), QString());
    QCOMPARE(r.link->transcript(), QStringList{"at+cmgs=019"});
    QVERIFY(r.driver.isSending());
    r.link->feed("\r\nOK\r\n");   // not the prompt: still waiting
    QCOMPARE(r.link->writes.size(), 1);
    r.link->feed("\r\n> ");
    QCOMPARE(r.link->transcript(), (QStringList{"at+cmgs=019", kPdu + "^Z"}));
    // The PDU is ended by character 26, Ctrl+Z, with no carriage return. The transcript shows it
    // as ^Z.
    QCOMPARE(r.link->writes.last(), (kPdu + QChar(26)).toLatin1());
    r.link->feed("\r\n+CMGS: 7\r\n\r\nOK\r\n");
    QCOMPARE(r.events, QStringList{"sent"});
    QCOMPARE(r.driver.state(), 0);
    QVERIFY(!r.driver.isBusy());
    QVERIFY(!r.clock->ticking());
    // a late second "OK" resumes nothing
    r.link->feed("\r\nOK\r\n");
    QCOMPARE(r.events, QStringList{"sent"});
    QCOMPARE(r.link->writes.size(), 2);
}

void TstSmsDriver::repliesInPiecesGiveTheSameTranscript_data()
{
    QTest::addColumn<int>("chunk");
    QTest::addColumn<bool>("echo");
    // chunk is the number of bytes delivered at a time, with 0 for undivided replies.
    QTest::newRow("whole") << 0 << false;
    QTest::newRow("byte by byte") << 1 << false;
    QTest::newRow("three bytes") << 3 << false;
    QTest::newRow("echoed, seven bytes") << 7 << true;
}

void TstSmsDriver::repliesInPiecesGiveTheSameTranscript()
{
    QFETCH(int, chunk);
    QFETCH(bool, echo);
    Rig r;
    r.modem.echo = echo;
    // Stored before the initialisation, yet read only once the notice below names index 4.
    r.modem.stored.insert(4, stored(QStringLiteral("收到")));
    r.link->chunk = chunk;
    r.driver.DelAfterRev = true;
    r.ready();
    QCOMPARE(r.driver.SendSMS("13900000000", QStringLiteral("你好")), QString());
    r.link->pump();
    r.link->feed("\r\n+CMTI: \"SM\",4\r\n");
    r.link->pump();
    // Every row is held to these same lists, so neither split replies nor echoed commands may add,
    // drop or repeat a step.
    QCOMPARE(r.link->transcript(), (QStringList{"at+cmgs=019", kPdu + "^Z", "at+cmgr=4", "at+cmgd=4"}));
    QCOMPARE(r.events, (QStringList{"sent", QStringLiteral("received:收到")}));
    QVERIFY(r.modem.stored.isEmpty());
    QCOMPARE(r.modem.sentPdus, QStringList{kPdu});
}

void TstSmsDriver::readAndDelete()
{
    for (bool del : {true, false}) {
        Rig r;
        r.driver.DelAfterRev = del;
        r.modem.stored.insert(3, stored(QStringLiteral("你好")));
        r.ready();
        r.link->feed("\r\n+CMTI: \"SM\",3\r\n");
        // The notice starts the read at once: state 6 is reached before the modem's answer has
        // been pumped.
        QCOMPARE(r.driver.state(), 6);
        QCOMPARE(r.driver.messageIndex(), 3);
        r.link->pump();
        QCOMPARE(r.received, QStringList{QStringLiteral("8613900000000|你好")});
        QCOMPARE(r.link->transcript(), (del ? QStringList{"at+cmgr=3", "at+cmgd=3"} : QStringList{"at+cmgr=3"}));
        QCOMPARE(r.modem.stored.isEmpty(), del);
        QCOMPARE(r.driver.state(), 0);
        // The index returns to 0 when the work ends, with or without a delete.
        QCOMPARE(r.driver.messageIndex(), 0);
        QVERIFY(!r.driver.isBusy());
        // 200 seconds is far beyond the 51 second timeout, so a timer left running would show up
        // as an extra write.
        r.clock->seconds(200);
        QCOMPARE(r.link->writes.size(), del ? 2 : 1);
    }
}

void TstSmsDriver::errorTwice_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("error");
    // The state the driver is left in: 1 to 3 for the initialisation commands, 4 for the send
    // command, 5 for its PDU, 6 for reading, 7 for deleting, 8 for listing. errorTwice also uses
    // it to choose how to reach the failing command.
    QTest::addColumn<int>("state");
    QTest::newRow("ate") << "ate" << "ATE发送错误" << 1;
    QTest::newRow("cmgf") << "at+cmgf=0" << "AT+CMGF发送错误" << 2;
    QTest::newRow("cnmi") << "at+cnmi=2,1,0,0,0" << "AT+CNMI发送错误" << 3;
    QTest::newRow("cmgs") << "at+cmgs=019" << "AT+CMGS_1发送错误" << 4;
    // Given without ^Z for the modem's list of failing commands; errorTwice adds the ^Z when it
    // searches the transcript.
    QTest::newRow("pdu") << kPdu << "AT+CMGS_2发送错误" << 5;
    QTest::newRow("cmgr") << "at+cmgr=2" << "AT+CMGR发送错误" << 6;
    QTest::newRow("cmgd") << "at+cmgd=2" << "AT+CMGD发送错误" << 7;
    QTest::newRow("cmgl") << "at+cmgl=4" << "AT+CGML发送错误" << 8;
}

void TstSmsDriver::errorTwice()
{
    QFETCH(QString, failing);
    QFETCH(QString, error);
    QFETCH(int, state);
    Rig r;
    // Without this the cmgd row would never get to its command.
    r.driver.DelAfterRev = true;
    r.modem.stored.insert(2, stored("x"));
    r.modem.failing << failing;
    // ready() checks for a complete initialisation, so the rows that make it fail start the driver
    // by hand.
    if (state <= 3) {
        r.link->modem = &r.modem;
        r.driver.setActive(true);
        r.clock->advance(1100);
    } else {
        r.ready();
        if (state <= 5)
            QCOMPARE(r.driver.SendSMS("13900000000", QStringLiteral("你好")), QString());
        else if (state <= 7)
            r.link->feed("\r\n+CMTI: \"SM\",2\r\n");
        else
            QCOMPARE(r.driver.ReadStoredSMS(), QString());
    }
    r.link->pump();
    // One try and one repeat. The first error leads to a silent repeat, the second is reported
    // once and nothing more is sent.
    QCOMPARE(r.link->transcript().count(failing + (state == 5 ? "^Z" : "")), 2);
    QCOMPARE(r.link->transcript().last(), failing + (state == 5 ? "^Z" : ""));
    QCOMPARE(r.errors, QStringList{error});
    // state() stays at the failed step while isBusy() is already false, so state() alone does not
    // tell whether the driver is working.
    QCOMPARE(r.driver.state(), state);
    QVERIFY(!r.driver.isBusy());
    QVERIFY(!r.clock->ticking());
    // Only the two steps of a send also report a failed send.
    QCOMPARE(r.events.contains("failed:" + error), state == 4 || state == 5);
    // the message is still on the modem when reading or deleting failed
    QCOMPARE(r.modem.stored.contains(2), true);
    // a stray "OK" afterwards changes nothing
    const int writes = int(r.link->writes.size());
    r.link->feed("\r\nOK\r\n");
    QCOMPARE(r.link->writes.size(), writes);
    QCOMPARE(r.driver.state(), state);
}

void TstSmsDriver::timeoutSequence()
{
    Rig r;
    r.ready();
    r.link->modem = nullptr;   // the modem falls silent
    QCOMPARE(r.driver.SendSMS("13900000000", QStringLiteral("你好")), QString());
    // Fifty seconds of silence are tolerated; the 51st brings the first timeout notice and the
    // repeat.
    r.clock->seconds(50);
    QCOMPARE(r.link->writes.size(), 1);
    QVERIFY(r.errors.isEmpty());
    r.clock->seconds(1);
    QCOMPARE(r.link->transcript(), (QStringList{"at+cmgs=019", "at+cmgs=019"}));
    QCOMPARE(r.errors, QStringList{"通讯超时"});
    QVERIFY(r.events.isEmpty());
    QVERIFY(r.clock->ticking());
    // The repeat gets 51 seconds of its own. After them the error of the step is recorded before
    // the second timeout notice, and the failed event carries both in one text.
    r.clock->seconds(51);
    QCOMPARE(r.link->writes.size(), 2);
    QCOMPARE(r.errors, (QStringList{"通讯超时", "AT+CMGS_1发送错误", "通讯超时"}));
    QCOMPARE(r.events, QStringList{QStringLiteral("failed:AT+CMGS_1发送错误（通讯超时）")});
    QVERIFY(!r.clock->ticking());
    QCOMPARE(r.driver.state(), 4);
    r.clock->seconds(300);
    QCOMPARE(r.link->writes.size(), 2);
    QCOMPARE(r.errors.size(), 3);

    // a reply in progress does not hold the timeout off
    r.link->clearWrites();
    // Accepted although state() is still 4 from the failed send.
    QCOMPARE(r.driver.SendSMS("13900000000", QStringLiteral("你好")), QString());
    // Bytes arrive each second, but none is the prompt, so the repeat still goes out at the 51st
    // second. Sixty seconds stay short of the second timeout at 102, which leaves exactly two
    // writes.
    for (int i = 0; i < 60; ++i) {
        r.link->feed("\r\n+CSQ: 20,99");
        r.clock->seconds(1);
    }
    QCOMPARE(r.link->writes.size(), 2);
}

void TstSmsDriver::announcedDuringSendIsReadAfterIt()
{
    Rig r;
    r.driver.DelAfterRev = true;
    r.modem.stored.insert(5, stored(QStringLiteral("在吗")));
    r.ready();
    r.link->modem = nullptr;
    QCOMPARE(r.driver.SendSMS("13900000000", QStringLiteral("你好")), QString());
    r.link->feed("\r\n> ");
    // The driver is waiting for the "OK" to its PDU, so the index has to be held back until the
    // send is over.
    r.link->feed("\r\n+CMTI: \"SM\",5\r\n");
    QCOMPARE(r.link->writes.size(), 2);   // nothing sent in between
    // the "OK" and a second notice for the same message arrive merged in one chunk
    r.link->modem = &r.modem;
    r.link->feed("\r\n+CMGS: 1\r\n\r\nOK\r\n\r\n+CMTI: \"SM\",5\r\n");
    r.link->pump();
    // Two notices for index 5 lead to a single read and a single delete.
    QCOMPARE(r.link->transcript(), (QStringList{"at+cmgs=019", kPdu + "^Z", "at+cmgr=5", "at+cmgd=5"}));
    QCOMPARE(r.events, (QStringList{"sent", QStringLiteral("received:在吗")}));
    QCOMPARE(r.driver.state(), 0);
    QCOMPARE(r.driver.messageIndex(), 0);
}

void TstSmsDriver::storedMessages_data()
{
    QTest::addColumn<QStringList>("pdus");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("deleted");
    QTest::newRow("none") << QStringList{} << QStringList{} << QStringList{};
    // The delete commands rely on storedMessages putting the PDUs under indexes 1, 2 and 3 in row
    // order.
    QTest::newRow("several") << QStringList{stored("a"), stored("b"), stored("c")} << QStringList{"a", "b", "c"}
                             << QStringList{"at+cmgd=1", "at+cmgd=2", "at+cmgd=3"};
    // message 2 is cut short, message 3 carries a non-hex character: both stay on the modem
    QTest::newRow("undecodable")
        << QStringList{stored("a"), stored("bb").chopped(4), stored("c").replace(20, 1, "X")} << QStringList{"a"}
        << QStringList{"at+cmgd=1"};
    // 08 announces eight octets of service centre, but only one follows.
    QTest::newRow("only one, undecodable") << QStringList{"0891"} << QStringList{} << QStringList{};
}

void TstSmsDriver::storedMessages()
{
    QFETCH(QStringList, pdus);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, deleted);
    Rig r;
    r.driver.DelAfterRev = true;
    for (int i = 0; i < pdus.size(); ++i)
        r.modem.stored.insert(i + 1, pdus.at(i));
    r.ready();
    // Set after ready(), so that the listing arrives five bytes at a time and its headers and PDUs
    // are cut at arbitrary places.
    r.link->chunk = 5;
    QCOMPARE(r.driver.ReadStoredSMS(), QString());
    QCOMPARE(r.driver.state(), 8);
    r.link->pump();
    QCOMPARE(r.link->transcript(), QStringList{"at+cmgl=4"} + deleted);
    QStringList handed;
    for (const QString& t : texts)
        handed << "received:" + t;
    // every message is handed over before the first delete is sent
    QCOMPARE(r.events, handed);
    // Each message that cannot be decoded gives one error and no delete, since the modem still
    // holds it.
    QCOMPARE(r.errors.size(), pdus.size() - texts.size());
    for (const QString& e : r.errors)
        QVERIFY2(e.contains(QStringLiteral("已保留在短信猫中")), qPrintable(e));
    QCOMPARE(r.modem.stored.size(), pdus.size() - texts.size());
    QCOMPARE(r.driver.state(), 0);
    QVERIFY(!r.driver.isBusy());
    // idle for good: no second listing
    r.clock->seconds(200);
    // One listing plus one delete per message handed over. Undecodable messages left on the modem
    // must not start another round.
    QCOMPARE(r.link->writes.size(), 1 + deleted.size());
}

void TstSmsDriver::longListing()
{
    Rig r;
    r.driver.DelAfterRev = true;
    for (int i = 1; i <= 300; ++i)
        r.modem.stored.insert(i, stored(QString::number(i)));
    r.ready();
    // A PDU has 58 digits before its text and four per character, 62 for "1" and 70 for "300". The
    // 300 PDUs come to 20,568 digits, so the listing needs more than 320 pieces of 64 bytes.
    r.link->chunk = 64;
    QCOMPARE(r.driver.ReadStoredSMS(), QString());
    // a new message announced while the listing is being deleted is read once idle
    r.link->pump();
    QCOMPARE(r.received.size(), 300);
    // Each text equals its index, so this checks the order as well as the end of the listing.
    QCOMPARE(r.received.last(), QStringLiteral("8613900000000|300"));
    QVERIFY(r.modem.stored.isEmpty());
    r.modem.stored.insert(7, stored("new"));
    r.link->clearWrites();
    r.link->feed("\r\n+CMTI: \"SM\",7\r\n");
    r.link->pump();
    QCOMPARE(r.link->transcript(), (QStringList{"at+cmgr=7", "at+cmgd=7"}));
    QCOMPARE(r.received.size(), 301);
}

void TstSmsDriver::portCannotBeOpened()
{
    Rig r;
    r.link->openable = false;
    r.driver.setCommName(QStringLiteral("COM7"));
    r.driver.setActive(true);
    // Active() is true from the request on, during the wait as well, and turns false when the
    // opening fails.
    QVERIFY(r.driver.Active());
    r.clock->advance(1200);
    QCOMPARE(r.errors, QStringList{QStringLiteral("串口：COM7 无法打开")});
    QCOMPARE(r.events, QStringList{"opened:0"});
    QVERIFY(!r.driver.Active());
    QVERIFY(!r.driver.isReady());
    QCOMPARE(r.driver.SendSMS("13900000000", "x"), TSMSPDUproc::notReadyText());
    QCOMPARE(r.driver.ReadStoredSMS(), TSMSPDUproc::notReadyText());
    r.clock->seconds(120);
    QVERIFY(r.link->writes.isEmpty());
}

void TstSmsDriver::switchingOffAndUnplugging()
{
    {
        // Each block has its own rig, so a closed or unplugged port does not carry over to the
        // next.
        Rig r;
        r.ready();
        r.link->modem = nullptr;
        QCOMPARE(r.driver.SendSMS("13900000000", "x"), QString());
        QVERIFY(r.clock->ticking());
        r.driver.setActive(false);
        // Closing has to stop the timer and also end the pending send with a failure, or whoever
        // waits for its result would hear nothing.
        QVERIFY(!r.clock->ticking());
        QVERIFY(!r.link->opened);
        QCOMPARE(r.events, QStringList{QStringLiteral("failed:短信猫已关闭")});
        r.clock->seconds(200);
        QCOMPARE(r.link->writes.size(), 1);
    }
    {
        Rig r;
        r.ready();
        r.link->modem = nullptr;
        QCOMPARE(r.driver.SendSMS("13900000000", "x"), QString());
        r.link->unplug();
        // Losing the port is reported twice: as an error, and as the failure of the send under
        // way.
        QCOMPARE(r.errors, QStringList{QStringLiteral("串口：COM3 连接中断")});
        QCOMPARE(r.events, QStringList{QStringLiteral("failed:串口：COM3 连接中断")});
        QVERIFY(!r.driver.Active());
        QVERIFY(!r.clock->ticking());
        QCOMPARE(r.driver.SendSMS("13900000000", "x"), TSMSPDUproc::notReadyText());
    }
    {
        // switched off during the wait before opening: the port stays closed
        Rig r;
        r.driver.setActive(true);
        r.clock->advance(500);
        r.driver.setActive(false);
        // Time reaches 2500 ms, well past the 1000 ms at which the cancelled opening was due.
        r.clock->advance(2000);
        QVERIFY(!r.link->opened);
        QVERIFY(r.events.isEmpty());
    }
}

void TstSmsDriver::refusalsWhileNotReadyOrBusy()
{
    Rig r;
    // The number is checked before the port, so a driver that was never switched on still gives
    // the number's error.
    QCOMPARE(r.driver.SendSMS("", "x"), QStringLiteral("目标号码无效"));
    QCOMPARE(r.driver.SendSMS("13900000000", "x"), TSMSPDUproc::notReadyText());
    r.link->modem = &r.modem;
    r.driver.setActive(true);
    // At 1050 ms the port is open but the first command is not due until 1100. Until then the
    // answer is "not ready", afterwards "busy".
    r.clock->advance(1050);
    QCOMPARE(r.driver.SendSMS("13900000000", "x"), TSMSPDUproc::notReadyText());   // still opening
    r.clock->advance(50);
    QCOMPARE(r.driver.SendSMS("13900000000", "x"), TSMSPDUproc::busyText());   // initialising
    QCOMPARE(r.driver.ReadStoredSMS(), TSMSPDUproc::busyText());
    r.link->pump();
    QCOMPARE(r.driver.SendSMS("8613900000000", "x"), QString());
    QCOMPARE(r.driver.TP_DA(), QStringLiteral("8613900000000"));
    // Still busy, because the modem's answer to the last send has not been pumped.
    QCOMPARE(r.driver.SendSMS("13900000000", "y"), TSMSPDUproc::busyText());
}

void TstSmsDriver::noiseFromTheModem()
{
    Rig r;
    r.driver.DelAfterRev = true;
    r.ready();
    r.link->modem = nullptr;
    // an endless stream without line ends, then lines of noise, then a proper reply
    const QByteArray junk(1 << 16, 'Z');
    // 32 times 64 KiB makes 2 MiB without a line end, after which the driver must still recognise
    // a prompt.
    for (int i = 0; i < 32; ++i)
        r.link->feed(junk);
    for (int i = 0; i < 5000; ++i)
        r.link->feed("\x01\xFF garbage +CMTI: \"SM\",x\r\n");
    QVERIFY(r.link->writes.isEmpty());   // a notice without a number is ignored
    QCOMPARE(r.driver.SendSMS("13900000000", "x"), QString());
    // While the prompt is awaited, unknown lines count neither as the prompt nor as an error.
    for (int i = 0; i < 5000; ++i)
        r.link->feed("noise line\r\n");
    r.link->feed("\r\n> ");
    r.link->feed("\r\n+CMS ERROR: 500\r\n");
    r.link->feed("\r\n+CMS ERROR: 500\r\n");
    QCOMPARE(r.errors, QStringList{"AT+CMGS_2发送错误"});
    // The send command, the PDU and its repeat: after the first error the PDU goes out again
    // without a new prompt.
    QCOMPARE(r.link->writes.size(), 3);
    // a listing line whose index is no number is passed over
    r.link->clearWrites();
    QCOMPARE(r.driver.ReadStoredSMS(), QString());
    // Both entries carry the same valid length, so the index x is what rules out the first.
    const QString len = QString::number(SimModem::tpduLength(stored("a")));
    r.link->feed(("\r\n+CMGL: x,0,," + len + "\r\n" + stored("a") + "\r\n+CMGL: 2,0,," + len + "\r\n" + stored("b")
                  + "\r\n\r\nOK\r\n")
                     .toLatin1());
    QCOMPARE(r.received, QStringList{"8613900000000|b"});
    // The PDU line below the bad header is passed over with it, so "a" is neither handed over nor
    // deleted.
    QCOMPARE(r.link->transcript(), (QStringList{"at+cmgl=4", "at+cmgd=2"}));
}

// Creates a QCoreApplication without a GUI. The moc output is included because the Q_OBJECT class
// is declared in a source file.
QTEST_GUILESS_MAIN(TstSmsDriver)
#include "tst_sms_driver.moc"
