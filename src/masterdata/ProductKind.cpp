#include "ProductKind.h"

#include "core/Sql.h"
#include "core/Tdm.h"

#include <QSqlQuery>

namespace ProductKind {

Kind of(const QString& sfkb, const QString& sfjkc)
{
    if (sfkb == QStringLiteral("是"))
        return Kind::Bundle;
    if (sfjkc == QStringLiteral("否"))
        return Kind::Service;
    return Kind::Stocked;
}

std::optional<Kind> read(const QString& productCode)
{
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT sfkb, sfjkc FROM sp WHERE bianhao = ?"), {productCode});
    if (!q.next())
        return std::nullopt;
    return of(q.value(0).toString(), q.value(1).toString());
}
}
