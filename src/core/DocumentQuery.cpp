/*
 * Builds the list statement for stored documents and reads single documents for their views.
 * filtered only assembles SQL and binds for the caller to run; loadDocument runs the header query
 * itself and hands the line query back unrun. Both append their own WHERE, so a header SELECT must
 * come without WHERE or ORDER BY.
 */
#include "DocumentQuery.h"

#include "Sql.h"
#include "TdmLookups.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace DocumentQuery {

Select filtered(const QString& headerSelect, const ListFilter& filter, const QString& always,
                const QVariantList& alwaysBinds)
{
    Select s;
    QStringList where;
    if (!filter.allDates) {
        where << QStringLiteral("z.riqi >= ?") << QStringLiteral("z.riqi < ?");
        s.binds << filter.period.from << filter.period.toExclusive;
        // Conditions and binds are added in step, as the marks are filled by position: a period
        // and party K1 give three marks and the binds from, toExclusive, K1.
        if (!filter.partyCode.isEmpty()) {
            where << QStringLiteral("z.khbianhao = ?");
            s.binds << filter.partyCode;
        }
        if (!filter.warehouseCode.isEmpty()) {
            where << QStringLiteral("z.ckbianhao = ?");
            s.binds << filter.warehouseCode;
        }
    }
    if (!always.isEmpty()) {
        where << always;
        // Appends the values one by one, not the list as a single value. The condition is joined
        // with AND, so one containing OR needs its own parentheses.
        s.binds << alwaysBinds;
    }
    s.sql = headerSelect;
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    s.sql += QStringLiteral(" ORDER BY z.riqi DESC, z.liushuihao DESC");
    return s;
}

Document loadDocument(const QString& headerSelect, const QString& linesSelect, const QString& number)
{
    Document doc;
    const QSqlDatabase db = dm().db();
    QSqlQuery q = Sql::query(db, headerSelect + QStringLiteral(" WHERE z.liushuihao = ?"), {number});
    // Taken before next(), so headerFields is filled even when the number is not found. The header
    // map sorts by name, which is why the field order is kept apart.
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        doc.headerFields << rec.fieldName(i);
    if (q.next()) {
        doc.found = true;
        for (int i = 0; i < rec.count(); ++i)
            doc.header.insert(rec.fieldName(i), q.value(i));
    }
    q.finish();
    if (doc.found) {
        QSqlQuery a = Sql::query(db, QStringLiteral("SELECT leixing, kahao FROM gscc WHERE bianhao = ?"),
                                 {doc.header.value(QStringLiteral("gscc"))});
        if (a.next())
            doc.accountText = a.value(0).toString() + a.value(1).toString();
    }
    doc.lines = {linesSelect, {number}};
    return doc;
}
}
