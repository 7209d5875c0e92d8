#pragma once
// Everything the shop's file holds as the program's connection reads it: the definitions, every
// row of every table and the schema version. Equal before and after: nothing was written.
#include "core/Schema.h"
#include "core/TdmLookups.h"
#include "support/DbFixture.h"

#include <QStringList>

namespace FileContents {
inline QStringList now()
{
    QStringList out = Db::rows(QStringLiteral("SELECT type || ' ' || name || ' ' || coalesce(sql, '') FROM sqlite_master "
                                              "ORDER BY type, name"));
    for (const QString& table : Db::tables())
        out << QStringLiteral("table ") + table << Db::tableDump(table);
    out << QStringLiteral("version %1").arg(Schema::storedVersion(dm().db()));
    return out;
}
}
