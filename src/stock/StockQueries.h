#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

// The stock view's rows and its helpers, GUI-free. The view keeps two layers apart: the query
// (which stock rows are read: all, a category and/or a warehouse, the product of a serial) and
// the filter over them (a product search or a grouping value). Both end as bound SQL
// conditions on the stock rows' product: a sub-select on sp, never a list of codes.
namespace StockQueries {

struct Select {
    QString sql;
    QVariantList binds;
    static QString keyColumn() { return QStringLiteral("kcid"); }   // rowid of kc
};

// The query layer ("查看", "全部", the serial edit).
struct Query {
    enum class Kind { All, CategoryAndWarehouse, ProductOfSerial };
    Kind kind = Kind::All;
    QString categoryKey;     // empty: the root, no condition
    QString warehouseCode;   // empty: "全部", no condition
    QString serial;          // ProductOfSerial: the typed serial

    static Query all() { return {}; }
    static Query byCategory(const QString& categoryKey, const QString& warehouseCode)
    {
        return {Kind::CategoryAndWarehouse, categoryKey, warehouseCode, {}};
    }
    static Query bySerial(const QString& serial) { return {Kind::ProductOfSerial, {}, {}, serial}; }
};

// The filter layer ("检索", a grouping node); None shows every row the query read.
struct Filter {
    enum class Kind { None, Search, Grouping };
    Kind kind = Kind::None;
    QString column;   // a column of searchFields() or groupingFields()
    QString text;

    static Filter none() { return {}; }
};

// One attribute of the product: its sp column, its caption key in section sp and the caption's default.
struct Attribute {
    QString column;
    QString builtInCaption;
};
// "检索" offers these, in this order.
const QList<Attribute>& searchFields();
// The grouping tree's top nodes, in this order.
const QList<Attribute>& groupingFields();

// The stock rows of the query narrowed by the filter: every column the view, its export and
// its printout use. Without the right to see amounts (withAmounts false), kcjine is NULL in
// every row. A column that is not in the fixed lists throws AppError.
Select stockRows(const Query& query, const Filter& filter, bool withAmounts);

// The search as the view applies it: the filter, or none when no product matches (the view then
// shows every row its query read). An empty text matches the products whose column is not empty.
Filter searchFilter(const QString& column, const QString& text);
// A grouping child node: the products whose column holds exactly that value.
Filter groupingFilter(const QString& column, const QString& value);

// The non-empty values of a grouping column, in the order the engine gives them.
QStringList groupingValues(const QString& column);

// Warehouses that hold at least one stock row: code and name, by code.
struct Warehouse {
    QString code;
    QString name;
};
QList<Warehouse> warehousesWithStock();

// The product a serial belongs to (regardless of case); empty when the serial is unknown.
QString productOfSerial(const QString& serial);

// The units in stock behind one stock row (the unit-serial list); key chid (rowid of spch).
Select serialsInStock(const QString& productCode, const QString& warehouseCode);

// The stock detail dialog: whether the product has a row without a warehouse in floor, and
// the rows with one (warehouse name, product name, guige, sl); key id.
bool hasDetailHead(const QString& productCode);
Select detailRows(const QString& productCode);

// Whether the current user may see stock amounts (right "kcjine"); checked without a message.
bool mayShowAmounts();
}
