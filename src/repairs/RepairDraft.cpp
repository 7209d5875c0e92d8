/*
 * Holds the working state of one repair record and does its arithmetic over the parts lines. Lines
 * come in as field maps from the line dialogs and go back to them as maps; totals and quantities
 * are summed afresh at each call, so no stored sum can fall behind the lines. Stock is read from
 * the ledger and not written.
 */
#include "RepairDraft.h"

#include "stock/StockLedger.h"

Money RepairDraft::linesTotal() const
{
    Money sum;
    for (const RepairPart& l : lines)
        sum += l.total;
    return sum;
}

double RepairDraft::quantityOf(const QString& productCode) const
{
    double q = 0;
    // Codes match without regard to case: lines of 2 for "a1" and 3 for "A1" give 5.
    for (const RepairPart& l : lines)
        if (l.productCode.compare(productCode, Qt::CaseInsensitive) == 0)
            q += l.quantity;
    return q;
}

std::optional<double> RepairDraft::available(const QString& productCode, const QString& warehouseCode) const
{
    const std::optional<double> row = StockLedger::stockRow(productCode, warehouseCode);
    // No stock row is kept apart from a stock of 0. With a row of 10 and 4 in the draft the result
    // is 6; it turns negative when the draft holds more than the row.
    if (!row)
        return std::nullopt;
    return *row - quantityOf(productCode);
}

void RepairDraft::clear()
{
    // The registration, warehouse, salesperson and date are kept for the next record. Resetting
    // the posted mark lets it be recorded.
    lines.clear();
    partsFee = labourFee = Money();
    fault.clear();
    handling.clear();
    remark.clear();
    posted = false;
}

QString RepairDraft::saveRefusal() const
{
    return repairNumber.isEmpty() ? QStringLiteral("请选择要维修的商品在进行维修") : QString();
}

void RepairDraft::appendLine(const QVariantMap& line)
{
    RepairPart p;
    p.productCode = line.value(QStringLiteral("spbianhao")).toString();
    // The defaults apply when the key is missing; a key that is present with an empty value is
    // taken as it is.
    p.warehouseCode = line.value(QStringLiteral("ckbianhao"), warehouseCode).toString();
    p.price = Money::fromVariant(line.value(QStringLiteral("danjia")));
    p.discount = line.value(QStringLiteral("zhekou"), 1).toDouble();
    p.quantity = line.value(QStringLiteral("shuliang"), 1).toDouble();
    // The total is taken from the dialog and not worked out again from price, quantity and
    // discount.
    p.total = Money::fromVariant(line.value(QStringLiteral("xjjine")));
    p.cost = Money::fromVariant(line.value(QStringLiteral("avgprice")));
    p.stockFlag = line.value(QStringLiteral("sfjkc")).toString();
    lines << p;
}

bool RepairDraft::removeLine(int row)
{
    if (row < 0 || row >= lines.size())
        return false;
    lines.removeAt(row);
    return true;
}

QList<QVariantMap> RepairDraft::documentLines() const
{
    QList<QVariantMap> out;
    for (const RepairPart& l : lines)
        out << QVariantMap{{QStringLiteral("spbianhao"), l.productCode}, {QStringLiteral("shuliang"), l.quantity},
                           {QStringLiteral("danjia"), l.price.toDb()}, {QStringLiteral("xjjine"), l.total.toDb()}};
    return out;
}
