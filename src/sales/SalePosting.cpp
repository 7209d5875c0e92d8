/*
 * Turns a sale draft into stored rows and ledger movements, and undoes a stored sale. Posting
 * copies the draft, takes its refusal, then runs six steps under one number: points, money,
 * header, units, lines, stock. The steps share nothing but the draft and that number, so each
 * derives its figures anew. Serials are matched to taken units by text, once to refuse a mismatch
 * and again to build the list that leaves stock. Deleting checks the units before it reverses
 * money, points, stock and order delivery; a loan conversion's sale leaves early by its own path.
 */
#include "SalePosting.h"

#include "SaleDraft.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Quantity.h"
#include "core/Rights.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentKinds.h"
#include "documents/OrderDelivery.h"
#include "documents/SaleRows.h"
#include "documents/DocumentMoney.h"
#include "documents/DocumentTotals.h"
#include "finance/MoneyLedger.h"
#include "finance/PointsLedger.h"
#include "finance/PointsRule.h"
#include "stock/LoanPosting.h"
#include "stock/SerialList.h"
#include "stock/StockLedger.h"

#include <QSqlQuery>

namespace SalePosting {
namespace {

const QString KindWord = QStringLiteral("销售");       // beizhu of ledger rows, shiyou of points

// Service goods (sfjkc "否") keep no stock.
bool keepsStock(const QSqlDatabase& db, const QString& product)
{
    // Just the exact word "否" switches stock off; any other value, an empty one included, counts
    // as stock-keeping.
    return Sql::scalar(db, QStringLiteral("SELECT sfjkc FROM sp WHERE bianhao = ?"), {product}).toString()
        != QStringLiteral("否");
}

// Posting settles and deleting reverses with this same kind, so both follow one set of money
// rules.
const DocumentMoney::Kind& Settlement = Documents::saleMoney();

// A sale converted from a customer order delivers the order's lines of the same product.
void deliverOrder(const QString& order, const QString& product, double quantity)
{
    // A negative quantity takes a delivery back, which is how remove() uses it. The order may be
    // empty, since the callers don't test for that first.
    Documents::deliverOrder(Documents::KindId::CustomerOrder, order, product, quantity);
}

} // namespace

const DocumentPosting::Tables& tables() { return Documents::postingTables(Documents::KindId::Sale); }

QString draftRefusal(const SaleDraft& d)
{
    if (const QString refusal = d.saveRefusal(); !refusal.isEmpty())
        return refusal;
    QStringList listed;
    for (const SaleLine& l : d.lines) {
        if (const QString refusal = Quantity::refusal(l.quantity); !refusal.isEmpty())
            return refusal;
        listed << SerialList::split(l.serials);
    }
    // The lines' serials and the taken units are the same units: a serial written on a line is
    // marked sold, and a unit marked sold is on a line (so that the delete gives it back).
    QStringList taken = d.takenUnits().values();
    // Each match is erased, so one unit can answer for one listed serial only. If the lines list
    // A1 and a1 but one unit A1 was taken, the first finds it and the second is refused.
    for (const QString& serial : listed) {
        const auto it = std::find_if(taken.begin(), taken.end(),
                                     [&serial](const QString& t) { return t.compare(serial, Qt::CaseInsensitive) == 0; });
        if (it == taken.end())
            return QStringLiteral("串号%1不是此单据选中的商品").arg(serial);
        taken.erase(it);
    }
    // What is left over was marked as taken without standing on a line; posting it would sell a
    // unit that no line shows.
    if (!taken.isEmpty())
        return QStringLiteral("串号%1不在此单据的明细中").arg(taken.first());
    return {};
}

QList<StockLedger::SerialUnit> heldUnits(const SaleDraft& d)
{
    QList<std::pair<qint64, QString>> taken;   // compared as draftRefusal compares them
    for (auto it = d.takenUnits().cbegin(); it != d.takenUnits().cend(); ++it)
        taken.append({it.key(), it.value()});
    QList<StockLedger::SerialUnit> units;
    for (const SaleLine& l : d.lines) {
        for (const QString& serial : SerialList::split(l.serials)) {
            const auto it = std::find_if(taken.begin(), taken.end(), [&serial](const auto& t) {
                return t.second.compare(serial, Qt::CaseInsensitive) == 0;
            });
            // post() has already been through draftRefusal with the same matching, so this throw
            // matters to a caller that uses heldUnits or takeUnits directly.
            if (it == taken.end())
                throw AppError(QStringLiteral("串号%1不是此单据选中的商品").arg(serial));
            StockLedger::SerialUnit u;
            u.rowId = it->first;
            u.productCode = l.productCode;
            u.warehouseCode = l.warehouseCode;
            // The text comes from the taken unit, not from the line, because the two may differ in
            // letter case.
            u.serial = it->second;
            units.append(u);
            taken.erase(it);
        }
    }
    return units;
}

namespace Steps {

void points(const SaleDraft& d, const QString& number)
{
    const auto& h = d.header;
    // The rule sees the points of each line and the amount paid, and decides through points.book
    // whether a ledger row is written at all.
    const PointsRule::SalePoints points = PointsRule::salePoints(PointsRule::read(), d.linePoints(), h.paid);
    if (points.book)
        PointsLedger::book({h.customerCode, h.salespersonCode, h.date, points.points, KindWord, number,
                      QStringLiteral("增加"), number});
}

void money(const SaleDraft& d, const QString& number)
{
    DocumentMoney::settle(Settlement, DocumentMoney::documentOf(d, number, d.header.differenceIsDiscount));
}

void header(const SaleDraft& d, const QString& number)
{
    const auto& h = d.header;
    // Worked out again from the same rule, lines and paid amount as in points(), so the header's
    // figure and the booked one come from one calculation. Keep the inputs of both calls alike.
    const PointsRule::SalePoints points = PointsRule::salePoints(PointsRule::read(), d.linePoints(), h.paid);
    SaleRows::insertHeader({
        .branchCode = h.branchCode,
        .number = number,
        .paperNumber = h.paperNumber,
        .date = h.date,
        .customerCode = d.partyCode(),
        .warehouseCode = d.warehouseCode(),
        .salespersonCode = d.salespersonCode(),
        .total = d.linesTotal(),
        .discount = h.discount,
        .due = h.due,
        .paid = h.paid,
        .arrears = d.arrears(),
        .quantity = d.totalQuantity(),
        .otherCharges = h.otherCharges,
        .remark = h.remark,
        .accountCode = h.accountCode,
        .discountAmount = d.discountAmount(),
        .differenceWord = DocumentTotals::differenceWord(h.differenceIsDiscount),
        .saleMode = h.saleMode,
        .points = points.headerPoints,
        // In fen, as the ledger row books it: repayments (in fen) then bring it to exactly 0.
        .open = MoneyLedger::inFen(d.arrears()),
        .orderNumber = h.orderNumber.trimmed(),
    });
}

void takeUnits(const SaleDraft& d, const QString& number)
{
    // Every unit the draft took must still be in stock in its line's warehouse: one sold, lent or
    // moved by another desk meanwhile is neither sold twice nor sold out of the other warehouse.
    StockLedger::takeOut(StockLedger::postedBy(tables().headerTable, number), heldUnits(d));
}

void lines(const SaleDraft& d, const QString& number)
{
    const auto& h = d.header;
    for (const SaleLine& l : d.lines) {
        SaleRows::insertLine({number, l.productCode, l.warehouseCode, l.price, l.subtotal, l.avgPrice,
                              h.salespersonCode, h.customerCode, l.saleMode, l.serials, h.date, l.quantity,
                              l.discount, l.remark, l.commission});
        // The order number is trimmed just as header() stores it in yddh, so remove() later reads
        // back the same order to undo the delivery.
        deliverOrder(h.orderNumber.trimmed(), l.productCode, l.quantity);
    }
}

void stock(const SaleDraft& d)
{
    // Stock moves by line, not by product: two lines of 2 and 3 lower the row by 2 and then by 3.
    for (const SaleLine& l : d.lines)
        if (keepsStock(dm().db(), l.productCode))
            StockLedger::move(l.productCode, l.warehouseCode, -l.quantity);
}
} // namespace Steps

QString post(const SaleDraft& draft)
{
    const SaleDraft d = draft;   // the snapshot this posting reads
    // The refusal is computed from the snapshot d, not from the caller's draft, so what was
    // checked is what the steps write.
    return DocumentPosting::post(tables(), d.header.number, draftRefusal(d), [&d](const QString& number) {
        Steps::points(d, number);
        Steps::money(d, number);
        Steps::header(d, number);
        Steps::takeUnits(d, number);
        Steps::lines(d, number);
        Steps::stock(d);
    });
}

QString postWithFreshNumber(const SaleDraft& draft)
{
    // The numbers are cleared on a copy, so the caller's draft keeps the number it displays. An
    // empty number makes post() draw one.
    SaleDraft d = draft;
    d.header.number.clear();
    d.header.orderNumber.clear();
    return post(d);
}

QString removeRefusal(const QString& number)
{
    if (!HasPermission(dm().CurrentUserId, PermissionIdOf(QStringLiteral("xs_xsckdelete_frm"))))
        return QStringLiteral("您没有删除销售单的权限");
    const QSqlDatabase db = dm().db();
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT sfshangchuan FROM yewuzhu WHERE liushuihao = ?"), {number});
    if (!q.next())
        return QStringLiteral("单据%1不存在").arg(number);
    // Any text in sfshangchuan blocks the delete, since repayments booked against this sale would
    // be left without it.
    if (!q.value(0).toString().isEmpty())
        return QStringLiteral("此单据有还款记录，不能删除");
    return {};
}

void remove(const QString& number)
{
    const QSqlDatabase db = dm().db();
    DocumentPosting::remove(tables(), number, [&] {
        // Asked again here because a repayment may have been recorded, or the sale deleted, after
        // the user was asked to confirm.
        const QString refusal = removeRefusal(number);
        if (!refusal.isEmpty())
            throw AppError(refusal);

        QSqlQuery hq = Sql::query(db,
            QStringLiteral("SELECT ") + DocumentMoney::SettledColumns
                + QStringLiteral(", yddh, sfpf FROM yewuzhu WHERE liushuihao = ?"),
            {number});
        hq.next();
        const DocumentMoney::Settled settled = DocumentMoney::settledFrom(hq, number);
        // Positions 5 and 6 rely on SettledColumns holding exactly five columns; adding one there
        // shifts yddh and sfpf here.
        const QString order = hq.value(5).toString().trimmed();
        const bool conversion = hq.value(6).toString() == LoanPosting::ConversionSaleMode;
        // The values needed are copied out by now, so the SELECT is released before the writes
        // below begin.
        hq.finish();

        const StockLedger::Mover by = StockLedger::deletedBy(
            tables().headerTable, number, QStringLiteral("%1串号已有后续业务，不能删除此销售单"));
        if (conversion) {
            // The conversion moved neither stock nor units: its loan rows are what goes back.
            LoanPosting::reverseConversion(by);
            DocumentMoney::reverse(Settlement, settled, DocumentMoney::Netted::No);
            PointsLedger::removeDocument(number);
            return;
        }

        const QList<StockLedger::LineUnits> lines = StockLedger::storedLines(tables().lineTable, number);
        const QString unitRefusal = QStringLiteral("串号%1的商品已经不是此单据售出的状态，不能删除");
        // Runs before the reversals below, so a unit that has moved on refuses the delete first.
        // The units found are kept for putBackAsFound at the end.
        const QList<StockLedger::MovedUnit> sold =
            StockLedger::unitsAsLeft(by, lines, false, StockLedger::UnitState::InStock, unitRefusal);

        DocumentMoney::reverse(Settlement, settled);
        PointsLedger::removeDocument(number);   // the points its jfmx rows booked
        for (const StockLedger::LineUnits& l : lines) {
            // Mirrors lines() and stock() with the signs turned: a line of 3 lowered stock by 3
            // and delivered 3, so it now adds 3 to stock and delivers -3.
            if (keepsStock(db, l.productCode))
                StockLedger::move(l.productCode, l.warehouseCode, l.quantity);
            deliverOrder(order, l.productCode, -l.quantity);
        }
        StockLedger::putBackAsFound(by, sold, unitRefusal);
    });
}

} // namespace SalePosting
