#pragma once
#include "Facts.h"

// The sales and purchase summaries: the facts of a period copied into the side's work table
// (temp for sales, tempjh for purchases; a TEMP table of the connection's own, which hides the
// file's table of that name from it), then grouped by one key into amount, quantity and, for
// sales, gross profit. The work table keeps the facts of the last fill until the next one. A
// search writes nothing to the shop's file and takes no write lock of it.
namespace Summary {

// 汇总方式, in the order of the radio items.
enum class Key { Party, Warehouse, Product, Salesperson, Date };
// 图表选择, in the order of the radio items (purchases offer the first two).
enum class Measure { Amount, Quantity, Profit };

// Empties the side's work table and fills it with the lines of the period and, withReturns, the
// returns negated: under one savepoint, one INSERT … SELECT per half, the lines of one state of
// the file (outside a caller's transaction only read: another desk writes meanwhile). A failure
// throws and leaves the table as it was. Gives the rows written.
int fill(const Statistics::FactSource& source, const Statistics::Period& period, bool withReturns);

// The search of the sales summary: where the database keeps the day totals (SchemaTotals), the
// groups are read from them and the work table is left empty (copying the facts of a long period
// was most of the summary's time); otherwise fill. Either way group and topTen then give the same
// rows. Gives the totals' use.
bool prepare(const Statistics::FactSource& source, const Statistics::Period& period, bool withReturns);

// The key column in the work table and the caption of its shown field: 客户名称 / 供货商, 仓库,
// 商品名称, 业务员, 日期.
QString keyColumn(Key key);
QString keyCaption(const Statistics::FactSource& source, Key key);
// The field of a measure: "金额", "数量", "毛利".
QString measureField(Measure measure);

// The work table (or the day totals after prepare) grouped by key: the key column, the shown name under the key's caption (none for
// the date), "类型" for products, "数量", "金额" and for sales "毛利", each summed exactly; then
// the order clause (rankOrderFor). Key column of the rows: keyColumn(key).
Statistics::Select group(const Statistics::FactSource& source, Key key, const QString& order);
// "ORDER BY <measure> DESC" (the summary's rank order).
QString rankOrderFor(Measure measure);
// The chart's rows: the groups ranked by the measure, keeping every group tied at the tenth place
// (RANK() <= 10), best first.
Statistics::Select topTen(const Statistics::FactSource& source, Key key, Measure measure);
}
