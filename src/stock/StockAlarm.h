#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

// The stock alarm: products whose total stock over all warehouses lies above their upper or
// below their lower limit (sp.shangxian, sp.xianxian). The totals live in the work table
// `warning` ("库存数量", "商品编号"), rebuilt from kc; a product without any stock row has no
// total and is never listed, whatever its limits. An empty limit never breaks.
namespace StockAlarm {

enum class Side { Both, UpperOnly, LowerOnly };   // "全部", "仅上限", "仅下限"

// Empties `warning` and fills it with one total per product that has stock rows, in one
// transaction. Returns the rows written.
int rebuild();

// The alarm rows over the current `warning`, with the fields 库存数量, 商品编号, bianhao, 商品名称,
// 商品型号, 商品颜色, 商品规格, 库存上限, 库存下限 and 供货商: the name of the supplier of the product's
// latest purchase line. Latest means the latest jhrq and, among lines of that date, the line
// written last. Key: 商品编号.
QString listSelect(Side side);

// Whether a row is drawn as above its upper limit (red); every other listed row is below (blue).
bool isAboveUpper(const QVariant& total, const QVariant& upperLimit);
}
