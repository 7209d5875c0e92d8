#include "SerialMemo.h"

#include "stock/SerialList.h"

#include <QRegularExpression>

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
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = memoText.split(lineBreak);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList serial = split(lines.at(i));   // the trimmed line, or nothing for a blank one
        if (serial.isEmpty())
            continue;
        if (contains(result.serials, serial.first())) {
            result.duplicate = serial.first();
            result.rest = lines.mid(i);
            break;
        }
        result.serials << serial.first();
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
