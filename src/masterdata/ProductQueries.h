#pragma once
#include <QString>
#include <QVariantList>

// The product sets of the product list and the picker: SELECTs over sp with bound values, for
// the windowed list model (key column bianhao).
struct ProductSet {
    QString sql;
    QVariantList binds;
    static QString keyColumn() { return QStringLiteral("bianhao"); }
};

namespace ProductQueries {
// Every product.
ProductSet all();
// The products of a category and of every category below it; the root (empty key) lists all.
ProductSet inCategory(const QString& categoryKey);
// "未期初建帐商品": products without any stock row.
ProductSet withoutStockRows();
}
