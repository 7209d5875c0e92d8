/*
 * Holds a sale while it is being entered and keeps its lines, the units they took and the amount
 * due in step. Lines arrive from a scan, from a customer order or from a caller's map, and each of
 * these paths ends in recomputeDue. m_taken maps a unit's row id to its serial text, so a repeated
 * scan is noticed and removing a line can release its units. The database is only read here;
 * posting works from the finished draft.
 */
#include "SaleDraft.h"

#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentTotals.h"
#include "documents/DraftLineMap.h"
#include "stock/SerialList.h"
#include "stock/StockLedger.h"
#include "stock/UnitScan.h"

QVariantMap SaleLine::toMap() const
{
    QVariantMap m = DraftLineMap::goodsColumns(*this, QStringLiteral("danjia"));
    m.insert(QStringLiteral("sfpf"), saleMode);
    m.insert(QStringLiteral("ch1"), serials);
    m.insert(QStringLiteral("zdyms"), remark);
    m.insert(QStringLiteral("tcds"), commission);
    m.insert(QStringLiteral("spjifen"), unitPoints);
    // Points are derived, so fromMap reads back spjifen but not xjjf.
    m.insert(QStringLiteral("xjjf"), points());
    return m;
}

// Must mirror toMap: ReturnDraft::scan sends its lines through both, so a field handled on one
// side only would be lost on the way.
SaleLine SaleLine::fromMap(const QVariantMap& m)
{
    SaleLine l;
    DraftLineMap::readGoodsColumns(m, QStringLiteral("danjia"), l);
    l.saleMode = m.value(QStringLiteral("sfpf")).toString();
    l.serials = m.value(QStringLiteral("ch1")).toString();
    l.remark = m.value(QStringLiteral("zdyms")).toString();
    l.commission = m.value(QStringLiteral("tcds")).toDouble();
    l.unitPoints = m.value(QStringLiteral("spjifen")).toDouble();
    return l;
}

QStringList splitSerials(const QString& ch1) { return SerialList::split(ch1); }

void SaleDraft::setWarehouse(const QString& code, const QString& name)
{
    header.warehouseName = name;
    // Choosing the same code again keeps the lines and only refreshes the name above.
    if (code == m_warehouse)
        return;
    m_warehouse = code;
    // Lines and marks belong to the warehouse they were taken from.
    lines.clear();
    m_taken.clear();
    recomputeDue();
}

void SaleDraft::prefillFromOrder(const QString& warehouseCode, const QString& warehouseName,
                                 const QString& customerCode, const QString& customerName,
                                 const QList<SaleLine>& orderLines, const QString& orderNumber)
{
    // Passing through the empty code makes the next call see a change even when the order names
    // the warehouse already chosen; otherwise its early return would leave the old lines in place.
    setWarehouse(QString());
    setWarehouse(warehouseCode, warehouseName);
    header.customerCode = customerCode;
    header.customerName = customerName;
    header.tier = 0;
    header.orderNumber = orderNumber;
    const QSqlDatabase db = dm().db();
    for (SaleLine l : orderLines) {
        l.warehouseCode = warehouseCode;
        l.saleMode = QStringLiteral("客户预定");
        // No units are marked for order lines, so they start without serials.
        l.serials.clear();
        QSqlQuery sp = Sql::query(db, QStringLiteral("SELECT avgPrice, ygtc, jifen FROM sp WHERE bianhao = ?"),
                                  {l.productCode});
        // Only average price, commission and points are refreshed; the selling price stays the
        // order's, and a product not found keeps all of the order line's values.
        if (sp.next()) {
            l.avgPrice = Money::fromVariant(sp.value(0));
            l.commission = sp.value(1).toDouble();
            l.unitPoints = sp.value(2).toDouble();
        }
        lines.append(l);
    }
    recomputeDue();
}

namespace {
SaleDraft::ScanResult refused(const QString& message)
{
    return {SaleDraft::ScanResult::Refused, message, {}};
}

// Price columns by tier; a tier out of range takes retail prices.
QString priceColumn(int tier)
{
    // A column name cannot be bound as a parameter, so it goes into the SQL text from this fixed
    // list. Tier 2 gives pfjia2; tier -1 or 7 gives lsjia.
    static const char* const columns[] = {"lsjia", "pfjia", "pfjia2", "pfjia3", "pfjia4"};
    return QString::fromLatin1(columns[(tier >= 0 && tier <= 4) ? tier : 0]);
}
}

