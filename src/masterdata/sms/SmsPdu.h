#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

// PDU mode of GSM 07.05: the SMS-SUBMIT a modem sends and the SMS-DELIVER it stores.
// Pure functions; bad input gives an error text, never an exception.
namespace SmsPdu {

// Coding of a message sent.
enum TTP_DCS { td7_Bit, td8_Bit, tdUCS2 };

// Digits as semi-octets: blanks trimmed, "F" appended to an odd count, each pair swapped.
QString EncodeSemiOctets(const QString& digits);
// Each pair swapped back, every "F" removed.
QString DecodeSemiOctets(const QString& text);

// A destination or service-centre number in the international form the modem is given:
// a leading "+" is dropped, "86" goes in front unless the number starts with it.
// Empty, or anything but digits, or more digits than an address holds: "目标号码无效".
struct Number {
    QString digits;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
Number NormalizeNumber(const QString& number);

// The SMS-SUBMIT PDU (upper-case hex) and the TPDU length for "at+cmgs=" (three digits).
// An empty smsc leaves the choice of service centre to the modem.
struct Submit {
    QString pdu;
    QString cmgsLen;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
Submit BuildSubmit(const QString& smsc, const QString& destination, const QString& text, TTP_DCS coding);

// One SMS-DELIVER. A time stamp that is no valid date gives `now`.
struct Delivered {
    QString smsc;
    QString phone;
    QString text;
    QDateTime time;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
Delivered DecodePDU(const QString& pdu, const QDateTime& now = QDateTime::currentDateTime());

// GSM 03.38 packing of septets into octets (the last partial octet written) and back.
QByteArray Pack7Bit(const QByteArray& septets);
QByteArray Unpack7Bit(const QByteArray& octets, int septetCount);

}
