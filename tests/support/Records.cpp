/*
 * Runs one statement and turns each row into a map keyed by column name. Columns sharing a name
 * keep only the last value, so joins need aliases.
 */
#include "Records.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>
#include <QSqlRecord>

QList<QVariantMap> Db::records(const QString& sql, const QVariantList& binds)
{
    QList<QVariantMap> out;
    QSqlQuery q = Sql::query(dm().db(), sql, binds);
    while (q.next()) {
        const QSqlRecord r = q.record();
        QVariantMap m;
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), r.value(i));
        out << m;
    }
    return out;
}
