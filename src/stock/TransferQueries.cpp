/*
 * Reads stored transfers in three shapes: a filtered list of headers, one document with its lines,
 * and the data for its printout. All three build on the same header select, and the view and the
 * printout also share the line select, so a column added to either reaches each of its users.
 */
#include "TransferQueries.h"

#include "core/FieldCaptions.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>

namespace TransferQueries {
namespace {

// Ends without a condition so that callers can append theirs; they rely on the alias z. The names
// come from sub-selects, which yield NULL for an unknown code and keep the header row.
const QString HeaderSelect = QStringLiteral(
    "SELECT z.liushuihao, z.zddanjuhao, z.riqi, z.jbywybianhao, z.zshuliang, z.beizhu, z.ckbianhao0, "
    "z.ckbianhao1, (SELECT mingcheng FROM ck WHERE ck.bianhao = z.ckbianhao0) AS czck0, "
    "(SELECT mingcheng FROM ck WHERE ck.bianhao = z.ckbianhao1) AS czck1, "
    "(SELECT mingcheng FROM yewuyuan y WHERE y.bianhao = z.jbywybianhao) AS czywy "
    "FROM diaoboz z");

// Carries its own condition with one bind, the transfer number. The left join keeps lines whose
// product is gone, and the order by rowid matches the one the delete in TransferPosting reads the
// lines in.
const QString LinesSelect = QStringLiteral(
    "SELECT c.liushuihao, c.spbianhao, c.ckbianhao0, c.ckbianhao1, c.shuliang, c.ywybianhao, c.ch1, "
    "p.mingcheng AS spmingcheng, p.guige AS spguige, p.xinghao AS spxinghao, p.yanse AS spyanse, "
    "p.jinjia AS spjinjia, p.lsjia AS splsjia, p.pfjia AS sppfjia, p.tiaoxingma AS sptiaoma "
    "FROM diaoboc c LEFT JOIN sp p ON p.bianhao = c.spbianhao WHERE c.liushuihao = ? ORDER BY c.rowid");

} // namespace

Select listTransfers(const DateUtil::Range& period, bool allDates)
{
    DocumentQuery::ListFilter filter;
    filter.period = period;
    filter.allDates = allDates;
    return DocumentQuery::filtered(HeaderSelect, filter);
}

StoredTransfer loadTransfer(const QString& number)
{
    return DocumentQuery::loadDocument(HeaderSelect, LinesSelect, number);
}

ReportPayload transferNote(const QString& number)
{
    ReportPayload p;
    p.datasets << queryDataset(ReportNames::Header, HeaderSelect + QStringLiteral(" WHERE z.liushuihao = ?"), {number})
               << queryDataset(ReportNames::Lines, LinesSelect, {number});
    using FieldCaptions::caption;
    // The variable names are fixed keys for the template; only their values follow the caption
    // settings.
    p.variables.insert(QStringLiteral("商品名称"), caption(QStringLiteral("sp"), QStringLiteral("mingcheng"), QStringLiteral("商品名称")));
    p.variables.insert(QStringLiteral("条形码"), caption(QStringLiteral("sp"), QStringLiteral("tiaoxingma"), QStringLiteral("条形码")));
    p.variables.insert(QStringLiteral("型号"), caption(QStringLiteral("sp"), QStringLiteral("xinghao"), QStringLiteral("商品型号")));
    p.variables.insert(QStringLiteral("规格"), caption(QStringLiteral("sp"), QStringLiteral("guige"), QStringLiteral("商品规格")));
    return p;
}
}
