#pragma once
#include "core/Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Bundles: a product (sp.sfkb "是") made of other products, its components (table dbsp, one row
// per component as added). The definition takes the components of the bundles made at the start
// out of one warehouse and sets the bundle's cost; a split takes bundles apart into their
// components, an assembly makes more of them. Every action is one transaction through the stock
// ledger: all or nothing, throwing AppError / DbError with the reason. No serial, no document, no
// money moves, so a component is never a bundle nor goods kept by serial (componentRefusal).
// A product a definition names, as bundle or component, is in use: the product delete refuses it.
namespace BundleService {

// Why no unit (serial) may be recorded for the product, empty when it may. The stock of a bundle
// and of its components moves by quantities alone (split, assembly, the bundle's delete), so a
// product marked as a bundle (sfkb "是", defined or not yet) or named by a definition as the
// bundle (dbsp.sp) or as a component (dbsp.spbianhao) takes no serials, led by its name (its
// code when it has none): "<name>：捆绑商品不能录入串号" or "<name>：捆绑明细不能录入串号". The other
// side of componentRefusal() and of the definition's refusal of a bundle that holds a unit row.
// Every door that writes a unit row or moves a unit (purchase, a supplier return's delete,
// customer return, transfer, lend) asks it inside its transaction, before anything is written.
// Read as stored now.
QString serialRefusal(const QString& product);
// Throws the first serialRefusal() of the products' units (each product asked once) as an
// AppError: asked by the doors that move units already recorded (customer return, transfer, lend).
void refuseUnitsOf(const QStringList& products);
// The products of the lines that carry units (a line with productCode and units).
template <class Line>
QStringList productsWithUnits(const QList<Line>& lines)
{
    QStringList products;
    for (const Line& l : lines)
        if (!l.units.isEmpty())
            products << l.productCode;
    return products;
}

// Why the product may not be a component, empty when it may: the stock of a component moves by a
// quantity alone, so goods kept by serial ("串号商品不能作为捆绑明细") are refused, and so is a
// bundle ("不能选择是捆绑商品的类型"); service goods and plain goods are taken. A product that is
// gone: "此商品已经被删除，请重新选择". Read as stored now.
QString componentRefusal(const QString& product);

// A component as the component dialog adds it: the product, the units in one bundle and the
// purchase price and cost the product had at that moment.
struct NewComponent {
    QString product;   // spbianhao
    double units = 0;  // spshuliang
    Money price;       // danjia: sp.jinjia when added
    Money cost;        // avgprice: sp.avgPrice when added
};
// The component of `product` with `units` per bundle, priced as the product stands now.
// Throws AppError with componentRefusal() for a product that may not be a component.
NewComponent componentOf(const QString& product, double units);

// A stored component row.
struct Component {
    qint64 id = 0;           // dbsp.bianhao
    QString product;         // spbianhao
    QString name;            // sp.mingcheng of the component
    double units = 0;        // spshuliang
    Money cost;              // avgprice
    QString warehouse;       // kbchangku
    double made = 0;         // chushi
    QString refusal;         // componentRefusal() of the product as read with the row
};
// The bundle's component rows in the order they were written, read in one statement.
QList<Component> components(const QString& bundle);

// Whether the product is a bundle (sfkb "是"); false for a product that does not exist.
bool isBundle(const QString& product);

// Definition: writes one dbsp row per component (danjia, zhekou 1, avgprice, kbchangku =
// warehouse, chushi = count), lowers each component's stock in the warehouse by count x units
// (a missing row created negative) and sets the bundle's avgPrice to the sum of cost x units.
// With a count of 0 nothing moves. Components with a count above 0 need a warehouse. Count and
// units are kept to the stock's places; units the places round to 0 are refused (the quantity
// rule of count()), nothing written. A bundle that holds a unit row is refused
// ("<name>已有串号库存，不能作为捆绑商品"), and each component is read again inside the
// transaction and refused by componentRefusal(), led by its name ("<name>：..."): it may have
// been deleted or got units since it was added (a component with a unit row:
// "<name>：串号商品不能作为捆绑明细"). Nothing is written on a refusal.
void define(const QString& bundle, const QList<NewComponent>& components, double count, const QString& warehouse);

// The view's "确定": the bundle's avgPrice set again from its stored rows; returns it.
Money recomputeCost(const QString& bundle);

// The retail price typed into the price dialog: a typed amount not below 0, else AppError
// "“x”不是有效的数值".
Money retailAmount(const QString& text);
void setRetailPrice(const QString& bundle, Money amount);

// The count typed into the component dialog, the split and the assembly, by the shared quantity
// rule (PlainQuantity::aboveZero): a typed number above 0 once rounded to the stock's places,
// given back rounded ("“x”不是有效的数值", "数量必须大于0", "数量至少为0.0001").
double count(const QString& text);

// Split and assembly: what refuses the action before anything is asked (missing bundle or
// warehouse, a product that is no bundle, a bundle that holds a unit row (a file from before the
// rule), a component that may no longer be one, named: "<name>：<componentRefusal>"); empty when
// none.
QString splitRefusal(const QString& bundle, const QString& warehouse);
QString assemblyRefusal(const QString& bundle, const QString& warehouse);

// The bundle's stock in the warehouse as the question names it (empty text without a row) when
// it is below n; nothing when there are enough.
std::optional<QString> splitShortfall(const QString& bundle, double n, const QString& warehouse);
QString splitQuestion(const QString& shortfall);   // "仓库中只有K件商品供拆分. 是否继续操作"
// The components short for n bundles, in component order: "<name>无库存" without a stock row,
// "<name>库存数量为<K>数量不足" with less than n x units.
QStringList assemblyShortages(const QString& bundle, double n, const QString& warehouse);
QString assemblyQuestion(const QStringList& shortages);   // each line after CR LF, "是否继续添加"

// n bundles taken apart in the warehouse: the bundle's stock -n, each component's +n x units,
// each row's chushi -n. Components move in this warehouse whatever kbchangku holds. n follows the
// quantity rule of count() (rounded to the stock's places). The refusals above are checked again
// inside the transaction, the components read once; a refusal throws AppError and moves nothing.
// A shortage is the caller's question, never a refusal.
void split(const QString& bundle, double n, const QString& warehouse);
// n bundles made: the opposite moves, chushi +n.
void assemble(const QString& bundle, double n, const QString& warehouse);
}
