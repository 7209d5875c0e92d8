/*
 * Reads the loan tables for lists, for handing lend rows over to a new document and for printed
 * notes. outstandingLines and summary merely return SQL with its binds, while handedOver runs its
 * query and yields the rows that LoanDraft::handOver turns into lines. The lend and give-back
 * notes share one SELECT over khjiehuo; the conversion note reads the sale tables instead, where
 * postConversion puts prices and serials. Only purgeZeroBalances writes.
 */
#include "LoanQueries.h"

#include "SerialList.h"
#include "core/FieldCaptions.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>

namespace LoanQueries {
namespace {
// These fragments expect the loan table under the alias k and end in a comma, so another column
// must follow. As scalar subqueries they give NULL for a product that is gone and still keep the
// loan row.
const QString ProductNames = QStringLiteral(
    "(SELECT mingcheng FROM sp WHERE sp.bianhao = k.spbianhao) AS spmc, "
    "(SELECT danwei FROM sp WHERE sp.bianhao = k.spbianhao) AS spdanwei, "
    "(SELECT xinghao FROM sp WHERE sp.bianhao = k.spbianhao) AS spxinghao, "
    "(SELECT guige FROM sp WHERE sp.bianhao = k.spbianhao) AS spguige, ");
const QString CustomerName = QStringLiteral("(SELECT mingcheng FROM khinfo WHERE khinfo.bianhao = k.khbianhao) AS khmc, ");
}

DocumentQuery::Select outstandingLines()
{
    // The filter keeps rows below zero, where more came back than was lent, and drops zero and
    // NULL. Both ways of storing ch1 end up alike: LF is removed and CR becomes a blank, so
    // "A\r\nB\r\n" and "A\rB" both show as "A B".
    return {QStringLiteral("SELECT k.id, k.bianhao, ") + CustomerName + ProductNames
                + QStringLiteral("(SELECT mingcheng FROM ck WHERE ck.bianhao = k.ckbianhao) AS ckmc, k.sysl, k.riqi, "
                                 "k.zbianhao, k.bz, trim(replace(replace(k.ch1, char(10), ''), char(13), ' ')) AS ch1, "
                                 "k.khbianhao, k.spbianhao, k.ckbianhao "
                                 "FROM khjiehuo k WHERE k.jh = 'j' AND k.sysl <> 0 ORDER BY k.bianhao, k.id"),
            {}};
}

DocumentQuery::Select summary()
{
    // Unfiltered, so balances at or below zero are listed too, until purgeZeroBalances() deletes
    // the zero ones.
    return {QStringLiteral("SELECT k.id, ") + CustomerName + ProductNames
                + QStringLiteral("k.shuliang, k.khbianhao, k.spbianhao FROM jiehuo k ORDER BY k.id"),
            {}};
}

QList<LoanLedger::Outstanding> handedOver(const HandOver& h)
{
    // The text ends in AND, so each branch below must add a condition. The column order matches
    // the fields of Outstanding, which is filled by position.
    QString sql = QStringLiteral("SELECT id, khbianhao, ckbianhao, spbianhao, bianhao, COALESCE(sysl, 0), ch1 "
                                 "FROM khjiehuo WHERE jh = 'j' AND ");
    QVariantList binds;
    // A row id takes precedence over the document number. By id the row comes back even when
    // nothing is out, and handOver() then skips it; by number such rows are already left out here.
    if (h.lendLineId > 0) {
        sql += QStringLiteral("id = ?");
        binds << h.lendLineId;
    } else {
        sql += QStringLiteral("sysl <> 0 AND bianhao = ? ORDER BY id");
        binds << h.lendNumber;
    }
    QList<LoanLedger::Outstanding> rows;
    QSqlQuery q = Sql::query(dm().db(), sql, binds);
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toDouble(), SerialList::split(q.value(6).toString())});
    return rows;
}

