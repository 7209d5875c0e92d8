/*
 * Records a stocktake and builds the query that lists past ones. The record turns an absolute
 * count into a signed difference against the book quantity, writes both quantities with the
 * product's cost to kcpd, and hands only the difference to the stock ledger. The steps depend on
 * their order: book quantity, row, row id, stock move, commit.
 */
#include "Stocktake.h"

#include "StockLedger.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Quantity.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <cmath>

namespace Stocktake {

qint64 record(const Count& c)
{
    if (c.productCode.isEmpty() || c.warehouseCode.isEmpty())
        throw AppError(QStringLiteral("没有选中库存记录"));
    // isfinite turns away NaN and both infinities, which no later step would catch; a count of 0
    // passes.
    if (!std::isfinite(c.counted) || !c.date.isValid())
        throw AppError(QStringLiteral("盘点数量或日期无效"));
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const double book = StockLedger::quantity(c.productCode, c.warehouseCode);
    const double diff = Quantity::stored(c.counted - book);
    const QVariant cost = Sql::scalar(db, QStringLiteral("SELECT COALESCE(avgPrice, 0) FROM sp WHERE bianhao = ?"),
                                      {c.productCode});
    Sql::exec(db,
              QStringLiteral("INSERT INTO kcpd (ckbianhao, spbianhao, sl1, sl2, slcha, jine, ywy, rq) "
                             "VALUES (?, ?, round(?, 4), round(?, 4), ?, round(?, 4), '', ?)"),
              {c.warehouseCode, c.productCode, book, c.counted, diff, cost.isValid() ? cost.toDouble() : 0.0,
               DateUtil::toDb(c.date)});
    // Read before the ledger call, because a later insert on this connection would replace
    // last_insert_rowid().
    const qint64 id = Sql::scalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    // The ledger takes a change, not a target: with 10 booked and 7.5 counted it gets -2.5.
    StockLedger::move(c.productCode, c.warehouseCode, diff);
    t.commit();
    return id;
}

QString failureText(const QString& reason) { return QStringLiteral("盘点保存失败：") + reason; }

QString detailSelect(const QDate& first, const QDate& last, QVariantList& binds)
{
    const DateUtil::Range r = DateUtil::dayRange(first, last);
    binds = {r.from, r.toExclusive};
    // The left joins keep a count whose warehouse or product row is gone, with empty names. A cost
    // of 3 and a difference of -2.5 give zjine -7.5.
    return QStringLiteral(
        "SELECT d.id, d.rq, ck.mingcheng AS ckmc, sp.mingcheng AS spmc, sp.guige AS spguige, "
        "sp.xinghao AS spxinghao, sp.yanse AS spyanse, d.sl1, d.sl2, d.slcha, d.jine, "
        "round(COALESCE(d.jine, 0) * COALESCE(d.slcha, 0), 4) AS zjine, d.ckbianhao, d.spbianhao, d.ywy "
        "FROM kcpd d LEFT JOIN ck ON ck.bianhao = d.ckbianhao LEFT JOIN sp ON sp.bianhao = d.spbianhao "
        "WHERE d.rq >= ? AND d.rq < ?");
}
}
