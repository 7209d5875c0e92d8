/*
 * Holds a transfer while it is being entered and answers what the form asks about it. Lines arrive
 * from a scan, from the line dialog or as plain fields, and carry the row ids of their units. No
 * separate list of taken units is kept: it is derived from the lines each time, so changing or
 * removing a line frees its units without further bookkeeping. Stock is only read here, to find
 * units and to phrase the shortage questions.
 */
#include "TransferDraft.h"

#include "core/NumberText.h"
#include "documents/DocumentTotals.h"
#include "core/TypedNumber.h"
#include "stock/SerialList.h"
#include "stock/UnitScan.h"

#include <QSet>

namespace {
const QString kServiceRefusal = QStringLiteral("服务类型的商品不能调拨");
const QString kShortStock = QStringLiteral("库存数量不足是否继续添加?");
}

void TransferDraft::setSource(const QString& code, const QString& name)
{
    m_sourceName = name;
    // The name is stored first, so a corrected name for the same code keeps the lines. The
    // comparison is case-sensitive: a code that differs only in case also clears them.
    if (code == m_source)
        return;
    m_source = code;
    // The lines and their units were taken from the former source.
    lines.clear();
}

void TransferDraft::setTarget(const QString& code, const QString& name)
{
    m_target = code;
    m_targetName = name;
}

QList<qint64> TransferDraft::usedUnits() const
{
    QList<qint64> units;
    for (const TransferLine& l : lines)
        units += l.units;
    return units;
}

bool TransferDraft::isUsed(qint64 rowid) const
{
    for (const TransferLine& l : lines)
        if (l.units.contains(rowid))
            return true;
    return false;
}

TransferDraft::ScanResult TransferDraft::scan(const QString& text)
{
    // The callback lets the lookup pass over units already on a line, so a serial held twice in
    // the warehouse can be scanned twice, each time taking another unit.
    const UnitScan::Outcome unit = UnitScan::takeFromWarehouse(
        text, m_source, [this](qint64 rowid) { return isUsed(rowid); }, kServiceRefusal);
    if (!unit.ok())
        return {false, unit.refusal};
    // No refusal and no unit means the text was blank.
    if (unit.rowId < 0)
        return {};
    // Every scan is a line of its own, also for a product already on the transfer.
    lines.append({unit.productCode, 1, {unit.storedSerial}, {unit.rowId}});
    return {true, {}};
}

QList<StockLedger::SerialUnit> TransferDraft::candidates(const QString& productCode) const
{
    QList<StockLedger::SerialUnit> free;
    if (m_source.isEmpty())
        return free;
    for (const StockLedger::SerialUnit& u : StockLedger::unitsInStock(productCode, m_source))
        if (!isUsed(u.rowId))
            free << u;
    return free;
}

// The default exceptRow of -1 equals no index, so every line of the product counts. Codes are
// compared regardless of case.
double TransferDraft::quantityOfProduct(const QString& productCode, int exceptRow) const
{
    double sum = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (i != exceptRow && lines[i].productCode.compare(productCode, Qt::CaseInsensitive) == 0)
            sum += lines[i].quantity;
    return sum;
}

std::optional<TransferDraft::Question> TransferDraft::addQuestion(const QString& productCode, double quantity) const
{
    const std::optional<double> stock = StockLedger::stockRow(productCode, m_source);
    // With 10 in stock and 7 on the product's lines, adding 3 passes and adding 4 asks.
    if (!stock || *stock - quantityOfProduct(productCode) >= quantity)
        return std::nullopt;
    return Question{kShortStock, QStringLiteral("提示框")};
}

std::optional<TransferDraft::Question> TransferDraft::modifyQuestion(int row, double quantity) const
{
    if (row < 0 || row >= lines.size())
        return std::nullopt;
    const QString& product = lines[row].productCode;
    const double stock = StockLedger::quantity(product, m_source);
    // The row's own old quantity is left out because the new one replaces it: with 10 in stock and
    // 4 on the other lines, 6 passes and 7 asks.
    if (quantity + quantityOfProduct(product, row) <= stock)
        return std::nullopt;
    return Question{kShortStock, QStringLiteral("库存数量：") + NumberText::trimZeros(QString::number(stock, 'f', 4))};
}

