// SMS-DELIVER PDUs as a modem hands them over: any text ends in a message or an error.
#include "masterdata/sms/SmsPdu.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0));
    // As read from the port (Latin-1 bytes) and as hex of the raw bytes (reaches deeper fields).
    (void)SmsPdu::DecodePDU(QString::fromLatin1(bytes), now);
    (void)SmsPdu::DecodePDU(QString::fromLatin1(bytes.toHex()), now);
    (void)SmsPdu::DecodeSemiOctets(QString::fromLatin1(bytes));
    if (size > 0)
        (void)SmsPdu::Unpack7Bit(bytes.mid(1), int(int8_t(data[0])) * 3);
    return 0;
}
