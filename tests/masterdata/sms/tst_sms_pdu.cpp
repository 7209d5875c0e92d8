/*
 * Checks the conversion between messages and the hex PDUs a modem exchanges, with no modem or
 * clock involved. BuildSubmit is compared with fixed PDUs and with the length meant for the send
 * command. DecodePDU mostly gets PDUs that deliver() assembles from a valid head and the fields a
 * test chooses. Both put trouble into the error text of their result, and ok() tells the outcome.
 */
#include "masterdata/sms/SmsPdu.h"

#include <QtTest>

using namespace SmsPdu;

namespace {
// An SMS-DELIVER with the service centre 8613800210500 and the sender 8613900000000.
QString deliver(const QString& coding, const QString& stamp, const QString& udl, const QString& data)
{
    // The arguments are hex text placed as they are, so a caller can make the length disagree with
    // the data. That length counts octets for UCS2 and septets for 7-bit text.
    return QStringLiteral("0891683108200105F0040D91683109000000F000") + coding + stamp + udl + data;
}
// The digits of each pair are swapped: 42 is year 24, 70 month 07, 62 day 26. The last pair reads
// 32 quarter hours, which makes +8.
const QString kStamp = QStringLiteral("42706221005023");   // 24-07-26 12:00:05, zone +8
}

class TstSmsPdu : public QObject {
    Q_OBJECT
private slots:
    void submitVectors_data();
    void submitVectors();
    void ucs2IsCutAt70UnitsNeverInsideAPair();
    void numberRule_data();
    void numberRule();
    void eightBitIsRefused();
    void deliverVectors();
    void codingPair_data();
    void codingPair();
    void impossibleTimeStampGivesNow();
    void malformed_data();
    void malformed();
};

void TstSmsPdu::submitVectors_data()
{
    QTest::addColumn<QString>("smsc");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("coding");
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<QString>("len");
    // Three spellings of the number, local, with 86 and with a plus and blanks, must all give this
    // PDU.
    const QString ucs2 = QStringLiteral("0011000D91683109000000F0000800044F60597D");
    QTest::newRow("ucs2") << "" << "13900000000" << QStringLiteral("你好") << int(tdUCS2) << ucs2 << "019";
    QTest::newRow("86 kept") << "" << "8613900000000" << QStringLiteral("你好") << int(tdUCS2) << ucs2 << "019";
    QTest::newRow("plus dropped") << "" << " +8613900000000 " << QStringLiteral("你好") << int(tdUCS2) << ucs2 << "019";
    // mid(2) removes the leading 00 and nine octets of service centre take its place. The length
    // remains 019 because it leaves that part out.
    QTest::newRow("service centre")
        << "13800000000" << "13900000000" << QStringLiteral("你好") << int(tdUCS2)
        << QStringLiteral("0891683108000000F0") + ucs2.mid(2) << "019";
    // 05 counts septets: five letters are 35 bits and fill five octets. The PDU has 21 octets, and
    // without the first one that gives 020.
    QTest::newRow("7-bit") << "" << "13900000000" << "hello" << int(td7_Bit)
                           << "0011000D91683109000000F000000005E8329BFD06" << "020";
    QTest::newRow("empty text") << "" << "13900000000" << "" << int(tdUCS2)
                                << "0011000D91683109000000F0000800" "00" << "015";
}

void TstSmsPdu::submitVectors()
{
    QFETCH(QString, smsc);
    QFETCH(QString, number);
    QFETCH(QString, text);
    QFETCH(int, coding);
    QFETCH(QString, pdu);
    QFETCH(QString, len);
    const Submit s = BuildSubmit(smsc, number, text, TTP_DCS(coding));
    QVERIFY2(s.ok(), qPrintable(s.error));
    QCOMPARE(s.pdu, pdu);
    QCOMPARE(s.cmgsLen, len);
}