void TransferDraft::addLine(const QString& productCode, double quantity, const QList<StockLedger::SerialUnit>& units)
{
    TransferLine line{productCode, quantity, {}, {}};
    for (const StockLedger::SerialUnit& u : units) {
        // The new line is not in the list yet, so isUsed cannot see its units; the second test
        // catches a unit given twice. The quantity stays as given even when units are skipped.
        if (isUsed(u.rowId) || line.units.contains(u.rowId))
            continue;
        line.serials << u.serial;
        line.units << u.rowId;
    }
    lines.append(line);
}

bool TransferDraft::modifyLine(int row, double quantity, const QList<StockLedger::SerialUnit>& units)
{
    if (row < 0 || row >= lines.size())
        return false;
    TransferLine& line = lines[row];
    line.quantity = quantity;
    line.serials.clear();
    // Must come before the loop: line refers into the list that isUsed searches, so units the line
    // is meant to keep would otherwise count as used and be skipped.
    line.units.clear();   // its own units are free again
    for (const StockLedger::SerialUnit& u : units) {
        if (isUsed(u.rowId) || line.units.contains(u.rowId))
            continue;
        line.serials << u.serial;
        line.units << u.rowId;
    }
    return true;
}

bool TransferDraft::removeLine(int row)
{
    if (row < 0 || row >= lines.size())
        return false;
    lines.removeAt(row);
    return true;
}

void TransferDraft::removeLinesFrom(int count)
{
    // A negative count acts as 0 and removes every line; a count at or beyond the size removes
    // none.
    while (lines.size() > qMax(count, 0))
        lines.removeLast();
}

double TransferDraft::totalQuantity() const { return DocumentTotals::totalQuantity(lines); }

QString TransferDraft::saveRefusal() const
{
    if (m_source.isEmpty())
        return QStringLiteral("请选择调出仓库名称");
    if (m_target.isEmpty())
        return QStringLiteral("请选择调入仓库名称");
    // The source may have been changed after the target was chosen.
    if (m_source.compare(m_target, Qt::CaseInsensitive) == 0)
        return QStringLiteral("调出仓库 和调入仓库不能是同一个仓库");
    // QString::size() counts UTF-16 units, so a character outside the basic plane counts as two. A
    // remark of 50 passes, 51 is refused.
    if (header.remark.size() > RemarkLength)
        return QStringLiteral("备注不能超过%1个字").arg(RemarkLength);
    return {};
}

void TransferDraft::reset(const QString& nextNumber)
{
    // The header is cleared field by field because a fresh Header would also drop paperNumber,
    // which carries over to the next transfer.
    lines.clear();
    header.number = nextNumber;
    header.date = QDate::currentDate();
    header.salespersonCode.clear();
    header.salespersonName.clear();
    header.remark.clear();
}

QList<QVariantMap> TransferDraft::documentLines() const
{
    QList<QVariantMap> maps;
    // Lines store no warehouse of their own, so each map takes the current source and target. Unit
    // row ids are not handed out, only the serials.
    for (const TransferLine& l : lines)
        maps << QVariantMap{{QStringLiteral("spbianhao"), l.productCode},
                            {QStringLiteral("ckbianhao0"), m_source},
                            {QStringLiteral("ckbianhao1"), m_target},
                            {QStringLiteral("shuliang"), l.quantity},
                            {QStringLiteral("ch1"), l.storedSerials()}};
    return maps;
}

void TransferDraft::appendLine(const QVariantMap& line)
{
    // A line handed over as fields carries no units: only units taken through the scan or the
    // line dialog are moved by the posting.
    addLine(line.value(QStringLiteral("spbianhao")).toString(), line.value(QStringLiteral("shuliang"), 1.0).toDouble(),
            {});
}
