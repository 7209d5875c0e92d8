/*
 * Spreads a delivered quantity, or a negative one taken back, over the order lines of one product
 * by changing their sdsl. The matching lines are read first, then updated in one transaction.
 */
#include "OrderDelivery.h"

#include "core/ListQuery.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace Documents {

void deliverOrder(KindId orderKind, const QString& orderNumber, const QString& productCode, double quantity)
{
    if (orderKind != KindId::PurchaseOrder && orderKind != KindId::CustomerOrder)
        throw std::logic_error("deliverOrder: not an order kind");
    // Goods without an order number, or a zero quantity, leave every order untouched.
    if (orderNumber.trimmed().isEmpty() || quantity == 0)
        return;
    const QString lines = ListQuery::quoteIdent(of(orderKind).lineTable);
    const QSqlDatabase db = dm().db();
    struct Row {
        qint64 rowid;
        double ordered, delivered;
    };
    QList<Row> rows;
    QSqlQuery q = Sql::query(db,
        QStringLiteral("SELECT rowid, COALESCE(shuliang, 0), COALESCE(sdsl, 0) FROM %1 "
                       "WHERE liushuihao = ? AND spbianhao = ? ORDER BY rowid")
            .arg(lines),
        {orderNumber.trimmed(), productCode});
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble()});
    // The rows are already copied, so the SELECT is ended before the updates write to the same
    // table.
    q.finish();
    if (rows.isEmpty())
        return;

    Transaction t(db);
    // Delivering fills the lines front to back; taking back empties them back to front.
    const bool back = quantity < 0;
    if (back)
        std::reverse(rows.begin(), rows.end());
    double rest = quantity;
    for (int i = 0; i < rows.size() && rest != 0; ++i) {
        const Row& r = rows.at(i);
        // The last line visited takes all that is left, even past its limit, so the whole quantity
        // is booked. With 5 and 3 ordered and none delivered, 10 books 5 and 5; taking back 7 then
        // removes 5 from the second line and 2 from the first.
        double share = rest;
        if (i + 1 < rows.size())
            share = back ? -std::min(-rest, std::max(0.0, r.delivered)) : std::min(rest, std::max(0.0, r.ordered - r.delivered));
        // A line already full, or already empty when taking back, is passed over.
        if (share == 0)
            continue;
        Sql::exec(db, QStringLiteral("UPDATE %1 SET sdsl = round(COALESCE(sdsl, 0) + ?, 4) WHERE rowid = ?").arg(lines),
                  {share, r.rowid});
        rest -= share;
    }
    t.commit();
}
}
