#include "ReturnReversal.h"

#include "ReturnPosting.h"
#include "SaleDraft.h"
#include "core/AppError.h"
#include "core/Money.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "finance/DocumentMoney.h"
#include "masterdata/PointsLedger.h"
#include "stock/StockLedger.h"

#include <QSqlQuery>

namespace ReturnReversal {

void deleteReturn(const QString& number)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);

    QSqlQuery hq = Sql::query(db,
        QStringLiteral("SELECT ") + DocumentMoney::SettledColumns + QStringLiteral(" FROM th WHERE liushuihao = ?"),
        {number});
    if (!hq.next())
        throw AppError(QStringLiteral("单据%1不存在").arg(number));
    const DocumentMoney::Settled settled = DocumentMoney::settledFrom(hq, number);
    hq.finish();

    // The posting took qkjine off the arrears (a negative one raised them) and paid out
    // sfjine + qita; the points come back as the return's own rows booked them.
    DocumentMoney::reverse(ReturnPosting::settlement(), settled);
    PointsLedger::removeDocument(number);

    struct Line {
        QString product, warehouse, serials;
        double quantity;
    };
    QList<Line> lines;
    QSqlQuery lq = Sql::query(db,
        QStringLiteral("SELECT spbianhao, ckbianhao, shuliang, ch1 FROM thc WHERE liushuihao = ? ORDER BY rowid"),
        {number});
    while (lq.next())
        lines.append({lq.value(0).toString(), lq.value(1).toString(), lq.value(3).toString(), lq.value(2).toDouble()});
    lq.finish();

    // A unit taken back must still be in stock where the return put it; one sold or moved
    // since would otherwise leave the stock twice.
    QList<qint64> units;
    for (const Line& l : lines) {
        StockLedger::move(l.product, l.warehouse, -l.quantity);
        for (const QString& serial : splitSerials(l.serials)) {
            const auto unit = StockLedger::unitOf(serial);
            if (!unit || !unit->inStock || unit->warehouseCode.compare(l.warehouse, Qt::CaseInsensitive) != 0
                || units.contains(unit->rowId))
                throw AppError(QStringLiteral("串号%1的商品已经不是此单据退回的状态，不能删除").arg(serial));
            units.append(unit->rowId);
        }
    }
    StockLedger::setInStock(units, false);

    Sql::exec(db, QStringLiteral("DELETE FROM th WHERE liushuihao = ?"), {number});
    Sql::exec(db, QStringLiteral("DELETE FROM thc WHERE liushuihao = ?"), {number});
    t.commit();
}
}
