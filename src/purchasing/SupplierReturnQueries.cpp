/*
 * Reads stored returns back, for the list, the view and the printed note, from two shared SELECT
 * texts. The list narrows the header text by its filter, while the view and the note bind one
 * document number to both texts, so they show the same columns.
 */
#include "SupplierReturnQueries.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>

namespace SupplierReturnQueries {
namespace {

// Ends without a WHERE, so a condition can be added behind it. The LEFT JOINs keep a return whose
// supplier, warehouse or salesperson row is gone; its name is then NULL.
const QString HeaderSelect = QStringLiteral(
    "SELECT z.fdbianhao, z.liushuihao, z.zddanjuhao, z.riqi, z.khbianhao, z.ckbianhao, z.jbywybianhao, "
    "z.zjine, z.zhekou, z.yfjine, z.sfjine, z.qkjine, z.zshuliang, z.qita, z.beizhu, z.gscc, z.chae, "
    "z.zdyouhui, g.mingcheng AS czkh, ck.mingcheng AS czck, y.mingcheng AS czywy "
    "FROM gsth z LEFT JOIN gy g ON g.bianhao = z.khbianhao "
    "LEFT JOIN ck ON ck.bianhao = z.ckbianhao LEFT JOIN yewuyuan y ON y.bianhao = z.jbywybianhao");

const QString LinesSelect = QStringLiteral(
    "SELECT c.liushuihao, c.spbianhao, c.ckbianhao, c.danjia, c.zhekou, c.shuliang, c.xjjine, c.avgprice, "
    "c.ywybianhao, c.khbianhao, c.ch1, c.rq, p.mingcheng AS spmingcheng, p.guige AS spguige, "
    "p.xinghao AS spxinghao, p.yanse AS spyanse, p.tiaoxingma AS sptiaoma, p.danwei AS spdanwei, "
    "p.zbianhao AS zbianhao "
    "FROM gsthc c LEFT JOIN sp p ON p.bianhao = c.spbianhao WHERE c.liushuihao = ? ORDER BY c.rowid");

}

Select listReturns(const ListFilter& filter) { return DocumentQuery::filtered(HeaderSelect, filter); }

StoredReturn loadReturn(const QString& number) { return DocumentQuery::loadDocument(HeaderSelect, LinesSelect, number); }

ReportPayload returnNote(const QString& number)
{
    ReportPayload p;
    p.datasets << queryDataset(ReportNames::Header, HeaderSelect + QStringLiteral(" WHERE z.liushuihao = ?"), {number})
               << queryDataset(ReportNames::Lines, LinesSelect, {number});
    const ReportDataset& head = p.datasets.first();
    Money paid, due;
    // A number that is not stored gives no header row; both amounts then keep their default value
    // and the payload is still built.
    if (!head.rows.isEmpty()) {
        paid = Money::fromVariant(head.rows.first().value(head.fieldIndex(QStringLiteral("sfjine"))));
        due = Money::fromVariant(head.rows.first().value(head.fieldIndex(QStringLiteral("yfjine"))));
    }
    p.variables = documentReportVariables(paid, due);
    return p;
}
}
