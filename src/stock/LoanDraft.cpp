/*
 * Holds a loan document while it is being edited, in one of three kinds: lending, giving back, and
 * turning a loan into a sale. Lines enter through addLine(), or through handOver(), which rebuilds
 * them from rows still out on loan; they share one warehouse and one customer header. Stock and
 * loan limits come back as questions for the caller to put to the user, while addLine(),
 * modifyConversionLine() and saveRefusal() return a refusal text that is empty when all is well.
 * The question methods change nothing, so the caller asks first and then adds or modifies. The SQL
 * here only selects.
 */
#include "LoanDraft.h"

#include "core/AppError.h"
#include "stock/PlainQuantity.h"
#include "core/LineTotal.h"
#include "core/NumberText.h"
#include "documents/DocumentTotals.h"
#include "core/PartyTier.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/TypedNumber.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
const QString kShortStockAdd = QStringLiteral("库存数量不足是否继续添加?");
const QString kShortStockModify = QStringLiteral("库存数量不足是否继续添加借货?");
const QString kAboveLoan = QStringLiteral("还货数量超过客户借货数量，是否继续?");

// Product codes match regardless of case, so "a01" and "A01" count as one product in the duplicate
// check and in the sums.
bool sameCode(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Price columns by tier (0 retail, 1 to 4 the wholesale classes).
QString priceColumn(int tier)
{
    // The position in this array is the tier. The name is pasted into the SQL text, so it must
    // come from this fixed list; a tier outside 0 to 4, say 7, falls back to lsjia.
    static const char* const columns[] = {"lsjia", "pfjia", "pfjia2", "pfjia3", "pfjia4"};
    return QString::fromLatin1(columns[(tier >= 0 && tier <= 4) ? tier : 0]);
}

// The units a lend row lists as out, in its order (serials without a unit are left out).
QList<StockLedger::SerialUnit> unitsListed(const QStringList& serials)
{
    // One lookup fetches all the units. The loop then walks the serials, not the hash, because a
    // hash has no order of its own, and it searches by the folded serial, which is the key form.
    const QHash<QString, StockLedger::SerialUnit> units = StockLedger::unitsOf(serials);
    QList<StockLedger::SerialUnit> listed;
    for (const QString& s : serials)
        if (const auto it = units.constFind(SerialList::foldedSerial(s)); it != units.cend())
            listed << *it;
    return listed;
}
}

QStringList LoanLine::serials() const
{
    QStringList s;
    for (const StockLedger::SerialUnit& u : units)
        s << u.serial;
    return s;
}

Money LoanLine::subtotal() const { return LineTotal::of(price, quantity, discount); }

// The name is taken even when the code stays the same. Lines of the other kinds survive a change
// of warehouse, since they stem from lend rows and not from units picked out of stock.
void LoanDraft::setWarehouse(const QString& code, const QString& name)
{
    m_warehouseName = name;
    if (code == m_warehouse)
        return;
    m_warehouse = code;
    if (m_kind == Kind::Lend)
        lines.clear();   // their units were taken from the former warehouse
}

// Replaces the lines with one per row still out. With no rows the lines end up empty, but header
// and warehouse keep their former values.
void LoanDraft::handOver(const QList<LoanLedger::Outstanding>& rows)
{
    lines.clear();
    if (rows.isEmpty())
        return;
    const QSqlDatabase db = dm().db();
    // The rows of one hand-over share customer and warehouse (one lend row, or one lend).
    const LoanLedger::Outstanding& first = rows.first();
    header.customerCode = first.customerCode;
    QSqlQuery c = Sql::query(db, QStringLiteral("SELECT mingcheng, zhengjianlx FROM khinfo WHERE bianhao = ?"),
                             {first.customerCode});
    // This has to come before the loop, because the tier picks the price column read for each
    // product. When the customer is not found, name and tier stay as they were.
    if (c.next()) {
        header.customerName = c.value(0).toString();
        header.tier = partyTierOfCustomerClass(c.value(1).toString());
    }
    c.finish();
    m_warehouse = first.warehouseCode;
    m_warehouseName = Sql::scalar(db, QStringLiteral("SELECT mingcheng FROM ck WHERE bianhao = ?"), {m_warehouse})
                          .toString();
    for (const LoanLedger::Outstanding& r : rows) {
        // A row given back beyond what was lent has nothing out to take back or sell.
        if (r.quantity <= 0)
            continue;
        QSqlQuery p = Sql::query(db,
            QStringLiteral("SELECT %1, avgPrice, ygtc FROM sp WHERE bianhao = ?").arg(priceColumn(header.tier)),
            {r.productCode});
        // A product that no longer exists yields no line, as there is no price or cost to give it.
        if (!p.next())
            continue;
        LoanLine line;
        line.productCode = r.productCode;
        line.quantity = r.quantity;
        // quantity may be edited later; lent keeps the original figure as the ceiling for
        // modifyConversionLine().
        line.lent = r.quantity;
        line.lendLineId = r.id;
        line.units = unitsListed(r.serials);
        line.price = Money::fromVariant(p.value(0));
        line.avgPrice = Money::fromVariant(p.value(1));
        line.commission = p.value(2).toDouble();
        lines << line;
    }
}

