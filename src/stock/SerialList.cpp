/*
 * Reads the serial lists kept as text in document lines and compares serials regardless of case.
 */
#include "SerialList.h"

#include "core/NoCase.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace SerialList {

QStringList split(const QString& ch1)
{
    // A CR LF pair leaves an empty piece between its two characters, which the loop drops.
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

QString foldedSerial(const QString& serial) { return noCaseFolded(serial); }

QSet<QString> lentSerials(const QString& productCode)
{
    QSet<QString> lent;
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT ch1 FROM khjiehuo WHERE spbianhao = ? AND jh = 'j' AND ch1 <> ''"),
                             {productCode});
    // A QSet compares exactly, so serials go in folded; a caller must pass its own through
    // foldedSerial() before looking them up.
    while (q.next())
        for (const QString& s : split(q.value(0).toString()))
            lent.insert(foldedSerial(s));
    return lent;
}
}
