#pragma once
#include "Facts.h"

#include <QList>

// The business report: per product, for a period and all warehouses or one, the quantity and
// amount purchased, returned to suppliers, sold and returned by customers, beside the current
// stock. Sales and customer returns stay in columns of their own, both positive.
namespace BusinessReport {

// The combo's value of "全部".
inline const QString AllWarehouses = QStringLiteral("quanbu");

struct Choice {
    QString text;
    QString value;
};
// "全部" (value "quanbu"), then every warehouse that holds a stock row, by code (its name, or
// empty when the warehouse was deleted).
QList<Choice> warehouseChoices();

// Refills this connection's own temp_baobiao (a TEMP table: the query writes nothing to the
// shop's file) in one transaction (emptied, then a row per product from the sources
// grouped per product: purchases, returns to suppliers, sales, customer returns in the period,
// and the stock now), each narrowed to the warehouse unless it is AllWarehouses; a source
// without lines of the product leaves its columns empty. A failure throws and leaves the table
// as it was. Every source reads one state of the file; another desk's write waits only while the
// readers begin (the file's write lock is held for that alone). Gives the result: cpbh, czspmc (the product's name), "进货", "进货金额",
// "公司退货", "退货金额", "销售", "销售金额", "客户退货", "客户退货金额", "库存"; key cpbh.
Statistics::Select build(const Statistics::Period& period, const QString& warehouse);

// The statements build() reads the lines by on a file it can read beside (not inside a caller's
// transaction): a list per reader, in the plan's order (the stock; the purchases and supplier
// returns; the sales, in two halves of a period read by date, the customer returns after the
// second), the first list read on the calling thread and each other on a reader of its own beside
// it; one list of the five sources on a machine of one core. Each statement gives the product, the
// quantity and (but the stock's) the amount of each line. The benchmark runs them bare, as build()
// reads them.
QList<QList<Statistics::Select>> readerStatements(const Statistics::Period& period, const QString& warehouse);

// The work table, a row per product: temp_baobiao.
QString workTable();

// Copies the rows of the last build to the file's temp_baobiao in one transaction, so that the
// print, which reads them by a connection of its own through the same statement, finds them.
void shareForPrint();

// The result of the rows the table holds now (what build gives after its fill).
Statistics::Select result();

// The printout's variables: "开始日期" "从： " + from, "结束日期" "到： " + to, "公司名称"
// "仓库：" + the combo's text.
ReportVariables reportVariables(const Statistics::Period& period, const QString& warehouseText);
}
