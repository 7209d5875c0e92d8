/*
 * Reads whole tables into text lines, in the order the tables are given. NULL and empty text both
 * become an empty cell, so a change between them doesn't show.
 */
#include "TableRows.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>
#include <QSqlRecord>

QStringList tableRows(const QStringList& tables)
{
    QStringList out;
    for (const QString& table : tables) {
        QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        while (q.next()) {
            QStringList cells{table};
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}
