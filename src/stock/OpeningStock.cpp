/*
 * Books the quantities typed per warehouse for one product as its first stock there. save() reads
 * the texts into rows before it opens a transaction, so a bad text ends the call before the stock
 * is touched. Inside the transaction it looks for existing stock rows and only then moves the
 * quantities in through StockLedger.
 */
#include "OpeningStock.h"

#include "PlainQuantity.h"
#include "StockLedger.h"
#include "core/AppError.h"
#include "core/Quantity.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "core/TypedNumber.h"

#include <QSqlQuery>

namespace OpeningStock {

QList<Warehouse> warehouses()
{
    QList<Warehouse> out;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, mingcheng FROM ck ORDER BY rowid"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

QString notANumberText(const QString& warehouseName, const QString& typed)
{
    return warehouseName + QStringLiteral("的库存数量") + TypedNumber::refusal(typed);
}

QString existingStockText(const QStringList& warehouseNames)
{
    return QStringLiteral("以下仓库已有此商品的库存，不能设置期初库存：") + warehouseNames.join(QStringLiteral("、"));
}

QString save(const QString& productCode, const QList<Entry>& entries)
{
    if (productCode.isEmpty())
        throw AppError(QStringLiteral("没有选中商品"));
    // entry points into the caller's list, which outlives the loop, so code and name stay at hand
    // without a copy.
    struct Row {
        const Entry* entry;
        double quantity;
    };
    QList<Row> rows;
    for (const Entry& e : entries) {
        if (e.text.trimmed().isEmpty())
            continue;
        const auto q = PlainQuantity::parse(e.text);
        if (!q)
            return notANumberText(e.warehouseName, e.text);
        // A typed 0 is not blank, so it is checked and moved like other quantities.
        rows.append({&e, Quantity::stored(*q, Quantity::OpeningPlaces)});
    }
    if (rows.isEmpty())
        return {};

    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Checked inside the transaction, so that no stock row can come between check and write.
    QStringList taken;
    for (const Row& r : rows)
        if (StockLedger::stockRow(productCode, r.entry->warehouseCode))
            taken << r.entry->warehouseName;
    // The loop above does not stop at the first hit, so the text names every taken warehouse.
    if (!taken.isEmpty())
        return existingStockText(taken);
    for (const Row& r : rows)
        StockLedger::move(productCode, r.entry->warehouseCode, r.quantity);
    t.commit();
    return {};
}
}
