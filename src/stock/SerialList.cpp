#include "SerialList.h"

#include <QRegularExpression>

namespace SerialList {

QStringList split(const QString& ch1)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    QStringList serials;
    for (const QString& part : ch1.split(lineBreak)) {
        const QString serial = part.trimmed();
        if (!serial.isEmpty())
            serials << serial;
    }
    return serials;
}

bool contains(const QStringList& serials, const QString& serial) { return serials.contains(serial, Qt::CaseInsensitive); }
}
