#pragma once
#include "core/Money.h"

#include <QString>
#include <QVariantMap>

// A draft's goods line as a map under its stored column names, the form in which entry forms,
// line dialogs, the product picker and the print hand lines over. The columns every goods line
// has are read and written here: product, warehouse, price (under the kind's own price column),
// discount, quantity, subtotal and, where the line keeps it, the cost. Each line adds its own
// (serials, points ...).
namespace DraftLineMap {

template <class Line>
QVariantMap goodsColumns(const Line& l, const QString& priceColumn)
{
    QVariantMap m{
        {QStringLiteral("spbianhao"), l.productCode},
        {QStringLiteral("ckbianhao"), l.warehouseCode},
        {priceColumn, l.price.toDouble()},
        {QStringLiteral("zhekou"), l.discount},
        {QStringLiteral("shuliang"), l.quantity},
        {QStringLiteral("xjjine"), l.subtotal.toDouble()},
    };
    if constexpr (requires { l.avgPrice; })
        m.insert(QStringLiteral("avgprice"), l.avgPrice.toDouble());
    return m;
}

// The same columns read back; a map without a discount or quantity reads 1.
template <class Line>
void readGoodsColumns(const QVariantMap& m, const QString& priceColumn, Line& l)
{
    l.productCode = m.value(QStringLiteral("spbianhao")).toString();
    l.warehouseCode = m.value(QStringLiteral("ckbianhao")).toString();
    l.price = Money::fromVariant(m.value(priceColumn));
    l.discount = m.value(QStringLiteral("zhekou"), 1.0).toDouble();
    l.quantity = m.value(QStringLiteral("shuliang"), 1.0).toDouble();
    l.subtotal = Money::fromVariant(m.value(QStringLiteral("xjjine")));
    if constexpr (requires { l.avgPrice; })
        l.avgPrice = Money::fromVariant(m.value(QStringLiteral("avgprice")));
}
}
