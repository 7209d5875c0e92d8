/*
 * Reads stored sales and changes their remark. The list and the single-sale read share one header
 * SELECT, so both return the same header columns. The list comes back as a Select still to be run,
 * while loading a sale takes a number and fetches its lines as well. The remark update stands
 * apart and touches one column of the header table.
 */
#include "SalesQueries.h"

#include "core/AppError.h"
#include "core/FieldSizes.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

namespace SalesQueries {
namespace {

// The names come from sub-selects, not joins: the list's COUNT and footer sums then read the
// headers alone (SQLite keeps an unused LEFT JOIN inside an aggregate).
const QString HeaderSelect = QStringLiteral(
    "SELECT z.fdbianhao, z.liushuihao, z.zddanjuhao, z.riqi, z.khbianhao, z.ckbianhao, z.jbywybianhao, "
    "z.zjine, z.zhekou, z.yfjine, z.sfjine, z.qkjine, z.zshuliang, z.qita, z.beizhu, z.gscc, z.chae, "
    "z.zdyouhui, (SELECT kh.mingcheng FROM khinfo kh WHERE kh.bianhao = z.khbianhao) AS czkh, "
    "(SELECT ck.mingcheng FROM ck WHERE ck.bianhao = z.ckbianhao) AS czck, "
    "(SELECT y.mingcheng FROM yewuyuan y WHERE y.bianhao = z.jbywybianhao) AS czywy, z.sfpf, z.jifen, "
    "z.djzhuangtai, z.sfshangchuan "
    "FROM yewuzhu z");
}

Select listSales(const ListFilter& filter) { return DocumentQuery::filtered(HeaderSelect, filter); }

Sale loadSale(const QString& number)
{
    // The LEFT JOIN keeps a line whose product is no longer in sp: its product fields are then
    // null, but the line's own price and quantity still show. Ordering by rowid gives the lines
    // the same order on each read.
    return DocumentQuery::loadDocument(HeaderSelect,
        QStringLiteral(
            "SELECT c.liushuihao, c.spbianhao, c.ckbianhao, c.danjia, c.xjjine, c.avgprice, c.ywybianhao, "
            "c.khbianhao, c.sfpf, p.mingcheng AS spmingcheng, p.guige AS spguige, p.xinghao AS spxinghao, "
            "p.yanse AS spyanse, p.tiaoxingma AS sptiaoma, p.danwei AS spdanwei, p.zbianhao AS zbianhao, c.ch1, "
            "c.xh, c.shuliang, c.zhekou, c.xsrq, c.zdyms "
            "FROM yewuc c LEFT JOIN sp p ON p.bianhao = c.spbianhao WHERE c.liushuihao = ? ORDER BY c.rowid"),
        number);
}

void updateSaleRemark(const QString& number, const QString& text)
{
    // SQLite does not enforce a declared text length, so the limit is checked here, before the
    // UPDATE can store anything.
    FieldSizes::check(QStringLiteral("yewuzhu"), QStringLiteral("beizhu"), text);
    const int n = Sql::exec(dm().db(), QStringLiteral("UPDATE yewuzhu SET beizhu = ? WHERE liushuihao = ?"),
                            {text, number});
    // SQLite counts the rows matched, not the values that differ, so saving the same remark twice
    // still gives a non-zero count; 0 means no header has this number.
    if (n == 0)
        throw AppError(QStringLiteral("单据%1不存在").arg(number));
}
}
