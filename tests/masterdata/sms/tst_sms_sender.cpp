/*
 * Tests how one text for one or several numbers becomes single messages that go through the driver
 * one after another. The text is given its line ends and split by GBK byte count; a part goes out
 * only when the modem has confirmed the one before, and a number gets all its parts before the
 * next begins. The driver runs on a fake link, clock and modem, so the PDUs that reach the modem
 * can be compared with those BuildSubmit makes.
 */
#include "FakeModem.h"
#include "masterdata/sms/SmsModemDriver.h"
#include "masterdata/sms/SmsPdu.h"
#include "masterdata/sms/SmsSender.h"

#include <QtTest>

namespace {
// 100 bytes: 40 Chinese characters, 18 letters and the line end.
const QString kHundred = QString(40, QChar(0x4E2D)) + QString(18, QLatin1Char('x')) + QStringLiteral("\r\n");

struct Rig {
    FakeLink* link = new FakeLink;
    FakeClock* clock = new FakeClock;
    SimModem modem;
    TSMSPDUproc driver{link, clock};
    // Declared after the driver it points to, so it is built later and destroyed first.
    SmsSender sender{&driver};
    QStringList started;   // "number|part" in the order the parts went out
    QStringList finished;

    Rig()
    {
        QObject::connect(&sender, &SmsSender::partStarting,
                         [this](const QString& n, const QString& p) { started << n + QLatin1Char('|') + p; });
        QObject::connect(&sender, &SmsSender::finished,
                         [this](bool ok, const QString& m) { finished << QStringLiteral("%1 %2").arg(ok).arg(m); });
        link->modem = &modem;
        driver.setActive(true);
        // Covers 1000 ms until the port opens and 100 ms until the first command; pump then
        // completes the initialisation.
        clock->advance(1100);
        link->pump();
        link->clearWrites();
    }
    // Numbers form the outer loop and parts the inner one, which is the expected order of sending.
    // The text does not pass through messageText here, so it must already end with a line end, as
    // kHundred does.
    QStringList expectedPdus(const QStringList& numbers, const QString& text) const
    {
        QStringList out;
        for (const QString& n : numbers)
            for (const QString& part : SmsSender::splitParts(text))
                out << SmsPdu::BuildSubmit({}, n, part, SmsPdu::tdUCS2).pdu;
        return out;
    }
};
}

class TstSmsSender : public QObject {
    Q_OBJECT
private slots:
    void splitting();
    void partsGoOutAfterEachOk();
    void groupSkipsBlanksAndEndsAfterTheLast();
    void failedPartEndsTheSend();
    void refusals();
};

void TstSmsSender::splitting()
{
    QCOMPARE(SmsSender::messageText(QStringLiteral("ab\ncd")), QStringLiteral("ab\r\ncd\r\n"));
    // A line end that is already there is not doubled, and an empty text stays empty.
    QCOMPARE(SmsSender::messageText(QStringLiteral("ab\n")), QStringLiteral("ab\r\n"));
    QCOMPARE(SmsSender::messageText({}), QString());

    const QStringList hundred = SmsSender::splitParts(kHundred);
    QCOMPARE(hundred.size(), 2);
    QCOMPARE(hundred.at(0), QString(35, QChar(0x4E2D)));   // 70 bytes
    QCOMPARE(hundred.at(1), QString(5, QChar(0x4E2D)) + QString(18, QLatin1Char('x')) + "\r\n");   // 30 bytes

    // a double-byte character that would straddle byte 70 starts the next part
    const QStringList odd = SmsSender::splitParts("a" + QString(40, QChar(0x4E2D)));
    // The "a" and 34 characters make 69 bytes; the next character would take bytes 70 and 71.
    QCOMPARE(odd.at(0), "a" + QString(34, QChar(0x4E2D)));
    QCOMPARE(odd.at(1), QString(6, QChar(0x4E2D)));

    // a character GBK lacks (an emoji) counts four bytes and is never cut
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QStringList emoji = SmsSender::splitParts(QString(68, QLatin1Char('a')) + smile + "b");
    // 68 letters and four bytes make 72, over the limit, so the emoji moves on whole.
    QCOMPARE(emoji, (QStringList{QString(68, QLatin1Char('a')), smile + "b"}));
    // Lone emoji halves are mixed in. A part must stay within 70 UTF-16 units, because BuildSubmit
    // cuts a longer one without an error.
    for (const QString& part : SmsSender::splitParts(QString(50, QChar(0x4E2D)) + QString(30, smile[0]) + smile))
        QVERIFY(part.size() <= 70);
}