void TstSmsPdu::ucs2IsCutAt70UnitsNeverInsideAPair()
{
    const Submit plain = BuildSubmit({}, "13900000000", QString(80, QLatin1Char('a')), tdUCS2);
    QVERIFY(plain.pdu.contains(QStringLiteral("08008C")));   // 70 units = 140 octets
    // The 32 digits are the sixteen octets up to and including the length; each unit adds four.
    // The ten letters too many are cut without an error.
    QCOMPARE(plain.pdu.size(), 32 + 70 * 4);

    // unit 70 would be the first half of an emoji: the pair moves out whole
    const QString text = QString(69, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + "b";
    const Submit cut = BuildSubmit({}, "13900000000", text, tdUCS2);
    // 69 units are 138 octets, hex 8A. The PDU then ends with the letter a, 0061, and the b behind
    // the emoji is dropped too.
    QVERIFY(cut.pdu.contains(QStringLiteral("08008A")));
    QVERIFY(cut.pdu.endsWith(QStringLiteral("0061")));

    // an emoji that fits is carried as its pair
    const Submit emoji = BuildSubmit({}, "13900000000", QString::fromUtf8("\xF0\x9F\x98\x80"), tdUCS2);
    // U+1F600 is carried as the units D83D and DE00, so one visible character takes four octets.
    QVERIFY(emoji.pdu.endsWith(QStringLiteral("0800" "04" "D83DDE00")));
}

void TstSmsPdu::numberRule_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("digits");
    // 86 is put in front unless the number already starts with it. Empty digits in a row mean that
    // the number is refused.
    QTest::newRow("local") << "13900000000" << "8613900000000";
    QTest::newRow("has 86") << "8613900000000" << "8613900000000";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << "   " << "";
    QTest::newRow("letters") << "1390000abcd" << "";
    QTest::newRow("dashes") << "139-0000-0000" << "";
    QTest::newRow("too long") << "123456789012345678901" << "";
}

void TstSmsPdu::numberRule()
{
    QFETCH(QString, number);
    QFETCH(QString, digits);
    const Number n = NormalizeNumber(number);
    QCOMPARE(n.digits, digits);
    QCOMPARE(n.error, digits.isEmpty() ? QStringLiteral("目标号码无效") : QString());
    // BuildSubmit must refuse the same numbers as NormalizeNumber, with the same text.
    const Submit s = BuildSubmit({}, number, "x", tdUCS2);
    QCOMPARE(s.error, n.error);
    // The result holds either a PDU or an error, never both and never neither.
    QVERIFY(s.ok() != s.pdu.isEmpty());
    // A bad service centre has an error text of its own, so it can be told from a bad recipient.
    QCOMPARE(BuildSubmit(QStringLiteral("12ab"), "13900000000", "x", tdUCS2).error, QStringLiteral("短信中心号码无效"));
}

void TstSmsPdu::eightBitIsRefused()
{
    // Refused for sending only: codingPair decodes a received 8-bit message without an error.
    const Submit s = BuildSubmit({}, "13900000000", "x", td8_Bit);
    QVERIFY(!s.ok());
    QVERIFY(s.pdu.isEmpty());
}

void TstSmsPdu::deliverVectors()
{
    const Delivered u = DecodePDU(deliver("08", kStamp, "04", "4F60597D"));
    QVERIFY2(u.ok(), qPrintable(u.error));
    QCOMPARE(u.smsc, QStringLiteral("8613800210500"));
    QCOMPARE(u.phone, QStringLiteral("8613900000000"));
    QCOMPARE(u.text, QStringLiteral("你好"));
    QCOMPARE(u.time, QDateTime(QDate(2024, 7, 26), QTime(12, 0, 5)));

    // The low seven bits of E8 are hex 68, "h". Its top bit and the low six bits of 32 make hex
    // 65, "e".
    const Delivered g = DecodePDU(deliver("00", kStamp, "05", "E8329BFD06"));
    QVERIFY2(g.ok(), qPrintable(g.error));
    QCOMPARE(g.text, QStringLiteral("hello"));

    // a widely published 7-bit delivery (alphanumeric-type sender digits, eight septets in seven octets)
    const Delivered p = DecodePDU("07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37");
    QVERIFY2(p.ok(), qPrintable(p.error));
    // Eleven digits are filled up with an F, which must not show in the result: 72 83 01 00 10 F5
    // reads 27381000015.
    QCOMPARE(p.smsc, QStringLiteral("27381000015"));
    QCOMPARE(p.phone, QStringLiteral("27838890001"));
    // 0A means ten septets, 70 bits in nine octets, so the unpacking has to go on correctly after
    // the first eight letters.
    QCOMPARE(p.text, QStringLiteral("hellohello"));

    // no service centre, lower-case hex, surrounding blanks, empty user data
    const Delivered e = DecodePDU(" 00040d91683109000000f0000842706221005023" "00 ");
    QVERIFY2(e.ok(), qPrintable(e.error));
    // A leading 00 stands for no service centre, which is valid and leaves the field empty.
    QCOMPARE(e.smsc, QString());
    QCOMPARE(e.phone, QStringLiteral("8613900000000"));
    QCOMPARE(e.text, QString());
}

