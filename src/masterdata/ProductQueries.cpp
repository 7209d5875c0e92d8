#include "ProductQueries.h"

#include "Category.h"

namespace ProductQueries {

ProductSet all() { return {QStringLiteral("SELECT * FROM sp"), {}}; }

ProductSet inCategory(const QString& categoryKey)
{
    if (categoryKey.isEmpty())
        return all();
    const Category::Filter f = Category::keyFilter(QStringLiteral("spfl"), categoryKey);
    return {QStringLiteral("SELECT * FROM sp WHERE ") + f.sql, f.binds};
}

ProductSet withoutStockRows()
{
    // NOT EXISTS: a stock row without a product code (NULL) must not empty the list, as NOT IN would.
    return {QStringLiteral("SELECT * FROM sp WHERE NOT EXISTS (SELECT 1 FROM kc WHERE kc.spbianhao = sp.bianhao)"), {}};
}

}
