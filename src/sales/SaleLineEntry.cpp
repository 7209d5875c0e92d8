/*
 * Reads what a line dialog needs while a sale line is being entered or changed. The product row
 * supplies prices, cost and points, and its class leads on to the member discount. Serial
 * candidates combine stored stock with the marks held in the draft, and two separate rules decide
 * whether low stock must be confirmed. Nothing here writes, so results hold only for the moment
 * they are read.
 */
#include "SaleLineEntry.h"

#include "core/NumberText.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "sales/SaleDraft.h"
#include "stock/StockLedger.h"

namespace SaleLineEntry {

std::optional<Product> product(const QString& code)
{
    QSqlQuery q = Sql::query(dm().db(),
        QStringLiteral("SELECT bianhao, lsjia, pfjia, pfjia2, pfjia3, pfjia4, mc, avgPrice, ygtc, jifen "
                       "FROM sp WHERE bianhao = ?"),
        {code});
    if (!q.next())
        return std::nullopt;
    Product p;
    p.code = q.value(0).toString();
    // Columns 1 to 5 of the SELECT land in prices[0] to prices[4], the index priceFor takes as the
    // tier, so the column order must not change.
    for (int i = 0; i < 5; ++i)
        p.prices[i] = Money::fromVariant(q.value(1 + i));
    p.discountClass = q.value(6).toString();
    p.avgPrice = Money::fromVariant(q.value(7));
    p.commission = q.value(8).toDouble();
    p.unitPoints = q.value(9).toDouble();
    return p;
}

double memberDiscount(const QString& discountClass, const QString& memberLevel)
{
    if (discountClass.trimmed().isEmpty() || memberLevel.trimmed().isEmpty())
        return 1;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT dzbl FROM spdz WHERE mc = ? AND hydj = ?"),
                             {discountClass, memberLevel});
    // A missing scheme row and a NULL dzbl both give factor 1, because a NULL read as 0 would wipe
    // out the price.
    return q.next() && !q.value(0).isNull() ? q.value(0).toDouble() : 1.0;
}

QList<StockLedger::SerialUnit> candidates(const SaleDraft& draft, const QString& productCode,
                                          const QString& warehouseCode)
{
    QList<StockLedger::SerialUnit> out;
    // The draft's marks are not in the database, so units already on this document still come back
    // as in stock and are filtered out by row id.
    for (const StockLedger::SerialUnit& u : StockLedger::unitsInStock(productCode, warehouseCode))
        if (!draft.isTaken(u.rowId))
            out.append(u);
    return out;
}

bool stockShort(const QString& productCode, const QString& warehouseCode, double onDocument, double quantity,
                double* stock)
{
    if (warehouseCode.isEmpty())
        return false;
    const std::optional<double> row = StockLedger::stockRow(productCode, warehouseCode);
    if (!row)
        return false;
    const double have = *row;
    if (stock)
        *stock = have;
    // With stock 5 and 3 on the document, quantity 2 passes (2 < 2 is false) and quantity 3 asks.
    return have - onDocument < quantity;
}

std::optional<QString> changedLineStockCaption(const QString& productCode, const QString& warehouseCode,
                                               double otherLines, double quantity)
{
    if (warehouseCode.isEmpty())
        return std::nullopt;
    const std::optional<double> row = StockLedger::stockRow(productCode, warehouseCode);
    // With stock 5 and 3 on other lines, quantity 2 passes (5 <= 5) and 3 asks. Without a row,
    // quantity 1 is compared with 0 and asks.
    if (quantity + (row ? otherLines : 0) <= row.value_or(0))
        return std::nullopt;
    QString caption = QStringLiteral("库存数量：");
    if (row)
        caption += NumberText::trimZeros(QString::number(*row, 'f', 4));
    return caption;
}

QList<HistoricPrice> historicPrices(const QString& productCode, const QString& customerCode)
{
    QString sql = QStringLiteral("SELECT DISTINCT c.danjia, c.khbianhao, (SELECT k.mingcheng FROM khinfo k "
                                 "WHERE k.bianhao = c.khbianhao LIMIT 1) FROM yewuc c WHERE c.spbianhao = ?");
    QVariantList binds{productCode};
    if (!customerCode.isEmpty()) {
        sql += QStringLiteral(" AND c.khbianhao = ?");
        binds << customerCode;
    }
    QList<HistoricPrice> out;
    QSqlQuery q = Sql::query(dm().db(), sql, binds);
    while (q.next())
        out.append({Money::fromVariant(q.value(0)), q.value(1).toString(), q.value(2).toString()});
    return out;
}
}