// Tells whether a line other than exceptRow already holds the unit; -1 exempts no line.
bool LoanDraft::isUsed(qint64 rowId, int exceptRow) const
{
    for (int i = 0; i < lines.size(); ++i)
        if (i != exceptRow)
            for (const StockLedger::SerialUnit& u : lines[i].units)
                if (u.rowId == rowId)
                    return true;
    return false;
}

QList<StockLedger::SerialUnit> LoanDraft::freeUnits(const QList<StockLedger::SerialUnit>& units, int exceptRow) const
{
    QList<StockLedger::SerialUnit> free;
    for (const StockLedger::SerialUnit& u : units)
        if (!isUsed(u.rowId, exceptRow))
            free << u;
    return free;
}

QList<StockLedger::SerialUnit> LoanDraft::candidates(const QString& productCode) const
{
    if (m_kind != Kind::Lend || m_warehouse.isEmpty())
        return {};
    return freeUnits(StockLedger::unitsInStock(productCode, m_warehouse), -1);
}

QList<StockLedger::SerialUnit> LoanDraft::candidatesOfLine(int row) const
{
    if (row < 0 || row >= lines.size())
        return {};
    if (m_kind == Kind::Lend)
        return candidates(lines[row].productCode);
    // What the lend row still lists as out now; the line's own units stand among the chosen.
    const auto lend = LoanLedger::outstanding(lines[row].lendLineId);
    // The lend row is read afresh, so one that is no longer outstanding offers no units.
    if (!lend)
        return {};
    return freeUnits(unitsListed(lend->serials), -1);
}

double LoanDraft::quantityOfProduct(const QString& productCode, int exceptRow) const
{
    // Handed-over lines may repeat a product, one for each lend row, so its quantities are summed
    // and not taken from the first match.
    double sum = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (i != exceptRow && sameCode(lines[i].productCode, productCode))
            sum += lines[i].quantity;
    return sum;
}

std::optional<LoanDraft::Question> LoanDraft::addQuestion(const QString& productCode, double quantity) const
{
    if (m_kind != Kind::Lend)
        return std::nullopt;
    const std::optional<double> stock = StockLedger::stockRow(productCode, m_warehouse);
    // Without a stock row no question is raised. With 5 in stock and 3 already in the lines, 2
    // more pass and 3 more ask.
    if (!stock || *stock - quantityOfProduct(productCode) >= quantity)
        return std::nullopt;
    return Question{kShortStockAdd, QStringLiteral("提示框")};
}

double LoanDraft::loanLeft(int row) const
{
    if (row < 0 || row >= lines.size() || header.customerCode.isEmpty())
        return 0;
    const QString& product = lines[row].productCode;
    // The edited row is left out because its new quantity replaces the old one. With 10 on loan
    // and 4 in another line of the product, 6 are left: giving back 6 passes, 7 asks.
    return LoanLedger::onLoan(header.customerCode, product) - quantityOfProduct(product, row);
}

std::optional<LoanDraft::Question> LoanDraft::modifyQuestion(int row, double quantity) const
{
    if (row < 0 || row >= lines.size())
        return std::nullopt;
    const QString& product = lines[row].productCode;
    if (m_kind == Kind::Lend) {
        const double stock = StockLedger::quantity(product, m_warehouse);
        if (quantity + quantityOfProduct(product, row) <= stock)
            return std::nullopt;
        // Here the second text carries the stock figure, for example 2.5 and not 2.5000.
        return Question{kShortStockModify,
                        QStringLiteral("库存数量：") + NumberText::trimZeros(QString::number(stock, 'f', 4))};
    }
    if (m_kind == Kind::GiveBack && quantity > loanLeft(row))
        return Question{kAboveLoan, QStringLiteral("提示框")};
    return std::nullopt;
}

QString LoanDraft::addLine(const QString& productCode, double quantity, const QList<StockLedger::SerialUnit>& units)
{
    for (const LoanLine& l : lines)
        if (sameCode(l.productCode, productCode))
            return QStringLiteral("已经添加过商品不能继续添加，请修改数量。");
    LoanLine line;
    line.productCode = productCode;
    line.quantity = quantity;
    // freeUnits() only drops units held by lines; the inner check drops a unit that occurs twice
    // in the list passed in.
    for (const StockLedger::SerialUnit& u : freeUnits(units, -1))
        if (std::none_of(line.units.cbegin(), line.units.cend(),
                                             [&u](const StockLedger::SerialUnit& o) { return o.rowId == u.rowId; }))
            line.units << u;
    lines << line;
    return {};
}