namespace {
// The loan rows of one document with the names the templates print.
const QString LoanRowsSelect = QStringLiteral(
    "SELECT k.id, k.khbianhao, k.ckbianhao, k.spbianhao, k.riqi, k.bianhao, k.zbianhao, k.shuliang, k.ywybianhao, "
    "k.bz, k.jh, k.wc, k.sysl, k.ch1, p.mingcheng AS spmc, p.danwei AS spdanwei, p.guige AS spguige, "
    "p.xinghao AS spxinghao, p.zbianhao AS spzbianhao, p.tiaoxingma AS sptiaoma, "
    "(SELECT mingcheng FROM khinfo WHERE khinfo.bianhao = k.khbianhao) AS czkhmc, "
    "(SELECT mingcheng FROM ck WHERE ck.bianhao = k.ckbianhao) AS czckmc, "
    "(SELECT mingcheng FROM yewuyuan WHERE yewuyuan.bianhao = k.ywybianhao) AS czywymc "
    "FROM khjiehuo k LEFT JOIN sp p ON p.bianhao = k.spbianhao WHERE k.bianhao = ? ORDER BY k.id");

// The keys are the names under which a template finds the captions, and they need not equal the
// text passed along: 型号 goes with 商品型号.
void addCaptions(ReportPayload& p)
{
    using FieldCaptions::caption;
    const QString sp = QStringLiteral("sp");
    p.variables.insert(QStringLiteral("商品名称"), caption(sp, QStringLiteral("mingcheng"), QStringLiteral("商品名称")));
    p.variables.insert(QStringLiteral("条形码"), caption(sp, QStringLiteral("tiaoxingma"), QStringLiteral("条形码")));
    p.variables.insert(QStringLiteral("型号"), caption(sp, QStringLiteral("xinghao"), QStringLiteral("商品型号")));
    p.variables.insert(QStringLiteral("规格"), caption(sp, QStringLiteral("guige"), QStringLiteral("商品规格")));
    p.variables.insert(QStringLiteral("自编号"), caption(sp, QStringLiteral("zbianhao"), QStringLiteral("自编号")));
}
}

ReportPayload lendNote(const QString& number)
{
    ReportPayload p;
    // The SELECT filters by document number alone, not by jh, and its LEFT JOIN keeps lines whose
    // product is gone.
    p.datasets << queryDataset(ReportNames::ListRows, LoanRowsSelect, {number});
    addCaptions(p);
    return p;
}

ReportPayload giveBackNote(const QString& number)
{
    ReportPayload p;
    // Same rows as the lend note under another dataset name. shuliang arrives as stored, which is
    // negative for a give-back.
    p.datasets << queryDataset(ReportNames::Lines, LoanRowsSelect, {number});
    addCaptions(p);
    return p;
}

ReportPayload conversionNote(const QString& number)
{
    ReportPayload p;
    // The khjiehuo rows of a conversion carry neither price nor serials, so header and lines come
    // from yewuzhu and yewuc under the same number.
    p.datasets << queryDataset(ReportNames::Header,
                               QStringLiteral(
                                   "SELECT z.*, (SELECT mingcheng FROM ck WHERE ck.bianhao = z.ckbianhao) AS czckmc, "
                                   "(SELECT mingcheng FROM yewuyuan WHERE yewuyuan.bianhao = z.jbywybianhao) AS czywymc, "
                                   "(SELECT mingcheng FROM khinfo WHERE khinfo.bianhao = z.khbianhao) AS czkhmc "
                                   "FROM yewuzhu z WHERE z.liushuihao = ?"),
                               {number})
               << queryDataset(ReportNames::Lines,
                               QStringLiteral(
                                   "SELECT c.*, p.mingcheng AS spmingcheng, p.guige AS spguige, p.xinghao AS spxinghao, "
                                   "p.yanse AS spyanse, p.danwei AS spdanwei, p.tiaoxingma AS sptiaoma, "
                                   "p.zbianhao AS zbianhao FROM yewuc c LEFT JOIN sp p ON p.bianhao = c.spbianhao "
                                   "WHERE c.liushuihao = ? ORDER BY c.rowid"),
                               {number});
    addCaptions(p);
    // The amount in words is taken from the stored header total, not added up from the lines, so
    // it agrees with the header dataset.
    const Money total = Money::fromVariant(
        Sql::scalar(dm().db(), QStringLiteral("SELECT zjine FROM yewuzhu WHERE liushuihao = ?"), {number}));
    p.variables.insert(QStringLiteral("兑付金额大写"), AmountToChineseCapital(total));
    return p;
}

int purgeZeroBalances()
{
    // Dropping a zero row loses nothing: onLoan() reads a missing row as 0 and addOnLoan() inserts
    // one when next needed. The exact comparison relies on the rounding done there; NULL
    // quantities stay. Returns the number of rows deleted.
    return Sql::exec(dm().db(), QStringLiteral("DELETE FROM jiehuo WHERE shuliang = 0"));
}
}
