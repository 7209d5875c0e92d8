/*
 * Reads the records marked as default from the warehouse, account and supplier tables. Each call
 * queries the database afresh, so a changed mark takes effect at the next call.
 */
#include "DefaultParties.h"

#include "PartyKinds.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>

namespace DefaultParties {
// Several warehouses may carry the mark, so there is no LIMIT; the list is empty when none does.
QList<Ref> warehouses()
{
    QList<Ref> out;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, mingcheng FROM ck WHERE sfmr = ? ORDER BY rowid"),
                             {QStringLiteral("是")});
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

// If several accounts are marked, the lowest rowid wins. The text is composed by PartyKinds from
// type and number.
std::optional<Ref> account()
{
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT bianhao, leixing, kahao FROM gscc WHERE sfmr = ? ORDER BY rowid LIMIT 1"),
                             {QStringLiteral("是")});
    if (!q.next())
        return std::nullopt;
    return Ref{q.value(0).toString(), PartyKinds::accountText(q.value(1).toString(), q.value(2).toString())};
}

// Same choice as for the account; no marked supplier gives no value.
std::optional<Ref> supplier()
{
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, mingcheng FROM gy WHERE sfmr = ? ORDER BY rowid LIMIT 1"),
                             {QStringLiteral("是")});
    if (!q.next())
        return std::nullopt;
    return Ref{q.value(0).toString(), q.value(1).toString()};
}
}
