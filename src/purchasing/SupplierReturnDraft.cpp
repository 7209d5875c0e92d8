/*
 * Holds a supplier return in memory while it is being entered; the database is only read here.
 * Lines arrive by a scan, by units picked from candidates(), or as a map without units. The rowids
 * on the lines are the sole record of which units are taken, so dropping a line frees its units
 * with no further bookkeeping. The warehouse has to be set before the lines, because changing its
 * code clears them.
 */
#include "SupplierReturnDraft.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentTotals.h"
#include "documents/DraftLineMap.h"
#include "purchasing/SerialMemo.h"
#include "stock/UnitScan.h"

#include <QSqlQuery>

QVariantMap SupplierReturnLine::toMap() const
{
    QVariantMap m = DraftLineMap::goodsColumns(*this, QStringLiteral("danjia"));
    m.insert(QStringLiteral("ch1"), storedSerials());
    return m;
}

// The ch1 text yields serials but no rowids, so a line read back from a map claims no unit.
SupplierReturnLine SupplierReturnLine::fromMap(const QVariantMap& m)
{
    SupplierReturnLine l;
    DraftLineMap::readGoodsColumns(m, QStringLiteral("danjia"), l);
    l.serials = SerialMemo::split(m.value(QStringLiteral("ch1")).toString());
    return l;
}

void SupplierReturnDraft::setWarehouse(const QString& code, const QString& name)
{
    // The name is stored before the code is compared, so a renamed warehouse updates the header
    // without losing the lines.
    header.warehouseName = name;
    if (code == m_warehouse)
        return;
    m_warehouse = code;
    // Lines and their units belong to the warehouse they were taken from.
    lines.clear();
    recomputeDue();
}

QList<qint64> SupplierReturnDraft::takenUnits() const
{
    QList<qint64> units;
    for (const SupplierReturnLine& l : lines)
        units += l.units;
    return units;
}

bool SupplierReturnDraft::isTaken(qint64 rowid) const
{
    for (const SupplierReturnLine& l : lines)
        if (l.units.contains(rowid))
            return true;
    return false;
}

SupplierReturnDraft::ScanResult SupplierReturnDraft::scan(const QString& text)
{
    // The callback lets the lookup ask about units this draft already holds, which the database
    // cannot know before the save.
    const UnitScan::Outcome unit =
        UnitScan::takeFromWarehouse(text, m_warehouse, [this](qint64 rowid) { return isTaken(rowid); });
    if (!unit.ok())
        return {false, unit.refusal};
    // Neither a refusal nor a unit: the draft stays as it was.
    if (unit.rowId < 0)
        return {};

    QSqlQuery sp = Sql::query(dm().db(), QStringLiteral("SELECT jinjia, avgPrice FROM sp WHERE bianhao = ?"),
                              {unit.productCode});
    sp.next();
    SupplierReturnLine line;
    line.productCode = unit.productCode;
    line.warehouseCode = m_warehouse;
    line.price = Money::fromVariant(sp.value(0));
    // A scan takes exactly one unit, so the subtotal is its price.
    line.subtotal = line.price;
    line.avgPrice = Money::fromVariant(sp.value(1));
    // The serial comes from the unit the lookup found, not from the scanned text.
    line.serials = {unit.storedSerial};
    line.units = {unit.rowId};
    lines.append(line);
    recomputeDue();
    return {true, {}};
}

QList<StockLedger::SerialUnit> SupplierReturnDraft::candidates(const QString& productCode) const
{
    QList<StockLedger::SerialUnit> free;
    for (const StockLedger::SerialUnit& u : StockLedger::unitsInStock(productCode, m_warehouse))
        if (!isTaken(u.rowId))
            free << u;
    return free;
}

// Serials and units already on the incoming line are discarded and rebuilt from the given list. A
// unit held by another line or repeated in the list is skipped without notice: rowids 5, 7, 5 with
// 7 already taken leave only 5. Quantity and subtotal stay as the caller set them, so they must
// fit the units that remain.
void SupplierReturnDraft::addLine(SupplierReturnLine line, const QList<StockLedger::SerialUnit>& units)
{
    line.warehouseCode = m_warehouse;
    line.serials.clear();
    line.units.clear();
    for (const StockLedger::SerialUnit& u : units) {
        if (isTaken(u.rowId) || line.units.contains(u.rowId))
            continue;
        line.serials << u.serial;
        line.units << u.rowId;
    }
    lines.append(line);
    recomputeDue();
}

