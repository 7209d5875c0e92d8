/*
 * Reads stored purchases through DocumentQuery, which receives fixed SELECT texts and a filter or
 * a document number. The list and the single view share one header SELECT, so a column changed
 * there changes in both.
 */
#include "PurchaseQueries.h"

namespace PurchaseQueries {
namespace {

// The joins are LEFT so that a purchase whose supplier, warehouse, salesperson or account row no
// longer exists still appears, with null names.
const QString HeaderSelect = QStringLiteral(
    "SELECT z.fdbianhao, z.liushuihao, z.zddanjuhao, z.riqi, z.khbianhao, z.ckbianhao, z.jbywybianhao, "
    "z.zshuliang, z.zjine, z.zhekou, z.yfjine, z.sfjine, z.qkjine, z.zdyouhui, z.chae, z.gscc, z.qita, "
    "z.beizhu, g.mingcheng AS czkh, ck.mingcheng AS czck, y.mingcheng AS czywy, "
    "a.leixing AS czzh1, a.kahao AS czzh2 "
    "FROM jh z LEFT JOIN gy g ON g.bianhao = z.khbianhao LEFT JOIN ck ON ck.bianhao = z.ckbianhao "
    "LEFT JOIN yewuyuan y ON y.bianhao = z.jbywybianhao LEFT JOIN gscc a ON a.bianhao = z.gscc");

// The single placeholder takes the document number; ordering by rowid keeps the rows in entry
// order.
const QString LinesSelect = QStringLiteral(
    "SELECT c.liushuihao, c.spbianhao, c.ckbianhao, c.jinjia, c.zhekou, c.shuliang, c.xjjine, c.ywybianhao, "
    "c.khbianhao, c.jhrq, c.ch1, c.xh, p.mingcheng AS spmingcheng, p.guige AS spguige, p.yanse AS spyanse, "
    "p.xinghao AS spxinghao, p.tiaoxingma AS sptiaoma, p.danwei AS spdanwei, p.zbianhao AS zbianhao "
    "FROM jhc c LEFT JOIN sp p ON p.bianhao = c.spbianhao WHERE c.liushuihao = ? ORDER BY c.rowid");
}

Select listPurchases(const ListFilter& filter) { return DocumentQuery::filtered(HeaderSelect, filter); }

Purchase loadPurchase(const QString& number) { return DocumentQuery::loadDocument(HeaderSelect, LinesSelect, number); }
}
