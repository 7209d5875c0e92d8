#include "SerialMemo.h"

#include "stock/SerialList.h"

#include <limits>

namespace SerialMemo {

QStringList split(const QString& stored) { return SerialList::split(stored); }

QString join(const QStringList& serials)
{
    QString text;
    for (const QString& serial : serials)
        text += serial + QStringLiteral("\r\n");
    return text;
}

bool contains(const QStringList& serials, const QString& serial)
{
    return serials.contains(serial, Qt::CaseInsensitive);
}

Cleaned clean(const QString& memoText)
{
    Cleaned result;
    for (const QString& serial : split(memoText)) {
        if (contains(result.serials, serial)) {
            result.duplicate = serial;
            break;
        }
        result.serials << serial;
    }
    return result;
}

std::optional<QString> nextAfter(const QString& lastLine)
{
    bool ok = false;
    const int number = lastLine.trimmed().toInt(&ok, 10);
    if (!ok || number == std::numeric_limits<int>::max())
        return std::nullopt;
    return QString::number(number + 1);
}

}  // namespace SerialMemo
