/*
 * Sorts products into kinds from two flags in sp and tells serial-kept products by looking for a
 * row in spch.
 */
#include "ProductKind.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"

namespace ProductKind {

Kind of(const QString& sfkb, const QString& sfjkc)
{
    // Tested first, so sfkb "是" with sfjkc "否" gives Bundle; flags that are empty or NULL fall
    // through to Stocked.
    if (sfkb == QStringLiteral("是"))
        return Kind::Bundle;
    if (sfjkc == QStringLiteral("否"))
        return Kind::Service;
    return Kind::Stocked;
}

std::optional<Kind> read(const QString& productCode)
{
    const QVariantList row = Sql::firstRow(dm().db(), QStringLiteral("SELECT sfkb, sfjkc FROM sp WHERE bianhao = ?"), {productCode});
    if (row.isEmpty())
        return std::nullopt;
    return of(row.at(0).toString(), row.at(1).toString());
}

bool serialised(const QString& productCode)
{
    return Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM spch WHERE spbianhao = ? LIMIT 1"), {productCode});
}
}
