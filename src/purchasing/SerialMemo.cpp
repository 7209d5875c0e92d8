/*
 * Turns serial text into lists and back, cleans a typed memo and proposes the next number of a
 * run. It keeps no state between calls.
 */
#include "SerialMemo.h"

#include "core/SerialText.h"
#include "stock/SerialList.h"

#include <QRegularExpression>

#include <algorithm>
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

// Folds case only: unlike clean(), it does not match a full-width serial with its ASCII form.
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
        // The line in its one form ("ＡＢ１２" is AB12), or nothing for a blank one.
        const QString serial = SerialText::oneForm(lines.at(i));
        if (serial.isEmpty())
            continue;
        if (std::any_of(result.serials.cbegin(), result.serials.cend(),
                        [&serial](const QString& s) { return SerialText::sameSerial(s, serial); })) {
            result.duplicate = serial;
            // Taken from the typed lines, the duplicate included: A1, blank, A1, B2 gives serials
            // A1 and rest A1, B2.
            result.rest = lines.mid(i);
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
    // The largest int is refused before the addition, which would overflow.
    if (!ok || number == std::numeric_limits<int>::max())
        return std::nullopt;
    return QString::number(number + 1);
}

}  // namespace SerialMemo
