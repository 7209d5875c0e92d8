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
    for (const RepairPart& l : lines)
        if (l.productCode.compare(productCode, Qt::CaseInsensitive) == 0)
            q += l.quantity;
    return q;
}

std::optional<double> RepairDraft::available(const QString& productCode, const QString& warehouseCode) const
{
    const std::optional<double> row = StockLedger::stockRow(productCode, warehouseCode);
    if (!row)
        return std::nullopt;
    return *row - quantityOf(productCode);
}

void RepairDraft::clear()
{
    lines.clear();
    partsFee = labourFee = Money();
    fault.clear();
    handling.clear();
    remark.clear();
    posted = false;
}