SaleDraft::ScanResult SaleDraft::scan(const QString& text, bool acceptShortStock)
{
    const UnitScan::Outcome unit =
        UnitScan::takeFromWarehouse(text, m_warehouse, [this](qint64 rowid) { return m_taken.contains(rowid); });
    if (!unit.ok())
        return refused(unit.refusal);
    // No refusal and no unit means there was nothing to take, so the draft stays unchanged and no
    // message is given.
    if (unit.rowId < 0)
        return {};
    const QString& serial = unit.serial;
    const QString& product = unit.productCode;

    QSqlQuery sp = Sql::query(dm().db(),
                              QStringLiteral("SELECT %1, avgPrice, ygtc, jifen, bianhao FROM sp WHERE bianhao = ?")
                                  .arg(priceColumn(header.tier)),
                              {product});
    const bool productFound = sp.next();

    if (!acceptShortStock) {
        // A missing stock row counts as 0 but leaves the number out of the caption, so the user
        // can tell it from a stored 0.
        const std::optional<double> row = StockLedger::stockRow(product, m_warehouse);
        const double stock = row.value_or(0);
        QString caption = QStringLiteral("库存数量：");
        if (row)
            caption += QString::number(stock);
        double onDocument = 0;
        for (const SaleLine& l : std::as_const(lines))
            if (l.productCode.compare(product, Qt::CaseInsensitive) == 0)
                onDocument += l.quantity;
        // The new unit is counted on top of what the document already holds. With stock 3 and
        // lines of 2 and 1, 3 < 3 + 1 asks; with stock 4 it does not. Nothing has been marked or
        // added yet, so the scan can simply be run again after a yes.
        if (stock < onDocument + 1)
            return {ScanResult::AskStock, shortStockQuestion(), caption};
    }

    SaleLine line;
    // Takes the product table's spelling of the code when there is one. Without a product row,
    // commission and points come out as 0.
    line.productCode = productFound ? sp.value(4).toString() : product;
    line.warehouseCode = m_warehouse;
    line.price = Money::fromVariant(sp.value(0));
    line.subtotal = line.price;
    line.avgPrice = Money::fromVariant(sp.value(1));
    line.commission = sp.value(2).toDouble();
    line.unitPoints = sp.value(3).toDouble();
    line.saleMode = header.saleMode;
    line.serials = serial;
    sp.finish();

    // Mark and line are added together after the last check; a mark without its line would block
    // the unit for the rest of the document.
    m_taken.insert(unit.rowId, serial);
    lines.append(line);
    recomputeDue();
    return {ScanResult::Added, {}, {}};
}

// Returns false for empty input or a declined stock question. True also covers a refusal that was
// shown, so it does not prove that a line was added.
bool SaleDraft::scanWithPrompt(const QString& text)
{
    ScanResult r = scan(text);
    if (r.kind == ScanResult::AskStock) {
        if (Prompt::current().question(r.message, r.caption, Prompt::Buttons::YesNo) != Prompt::Answer::Yes)
            return false;
        // The second run repeats the other checks and can still end in a refusal, which is why
        // that is tested afterwards.
        r = scan(text, true);
    }
    if (r.kind == ScanResult::Refused)
        Prompt::show(r.message);
    return r.kind != ScanResult::Nothing;
}

bool SaleDraft::removeLine(int row)
{
    if (row < 0 || row >= lines.size())
        return false;
    // Gives back only units this document took, one per serial of the line.
    for (const QString& serial : splitSerials(lines.at(row).serials)) {
        for (auto it = m_taken.begin(); it != m_taken.end(); ++it) {
            if (it.value().compare(serial, Qt::CaseInsensitive) == 0) {
                m_taken.erase(it);
                // The erase invalidates the iterator, so the loop has to end here; it also limits
                // each serial to one mark.
                break;
            }
        }
    }
    lines.removeAt(row);
    recomputeDue();
    return true;
}

void SaleDraft::toggleSaleMode()
{
    // Any mode other than 零售 switches to 零售. Every line is overwritten, including those marked
    // 客户预定 by an order, while prices stay as they are.
    header.saleMode = header.saleMode == QStringLiteral("零售") ? QStringLiteral("批发") : QStringLiteral("零售");
    for (SaleLine& l : lines)
        l.saleMode = header.saleMode;
}

Money SaleDraft::linesTotal() const { return DocumentTotals::linesTotal(lines); }

double SaleDraft::totalQuantity() const { return DocumentTotals::totalQuantity(lines); }

// Kept per line because the points rule takes the list, as in ReturnPosting::post.
QList<double> SaleDraft::linePoints() const
{
    QList<double> points;
    for (const SaleLine& l : lines)
        points.append(l.points());
    return points;
}

double SaleDraft::totalPoints() const
{
    double sum = 0;
    for (const SaleLine& l : lines)
        sum += l.points();
    return sum;
}

void SaleDraft::recomputeDue() { header.due = DocumentTotals::due(lines, header.discount); }

Money SaleDraft::arrears() const
{
    // Works from the stored header.due, so code that edits lines directly must call recomputeDue
    // first.
    return DocumentTotals::arrears(header.differenceIsDiscount, header.due, header.paid);
}

Money SaleDraft::discountAmount() const
{
    return DocumentTotals::discountAmount(lines, header.differenceIsDiscount, header.due, header.paid);
}

// The first gap found decides the message, and an empty result means the form is complete. Codes
// made of blanks count as missing.
QString SaleDraft::saveRefusal() const
{
    if (m_warehouse.trimmed().isEmpty())
        return QStringLiteral("请选择仓库名称");
    if (header.customerCode.trimmed().isEmpty())
        return QStringLiteral("请选择客户的名称");
    if (header.salespersonCode.trimmed().isEmpty())
        return QStringLiteral("请选择业务员名称");
    if (header.accountCode.trimmed().isEmpty())
        return QStringLiteral("请选择支出账号");
    if (lines.isEmpty())
        return QStringLiteral("账单号不能为空");
    return {};
}

QList<QVariantMap> SaleDraft::documentLines() const { return DocumentTotals::toMaps(lines); }

// Does not touch m_taken: a caller adding a line with serials marks the units itself, as
// ReturnDraft::scan does.
void SaleDraft::addLine(const SaleLine& line)
{
    lines.append(line);
    recomputeDue();
}

void SaleDraft::appendLine(const QVariantMap& line) { addLine(SaleLine::fromMap(line)); }