void TstSmsSender::partsGoOutAfterEachOk()
{
    Rig r;
    r.link->modem = nullptr;   // answered by hand
    // A single number takes precedence: 13900000009 in the group gets nothing.
    QCOMPARE(r.sender.start(kHundred, "13900000000", {"13900000009"}), QString());
    QCOMPARE(r.started.size(), 1);
    // 35 characters are 70 octets, and 15 octets of head make 085. The second part has 25 units,
    // 50 octets, hence 065 below.
    QCOMPARE(r.link->transcript(), QStringList{"at+cmgs=085"});
    r.link->feed("\r\n> ");
    QCOMPARE(r.started.size(), 1);   // the next part waits for the modem's "OK"
    // a message announced meanwhile is read only after the last part
    r.link->feed("\r\n+CMTI: \"SM\",1\r\n");
    r.link->feed("\r\n+CMGS: 1\r\n\r\nOK\r\n");
    QCOMPARE(r.started.size(), 2);
    QCOMPARE(r.link->transcript().last(), QStringLiteral("at+cmgs=065"));
    r.link->modem = &r.modem;
    // The second send command was written while no modem was attached, so its prompt still has to
    // be fed by hand.
    r.link->feed("\r\n> ");
    r.link->pump();
    const QStringList pdus = r.expectedPdus({"13900000000"}, kHundred);
    QCOMPARE(r.link->transcript(),
             (QStringList{"at+cmgs=085", pdus.at(0) + "^Z", "at+cmgs=065", pdus.at(1) + "^Z", "at+cmgr=1"}));
    QCOMPARE(r.started, (QStringList{"13900000000|" + SmsSender::splitParts(kHundred).at(0),
                                     "13900000000|" + SmsSender::splitParts(kHundred).at(1)}));
    QCOMPARE(r.finished, QStringList{QStringLiteral("1 短信发送完成")});
    QVERIFY(!r.sender.isSending());
}

void TstSmsSender::groupSkipsBlanksAndEndsAfterTheLast()
{
    Rig r;
    // A blank first number selects the group. Its blank entries are dropped, spaces are trimmed,
    // and "abc" is named in the closing text without stopping the send.
    QCOMPARE(r.sender.start(kHundred, "  ", {"13900000001", "", " 13900000002 ", "abc", "   ", "13900000003"}), QString());
    r.link->pump();
    QCOMPARE(r.modem.sentPdus, r.expectedPdus({"13900000001", "13900000002", "13900000003"}, kHundred));
    // Three valid numbers with two parts each.
    QCOMPARE(r.started.size(), 6);
    QVERIFY(r.started.at(1).startsWith("13900000001|"));
    QVERIFY(r.started.at(2).startsWith("13900000002|"));
    QCOMPARE(r.finished, QStringList{QStringLiteral("1 短信发送完成，以下号码无效未发送：abc")});
    // the group send is over: a stray "OK" sends nothing more
    const int writes = int(r.link->writes.size());
    r.link->feed("\r\nOK\r\n");
    QCOMPARE(r.link->writes.size(), writes);
}

void TstSmsSender::failedPartEndsTheSend()
{
    Rig r;
    const QStringList pdus = r.expectedPdus({"13900000001"}, kHundred);
    // A PDU contains the number as well as the text, so the failure hits this number's second part
    // alone.
    r.modem.failing << pdus.at(1);   // the second part of the first number
    QCOMPARE(r.sender.start(kHundred, {}, {"13900000001", "13900000002"}), QString());
    r.link->pump();
    QCOMPARE(r.modem.sentPdus, QStringList{pdus.at(0)});
    QCOMPARE(r.started.size(), 2);
    // Both numbers count as unfinished: the first lacks its second part, the second was never
    // begun.
    QCOMPARE(r.finished, QStringList{QStringLiteral("0 短信发送中断：AT+CMGS_2发送错误（2 个号码未发送完）")});
    r.link->feed("\r\nOK\r\n");
    QCOMPARE(r.started.size(), 2);
    // a new send starts afresh
    r.modem.failing.clear();
    QCOMPARE(r.sender.start("hi", "13900000001", {}), QString());
    r.link->pump();
    QCOMPARE(r.finished.size(), 2);
    QVERIFY(r.finished.last().startsWith("1 "));

    // a silent modem: the part times out and the rest is dropped
    r.link->modem = nullptr;
    QCOMPARE(r.sender.start(kHundred, "13900000001", {}), QString());
    // Two timeouts of 51 seconds: the first repeats the command, the second gives up.
    r.clock->seconds(102);
    QCOMPARE(r.finished.last(), QStringLiteral("0 短信发送中断：AT+CMGS_1发送错误（通讯超时）"));
    // Two starts from the broken group, one for "hi" and one here, so the second part of the last
    // text never began.
    QCOMPARE(r.started.size(), 4);
}

void TstSmsSender::refusals()
{
    Rig r;
    QCOMPARE(r.sender.start(" \r\n", "13900000000", {}), QStringLiteral("发送内容不能为空!"));
    QCOMPARE(r.sender.start("hi", "", {"", "  "}), QStringLiteral("用于发送的手机不能为空!"));
    // When the group has no valid number the bad ones are listed; a bad single number gets the
    // plain number error instead.
    QCOMPARE(r.sender.start("hi", "", {"abc", "12-34"}), QStringLiteral("没有可以发送的号码：abc、12-34"));
    QCOMPARE(r.sender.start("hi", "1390000x", {}), QStringLiteral("目标号码无效"));
    // Switched off only now, so the refusals above cannot come from a closed port.
    r.driver.setActive(false);
    QCOMPARE(r.sender.start("hi", "13900000000", {}), TSMSPDUproc::notReadyText());
    // A refused start announces no part, writes nothing and does not count as sending.
    QVERIFY(r.started.isEmpty());
    QVERIFY(r.link->writes.isEmpty());
    QVERIFY(!r.sender.isSending());
}

QTEST_GUILESS_MAIN(TstSmsSender)
#include "tst_sms_sender.moc"
