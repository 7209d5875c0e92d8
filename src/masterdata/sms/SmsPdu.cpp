/*
 * Translates between message fields and the hex text of a PDU. BuildSubmit() normalises the
 * numbers, swaps their digits into semi-octets and appends the text as UCS-2 or packed septets.
 * DecodePDU() walks an incoming PDU from front to back with a character position, checking that
 * each field lies inside the text before using it. Positions and lengths in the code count hex
 * characters, two to an octet, while the length fields inside a PDU count digits, septets or
 * octets depending on the field.
 */
#include "SmsPdu.h"

#include <QStringEncoder>

namespace SmsPdu {
namespace {

// An address field holds at most ten octets of digits.
constexpr int kMaxDigits = 20;
// Both limits fill the same 140 octets: 70 × 2, and 160 × 7 / 8.
constexpr int kUcs2Units = 70;
constexpr int k7BitChars = 160;

QString hex2(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

QString hexOf(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

bool isHex(const QString& s)
{
    // Only ASCII digits and letters pass; QChar::isDigit() would also accept digits of other
    // scripts. An empty string passes, so DecodePDU() tests for that first.
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

QByteArray gbk(const QString& text)
{
    QStringEncoder enc("GBK");
    return enc.encode(text);
}

// The coding pair is read as the decimal number of its leading digits (0 when there are none).
int decimalPrefix(const QString& pair)
{
    // "08" gives 8 and "1A" gives 1, because reading stops at the first character that is no
    // digit.
    int value = 0;
    for (QChar c : pair) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

// "YYMMDDhhmmss" from the decoded time stamp; anything that is no valid date gives now.
QDateTime timeStamp(const QString& digits, const QDateTime& now)
{
    // DecodeSemiOctets() removes every "F", so a damaged stamp can come out shorter. Digits after
    // the twelfth are ignored.
    if (digits.size() < 12)
        return now;
    int f[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        f[i] = digits.mid(i * 2, 2).toInt(&ok);
        // toInt() alone would accept a sign, as in "+5", so both characters are tested as digits
        // too.
        if (!ok || !digits.at(i * 2).isDigit() || !digits.at(i * 2 + 1).isDigit())
            return now;
    }
    const QDate date(2000 + f[0], f[1], f[2]);
    const QTime time(f[3], f[4], f[5]);
    if (!date.isValid() || !time.isValid())
        return now;
    return QDateTime(date, time);
}

}

QString EncodeSemiOctets(const QString& digits)
{
    QString s = digits.trimmed();
    // "12345" becomes "12345F" and, with each pair swapped, "2143F5".
    if (s.size() % 2)
        s += QLatin1Char('F');
    QString out;
    out.reserve(s.size());
    for (int i = 0; i + 1 < s.size(); i += 2)
        out += s.at(i + 1) + QString(s.at(i));
    return out;
}

QString DecodeSemiOctets(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // "2143F5" is swapped back to "12345F", and removing the filler gives "12345". An odd last
    // character is kept unswapped.
    for (int i = 0; i + 1 < text.size(); i += 2)
        out += text.at(i + 1) + QString(text.at(i));
    if (text.size() % 2)
        out += text.back();
    out.remove(QLatin1Char('F'), Qt::CaseInsensitive);
    return out;
}

Number NormalizeNumber(const QString& number)
{
    QString s = number.trimmed();
    if (s.startsWith(QLatin1Char('+')))
        s.remove(0, 1);
    const QString invalid = QStringLiteral("目标号码无效");
    if (s.isEmpty())
        return {{}, invalid};
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9')
            return {{}, invalid};
    if (!s.startsWith(QLatin1String("86")))
        s.prepend(QLatin1String("86"));
    // Checked after the prefix was added: 18 digits without "86" just fit, 19 are refused.
    if (s.size() > kMaxDigits)
        return {{}, invalid};
    return {s, {}};
}

Submit BuildSubmit(const QString& smsc, const QString& destination, const QString& text, TTP_DCS coding)
{
    Submit r;
    QString pdu;
    // Characters taken by the service centre part, which the length for "at+cmgs=" leaves out.
    int scChars = 2;
    if (smsc.trimmed().isEmpty()) {
        pdu = QStringLiteral("00");
    } else {
        const Number sc = NormalizeNumber(smsc);
        if (!sc.ok()) {
            r.error = QStringLiteral("短信中心号码无效");
            return r;
        }
        const QString s = QStringLiteral("91") + EncodeSemiOctets(sc.digits);
        // The octet count is written as two decimal digits; an E.164 number never needs more
        // than nine octets, where decimal and hexadecimal agree.
        pdu = QStringLiteral("%1").arg(s.size() / 2, 2, 10, QLatin1Char('0')) + s;
        scChars = pdu.size();
    }
    const Number da = NormalizeNumber(destination);
    if (!da.ok()) {
        r.error = da.error;
        return r;
    }
    pdu += QStringLiteral("1100");
    // The length counts digits, not characters, and leaves out the filler: 13 digits give "0D",
    // followed by 14 characters.
    pdu += hex2(int(da.digits.size())) + QStringLiteral("91") + EncodeSemiOctets(da.digits);
    pdu += QStringLiteral("00");
    switch (coding) {
    case tdUCS2: {
        QString t = text;
        if (t.size() > kUcs2Units) {
            // never leave half of a surrogate pair at the end
            int cut = kUcs2Units;
            if (t.at(cut - 1).isHighSurrogate())
                --cut;
            t.truncate(cut);
        }
        // The length is in octets, two for each UTF-16 unit, so a full 70 units give 140, written
        // "8C".
        pdu += QStringLiteral("0800") + hex2(int(t.size()) * 2);
        for (QChar c : t)
            pdu += QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        break;
    }
    case td7_Bit: {
        QByteArray bytes = gbk(text).left(k7BitChars);
        // Here the length counts septets: 160 characters give "A0", though they are packed into
        // 140 octets.
        pdu += QStringLiteral("0000") + hex2(int(bytes.size())) + hexOf(Pack7Bit(bytes));
        break;
    }
    case td8_Bit:
        r.error = QStringLiteral("不支持8位编码的短信");
        return r;
    }
    r.pdu = pdu;
    // A 13-digit destination, no service centre and two UCS-2 characters give 40 characters; (40 -
    // 2) / 2 = 19 is written "019".
    r.cmgsLen = QStringLiteral("%1").arg((pdu.size() - scChars) / 2, 3, 10, QLatin1Char('0'));
    return r;
}

Delivered DecodePDU(const QString& pduText, const QDateTime& now)
{
    Delivered r;
    const QString pdu = pduText.trimmed();
    // Starts from an empty result, so a number already decoded is not returned along with an
    // error.
    auto fail = [&r](const QString& why) {
        r = Delivered{};
        r.error = why;
        return r;
    };
    if (pdu.isEmpty())
        return fail(QStringLiteral("短信内容为空"));
    if (!isHex(pdu))
        return fail(QStringLiteral("短信内容含有非十六进制字符"));
    if (pdu.size() % 2)
        return fail(QStringLiteral("短信内容长度不是偶数"));
    const int len = int(pdu.size());
    const QString incomplete = QStringLiteral("短信内容不完整");
    auto octet = [&pdu, len](int pos, int& out) {
        if (pos < 0 || pos + 2 > len)
            return false;
        out = pdu.mid(pos, 2).toInt(nullptr, 16);
        return true;
    };

    int scLen = 0;
    // Cannot fail: the text is known to be non-empty and of even length.
    octet(0, scLen);
    int fo = 2;
    if (scLen > 0) {
        // With 8 service centre octets the message proper starts at character 18. The number is
        // read from character 4, after the count and type octets, and is 2 × 8 - 2 = 14 characters
        // long.
        fo = 2 * scLen + 2;
        if (fo > len)
            return fail(incomplete);
        r.smsc = DecodeSemiOctets(pdu.mid(4, 2 * scLen - 2));
    }
    int first = 0, digits = 0, skipped = 0;
    if (!octet(fo, first) || !octet(fo + 2, digits) || !octet(fo + 4, skipped))
        return fail(incomplete);
    // An odd digit count is followed by a filler, so 13 digits take 14 characters.
    const int numberChars = digits + (digits % 2);
    int p = fo + 6;
    if (p + numberChars > len)
        return fail(incomplete);
    if (digits > 0)
        r.phone = DecodeSemiOctets(pdu.mid(p, numberChars));
    p += numberChars;
    if (!octet(p, skipped) || p + 4 > len)   // protocol identifier, coding pair
        return fail(incomplete);
    const int coding = decimalPrefix(pdu.mid(p + 2, 2));
    p += 4;
    if (p + 14 > len)
        return fail(incomplete);
    r.time = timeStamp(DecodeSemiOctets(pdu.mid(p, 14)), now);
    p += 14;
    int udl = 0;
    if (!octet(p, udl))
        return fail(incomplete);
    p += 2;
    // A message without text is valid and keeps its number and time.
    if (udl == 0)
        return r;
    if (coding == 0) {
        // The length counts septets, rounded up to whole octets: 10 septets take (70 + 7) / 8 = 9.
        const int octets = (udl * 7 + 7) / 8;
        if (p + 2 * octets > len)
            return fail(incomplete);
        const QByteArray packed = QByteArray::fromHex(pdu.mid(p, 2 * octets).toLatin1());
        for (char septet : Unpack7Bit(packed, udl))
            r.text += QChar(char16_t(uchar(septet)));
    } else if (coding == 15) {
        if (p + 2 * udl > len)
            return fail(incomplete);
    } else {
        if (p + 2 * udl > len)
            return fail(incomplete);
        const QString data = pdu.mid(p, 2 * udl);
        // Four hex characters make one UTF-16 unit, so "4F60" gives U+4F60; an incomplete unit at
        // the end is dropped.
        for (int i = 0; i + 4 <= data.size(); i += 4)
            r.text += QChar(char16_t(data.mid(i, 4).toUInt(nullptr, 16)));
    }
    return r;
}

QByteArray Pack7Bit(const QByteArray& septets)
{
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    for (char c : septets) {
        // Each septet goes in above the bits left from the one before, lowest bits first: "ab" (61
        // 62 hex) gives the octets 61 31.
        acc |= quint32(uchar(c) & 0x7F) << bits;
        bits += 7;
        while (bits >= 8) {
            out += char(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        out += char(acc & 0xFF);
    return out;
}

QByteArray Unpack7Bit(const QByteArray& octets, int septetCount)
{
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    for (char c : octets) {
        // The count is needed because 7 septets take 7 octets, whose 7 spare bits would otherwise
        // come out as an eighth character.
        if (out.size() >= septetCount)
            break;
        acc |= quint32(uchar(c)) << bits;
        bits += 8;
        while (bits >= 7 && out.size() < septetCount) {
            out += char(acc & 0x7F);
            acc >>= 7;
            bits -= 7;
        }
    }
    return out;
}

}