// The units passed in must not be a reference to this line's own list, which is emptied before
// they are read.
bool LoanDraft::modifyLine(int row, double quantity, const QList<StockLedger::SerialUnit>& units)
{
    if (row < 0 || row >= lines.size())
        return false;
    LoanLine& line = lines[row];
    line.quantity = quantity;
    line.units.clear();   // its own units are free again
    for (const StockLedger::SerialUnit& u : freeUnits(units, row))
        if (std::none_of(line.units.cbegin(), line.units.cend(),
                         [&u](const StockLedger::SerialUnit& o) { return o.rowId == u.rowId; }))
            line.units << u;
    return true;
}

// All checks run before the first assignment, so a refused entry leaves the line untouched. An
// invalid row also returns an empty text and changes nothing.
QString LoanDraft::modifyConversionLine(int row, const QString& price, const QString& quantity,
                                        const QString& discount, const QList<StockLedger::SerialUnit>& units)
{
    if (row < 0 || row >= lines.size())
        return {};
    const std::optional<Money> p = TypedNumber::parseMoney(price);
    if (!p)
        return TypedNumber::refusal(price);
    QString refusal;
    const std::optional<double> q = PlainQuantity::aboveZero(quantity, &refusal);
    if (!q)
        return refusal;
    const std::optional<double> z = TypedNumber::parseQuantity(discount);
    if (!z)
        return TypedNumber::refusal(discount);
    // With 3 lent, 3 may be sold and 4 is refused outright, unlike a give-back, where exceeding
    // the loan is only a question.
    if (*q > lines[row].lent)
        return QStringLiteral("转销售数量不能大于借货数量");
    try {
        LineTotal::of(*p, *q, *z);   // beyond the money range: refused here, not at the save
    } catch (const AppError& e) {
        return e.message();
    }
    modifyLine(row, *q, units);
    lines[row].price = *p;
    lines[row].discount = *z;
    return {};
}

bool LoanDraft::removeLine(int row)
{
    if (row < 0 || row >= lines.size())
        return false;
    lines.removeAt(row);
    return true;
}

// Keeps the first count lines: with 5 lines and a count of 3, the last two go. A negative count
// counts as 0 and empties the list.
void LoanDraft::removeLinesFrom(int count)
{
    while (lines.size() > qMax(count, 0))
        lines.removeLast();
}

double LoanDraft::totalQuantity() const { return DocumentTotals::totalQuantity(lines); }

Money LoanDraft::total() const
{
    Money sum;
    for (const LoanLine& l : lines)
        sum = sum + l.subtotal();
    return sum;
}

// Reports only the first obstacle, in the order of the checks. Salesperson and account are
// demanded for a conversion alone.
QString LoanDraft::saveRefusal() const
{
    if (m_warehouse.isEmpty())
        return QStringLiteral("请先填写仓库信息");
    if (header.customerCode.isEmpty())
        return QStringLiteral("请先填写客户信息");
    if (m_kind == Kind::Conversion) {
        if (header.salespersonCode.isEmpty())
            return QStringLiteral("请选择经办人");
        if (header.accountCode.isEmpty())
            return QStringLiteral("请选择操作账号");
    }
    if (lines.isEmpty())
        return m_kind == Kind::Lend ? QStringLiteral("无借货记录，不能保存单据")
                                    : QStringLiteral("无还货记录，不能保存单据");
    if (header.remark.size() > RemarkLength)
        return QStringLiteral("备注不能超过%1个字").arg(RemarkLength);
    return {};
}

// Customer, warehouse and the other header fields carry over to the next document.
void LoanDraft::reset(const QString& nextNumber)
{
    lines.clear();
    header.number = nextNumber;
}

QList<QVariantMap> LoanDraft::documentLines() const
{
    // Each map repeats the document's one warehouse, and a line's serials go into a single field
    // separated by carriage returns.
    QList<QVariantMap> maps;
    for (const LoanLine& l : lines)
        maps << QVariantMap{{QStringLiteral("spbianhao"), l.productCode},
                            {QStringLiteral("ckbianhao"), m_warehouse},
                            {QStringLiteral("shuliang"), l.quantity},
                            {QStringLiteral("ch1"), l.serials().join(QLatin1Char('\r'))}};
    return maps;
}

// Reads back only product and quantity from the fields documentLines() writes; a missing quantity
// counts as 1.
void LoanDraft::appendLine(const QVariantMap& line)
{
    // A line handed over as fields carries no units: only units chosen in the line dialog move.
    addLine(line.value(QStringLiteral("spbianhao")).toString(), line.value(QStringLiteral("shuliang"), 1.0).toDouble(),
            {});
}
