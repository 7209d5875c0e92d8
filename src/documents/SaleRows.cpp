/*
 * Writes a sale's header and its lines as separate inserts through DocumentPosting. The header
 * brings its own row, while a line's columns are mapped here.
 */
#include "SaleRows.h"

#include "core/DateUtil.h"

namespace SaleRows {

void insertHeader(const SaleHeader& header)
{
    DocumentPosting::insert(QStringLiteral("yewuzhu"), header.row());
}

void insertLine(const Line& l)
{
    // The liushuihao stored here ties the line to its header, so callers must give both the same
    // number. Nothing here compares them.
    DocumentPosting::insert(QStringLiteral("yewuc"), {
        {QStringLiteral("liushuihao"), l.number},
        {QStringLiteral("spbianhao"), l.productCode},
        {QStringLiteral("ckbianhao"), l.warehouseCode},
        {QStringLiteral("danjia"), l.price.toDb()},
        {QStringLiteral("xjjine"), l.subtotal.toDb()},
        {QStringLiteral("avgprice"), l.avgPrice.toDb()},
        {QStringLiteral("ywybianhao"), l.salesperson},
        {QStringLiteral("khbianhao"), l.customerCode},
        {QStringLiteral("sfpf"), l.saleMode},
        {QStringLiteral("ch1"), l.serials},
        {QStringLiteral("xsrq"), DateUtil::toDb(l.date)},
        {QStringLiteral("shuliang"), l.quantity},
        {QStringLiteral("zhekou"), l.discount},
        {QStringLiteral("zdyms"), l.remark},
        {QStringLiteral("tcds"), l.commission},
    });
}
}
