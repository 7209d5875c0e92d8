/*
 * Supplies the SQL for stored returns to the shared DocumentQuery code. The list and the single
 * view use the same header select, so a column added there reaches both.
 */
#include "ReturnQueries.h"

namespace ReturnQueries {
namespace {

// The left joins keep a return in the list when its customer, warehouse or salesperson record is
// gone; the name is then null.
const QString HeaderSelect = QStringLiteral(
    "SELECT z.fdbianhao, z.liushuihao, z.zddanjuhao, z.riqi, z.ckbianhao, z.khbianhao, z.jbywybianhao, "
    "z.zjine, z.zhekou, z.yfjine, z.sfjine, z.qkjine, z.beizhu, z.zshuliang, z.qita, z.gscc, z.chae, "
    "z.zdyouhui, kh.mingcheng AS czkh, ck.mingcheng AS czck, y.mingcheng AS czywy, z.jifen "
    "FROM th z LEFT JOIN khinfo kh ON kh.bianhao = z.khbianhao "
    "LEFT JOIN ck ON ck.bianhao = z.ckbianhao LEFT JOIN yewuyuan y ON y.bianhao = z.jbywybianhao");

// The only placeholder takes the return's number, and rowid gives the lines a fixed order.
const QString LinesSelect = QStringLiteral(
    "SELECT c.liushuihao, c.spbianhao, c.ckbianhao, c.danjia, c.xjjine, c.ywybianhao, c.khbianhao, "
    "c.avgprice, p.mingcheng AS spmingcheng, p.guige AS spguige, p.xinghao AS spxinghao, "
    "p.yanse AS spyanse, p.tiaoxingma AS sptiaoma, p.danwei AS spdanwei, p.zbianhao AS zbianhao, c.ch1, "
    "c.xh, c.shuliang, c.zhekou, c.thrq, c.zdyms "
    "FROM thc c LEFT JOIN sp p ON p.bianhao = c.spbianhao WHERE c.liushuihao = ? ORDER BY c.rowid");
}

SalesQueries::Select listReturns(const SalesQueries::ListFilter& filter)
{
    return DocumentQuery::filtered(HeaderSelect, filter);
}

SalesQueries::Document loadReturn(const QString& number)
{
    return DocumentQuery::loadDocument(HeaderSelect, LinesSelect, number);
}
}