bool SupplierReturnDraft::removeLine(int row)
{
    if (row < 0 || row >= lines.size())
        return false;
    lines.removeAt(row);   // its units are free again with it
    recomputeDue();
    return true;
}

// Swaps the units of one line, leaving its quantity, its money and the due amount to the caller.
bool SupplierReturnDraft::replaceLineUnits(int row, const QList<StockLedger::SerialUnit>& units)
{
    if (row < 0 || row >= lines.size())
        return false;
    SupplierReturnLine& line = lines[row];
    // Everything is checked before the line is touched, so a refusal leaves it intact. isTaken()
    // also sees this line, hence its own units are exempted first: with 1, 2 here and 3 elsewhere,
    // the list 2, 4 passes and 2, 3 is refused.
    for (const StockLedger::SerialUnit& u : units)
        if (!line.units.contains(u.rowId) && isTaken(u.rowId))
            return false;
    line.serials.clear();
    line.units.clear();
    for (const StockLedger::SerialUnit& u : units) {
        if (line.units.contains(u.rowId))
            continue;
        line.serials << u.serial;
        line.units << u.rowId;
    }
    return true;
}

QStringList SupplierReturnDraft::takenSerialsOf(const QString& productCode) const
{
    QStringList serials;
    for (const SupplierReturnLine& l : lines)
        if (l.productCode.compare(productCode, Qt::CaseInsensitive) == 0)
            serials += l.serials;
    return serials;
}

// Reads the product's serial rows whatever their warehouse or stock state, unlike candidates().
// Units are told apart by rowid, so one of two with the same text can be taken while the other is
// still listed.
QStringList SupplierReturnDraft::untakenSerialsOf(const QString& productCode) const
{
    QStringList serials;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT rowid, ch1 FROM spch WHERE spbianhao = ? ORDER BY rowid"),
                             {productCode});
    while (q.next())
        if (!isTaken(q.value(0).toLongLong()))
            serials << q.value(1).toString();
    return serials;
}

Money SupplierReturnDraft::linesTotal() const { return DocumentTotals::linesTotal(lines); }

double SupplierReturnDraft::totalQuantity() const { return DocumentTotals::totalQuantity(lines); }

// Overwrites the due amount, so a value entered by hand lasts only until the lines next change
// through a method that calls this.
void SupplierReturnDraft::recomputeDue() { header.due = DocumentTotals::due(lines, header.discount); }

Money SupplierReturnDraft::arrears() const
{
    return DocumentTotals::arrears(header.differenceIsDiscount, header.due, header.paid);
}

Money SupplierReturnDraft::discountAmount() const
{
    return DocumentTotals::discountAmount(lines, header.differenceIsDiscount, header.due, header.paid);
}

// Returns the first failing check only, so the order decides which message the user sees.
QString SupplierReturnDraft::saveRefusal() const
{
    if (m_warehouse.isEmpty())
        return QStringLiteral("请选择仓库名称");
    if (header.supplierCode.isEmpty())
        return QStringLiteral("请选择供货商名称");
    if (header.salespersonCode.isEmpty())
        return QStringLiteral("请选择业务员名称");
    if (header.accountCode.isEmpty())
        return QStringLiteral("请选择支出账号");
    if (lines.isEmpty())
        return QStringLiteral("账单号不能为空");
    if (header.remark.size() > RemarkLength)
        return QStringLiteral("备注不能超过%1个字").arg(RemarkLength);
    return {};
}

QList<QVariantMap> SupplierReturnDraft::documentLines() const { return DocumentTotals::toMaps(lines); }

void SupplierReturnDraft::appendLine(const QVariantMap& line)
{
    // A line handed over as fields carries no units: only serials taken through addLine are
    // removed from stock by the posting.
    SupplierReturnLine l = SupplierReturnLine::fromMap(line);
    l.serials.clear();
    // addLine() also replaces the map's warehouse with the draft's own.
    addLine(l, {});
}