void TstSmsPdu::codingPair_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<QString>("text");
    // the pair is read as a decimal number: 0 is 7-bit, 15 is 8-bit, anything else UCS2
    QTest::newRow("08") << "08" << QStringLiteral("你好");
    QTest::newRow("18") << "18" << QStringLiteral("你好");
    QTest::newRow("00") << "00" << "hello";
    // F0 is no decimal number and is treated like 00.
    QTest::newRow("F0") << "F0" << "hello";
    // 8-bit data is accepted but gives no text.
    QTest::newRow("15") << "15" << "";
}

void TstSmsPdu::codingPair()
{
    QFETCH(QString, pair);
    QFETCH(QString, text);
    // The expected text chooses the payload: five septets for "hello", four octets for the other
    // rows, 15 included.
    const bool seven = text == QLatin1String("hello");
    const Delivered d = seven ? DecodePDU(deliver(pair, kStamp, "05", "E8329BFD06"))
                              : DecodePDU(deliver(pair, kStamp, "04", "4F60597D"));
    QVERIFY2(d.ok(), qPrintable(d.error));
    QCOMPARE(d.text, text);
}

void TstSmsPdu::impossibleTimeStampGivesNow()
{
    // Handed in as the current time, so the fallback can be compared exactly.
    const QDateTime now(QDate(2030, 1, 2), QTime(3, 4, 5));
    // month 13, then a stamp with a hex digit in it
    QCOMPARE(DecodePDU(deliver("08", "42316221005023", "04", "4F60597D"), now).time, now);
    // The A falls into the seconds pair, A0: valid as hex, but not as a decimal digit.
    QCOMPARE(DecodePDU(deliver("08", "4270622100A023", "04", "4F60597D"), now).time, now);
    QCOMPARE(DecodePDU(deliver("08", "42706221005023", "04", "4F60597D"), now).text, QStringLiteral("你好"));
}

void TstSmsPdu::malformed_data()
{
    QTest::addColumn<QString>("pdu");
    QTest::newRow("empty") << "";
    QTest::newRow("non-hex") << deliver("08", kStamp, "04", "4F60597G");
    // Blanks around a PDU are accepted, as deliverVectors shows, but not inside it.
    QTest::newRow("inner blank") << deliver("08", kStamp, "04", "4F60 597D");
    QTest::newRow("odd length") << deliver("08", kStamp, "04", "4F60597D0");
    // FF announces 255 octets where two follow.
    QTest::newRow("service centre beyond data") << "FF0102";
    QTest::newRow("only service centre") << "0891683108200105F0";
    // Hex 14 means twenty digits, which need ten octets; three follow.
    QTest::newRow("sender beyond data") << "00041491683109";
    // Only two of the seven stamp octets are present.
    QTest::newRow("stamp cut") << "0891683108200105F0040D91683109000000F000084270";
    QTest::newRow("no length") << deliver("08", kStamp, "", "");
    QTest::newRow("ucs2 length beyond data") << deliver("08", kStamp, "08", "4F60597D");
    // Ten septets need nine octets and only five follow.
    QTest::newRow("7-bit length beyond data") << deliver("00", kStamp, "0A", "E8329BFD06");
    QTest::newRow("8-bit length beyond data") << deliver("15", kStamp, "05", "0102");
}

void TstSmsPdu::malformed()
{
    QFETCH(QString, pdu);
    const Delivered d = DecodePDU(pdu);
    QVERIFY(!d.ok());
    // A refused PDU must leave nothing half decoded, even where the sender could be read before
    // the fault, as in "no length".
    QVERIFY(d.text.isEmpty() && d.phone.isEmpty());
}

// These functions need no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TstSmsPdu)
#include "tst_sms_pdu.moc"
