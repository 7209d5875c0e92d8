#include "LoanPosting.h"

#include "LoanDraft.h"
#include "BundleService.h"
#include "LoanLedger.h"
#include "PlainQuantity.h"
#include "SerialList.h"
#include "StockLedger.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Quantity.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentPosting.h"
#include "documents/DocumentKinds.h"
#include "documents/SaleRows.h"
#include "finance/MoneyLedger.h"

#include <QSqlQuery>

#include <functional>

namespace LoanPosting {
namespace {

// A give-back or conversion line against its lend row as stored now: the row exists and still
// lists every serial of the line. Returns what it has out.
LoanLedger::Outstanding lendRowOf(const LoanLine& l)
{
    const auto lend = LoanLedger::outstanding(l.lendLineId);
    if (!lend || lend->productCode.compare(l.productCode, Qt::CaseInsensitive) != 0)
        throw AppError(QStringLiteral("借货记录%1不存在").arg(l.lendLineId));
    for (const QString& s : l.serials())
        if (!SerialList::contains(lend->serials, s))
            throw AppError(QStringLiteral("串号%1已不在借货记录中").arg(s));
    return *lend;
}

LoanLedger::Line ledgerLine(const LoanDraft& d, const LoanLine& l, const QString& number)
{
    const auto& h = d.header;
    return {h.customerCode, d.warehouse(), l.productCode, h.date, number, h.paperNumber, h.salespersonCode,
            h.remark, l.quantity, l.serials(), l.lendLineId};
}

// A give-back's or conversion's units as the posting expects them: of the line's product, each in
// the warehouse where it was read when the list handed the line over (the unit's own; the lend
// row's for a unit read without one). A lend row written by an earlier version may name another
// warehouse than its units': the unit, not the row, says where it is. A unit another desk changed
// since still refuses by its mark.
QList<StockLedger::SerialUnit> unitsAsRead(const LoanLine& l, const LoanLedger::Outstanding& lend)
{
    QList<StockLedger::SerialUnit> units = l.units;
    for (StockLedger::SerialUnit& u : units) {
        u.productCode = l.productCode;
        if (u.warehouseCode.isEmpty())
            u.warehouseCode = lend.warehouseCode;
    }
    return units;
}

// The unit history names a document by its header table: the lend and give-back by khjiehuo, the
// conversion by its sale, through whose delete it goes back.
StockLedger::Mover postedAs(Documents::KindId kind, const QString& number)
{
    return StockLedger::postedBy(Documents::postingTables(kind).headerTable, number);
}

// One transaction through the skeleton under a fresh number (the number the form shows is a
// preview); the refusal first (nothing written). The loans' rows are all in khjiehuo.
QString post(const LoanDraft& draft, Documents::KindId kind, const std::function<void(const LoanDraft&, const QString&)>& write)
{
    const LoanDraft d = draft;   // the snapshot this posting reads
    return DocumentPosting::post(Documents::postingTables(kind), QString(), draftRefusal(d),
                                 [&](const QString& number) { write(d, number); });
}

void requireKind(const LoanDraft& d, LoanDraft::Kind kind)
{
    if (d.kind() != kind)
        throw AppError(QStringLiteral("单据类型不符"));
}
} // namespace

QString draftRefusal(const LoanDraft& d)
{
    if (const QString refusal = d.saveRefusal(); !refusal.isEmpty())
        return refusal;
    for (const LoanLine& l : d.lines) {
        // Above 0 at the stock's places, as the line dialogs hold it.
        if (const QString refusal = PlainQuantity::aboveZeroRefusal(l.quantity); !refusal.isEmpty())
            return refusal;
        if (d.kind() == LoanDraft::Kind::Conversion && l.quantity > l.lent)
            return QStringLiteral("转销售数量不能大于借货数量");
    }
    return {};
}

QString postLend(const LoanDraft& draft)
{
    requireKind(draft, LoanDraft::Kind::Lend);
    return post(draft, Documents::KindId::Lend, [](const LoanDraft& d, const QString& number) {
        // No unit of a bundle or a component is lent (the product may have been marked or defined
        // since the draft took it).
        BundleService::refuseUnitsOf(BundleService::productsWithUnits(d.lines));
        for (const LoanLine& l : d.lines) {
            LoanLedger::addLine(LoanLedger::Kind::Lend, ledgerLine(d, l, number));
            StockLedger::move(l.productCode, d.warehouse(), -l.quantity);
            StockLedger::takeOut(postedAs(Documents::KindId::Lend, number),
                                 StockLedger::heldAs(l.units, l.productCode, d.warehouse()),
                                 QStringLiteral("串号%1已不在借货仓库的库存中"));
        }
    });
}

QString postGiveBack(const LoanDraft& draft)
{
    requireKind(draft, LoanDraft::Kind::GiveBack);
    return post(draft, Documents::KindId::GiveBack, [](const LoanDraft& d, const QString& number) {
        for (const LoanLine& l : d.lines) {
            const LoanLedger::Outstanding lend = lendRowOf(l);
            LoanLedger::addLine(LoanLedger::Kind::GiveBack, ledgerLine(d, l, number));
            StockLedger::move(l.productCode, d.warehouse(), l.quantity);
            LoanLedger::settle(l.lendLineId, l.quantity, l.serials());
            // Out of the lend warehouse's stock, back into the give-back's warehouse: stock row
            // and units together.
            StockLedger::putBack(postedAs(Documents::KindId::GiveBack, number), unitsAsRead(l, lend), d.warehouse(),
                                 QStringLiteral("串号%1已不在借货记录中"));
        }
    });
}

QString postConversion(const LoanDraft& draft)
{
    requireKind(draft, LoanDraft::Kind::Conversion);
    return post(draft, Documents::KindId::LoanConversion, [](const LoanDraft& d, const QString& number) {
        const auto& h = d.header;
        const Money total = d.total();
        for (const LoanLine& l : d.lines) {
            const LoanLedger::Outstanding lend = lendRowOf(l);
            if (l.quantity > lend.quantity)
                throw AppError(QStringLiteral("转销售数量不能大于借货数量"));
            // The sale takes the lent units as they are: still out of the lend warehouse's stock.
            StockLedger::requireUnits(postedAs(Documents::KindId::Sale, number), unitsAsRead(l, lend), false,
                                      QStringLiteral("串号%1已不在借货记录中"));
            LoanLedger::Line row = ledgerLine(d, l, number);
            row.serials.clear();   // a conversion row lists none: its sale line does
            LoanLedger::addLine(LoanLedger::Kind::Conversion, row);
            SaleRows::insertLine({number, l.productCode, d.warehouse(), l.price, l.subtotal(), l.avgPrice,
                                  h.salespersonCode, h.customerCode, ConversionSaleMode,
                                  l.serials().join(QLatin1Char('\r')), h.date, l.quantity, l.discount, QString(),
                                  l.commission});
            LoanLedger::settle(l.lendLineId, l.quantity, l.serials());
        }
        SaleRows::insertHeader({
            .number = number,
            .paperNumber = h.paperNumber,
            .date = h.date,
            .customerCode = h.customerCode,
            .warehouseCode = d.warehouse(),
            .salespersonCode = h.salespersonCode,
            .total = total,
            .due = total,
            .paid = total,
            .quantity = Quantity::stored(d.totalQuantity()),
            .remark = h.remark,
            .accountCode = h.accountCode,
            .saleMode = ConversionSaleMode,
        });
        // Paid in full: the account with its journal row, written as a sale's (so the sale's delete
        // removes it), and the customer's turnover; no ledger or points row and no netting of the
        // customer's balances.
        MoneyLedger::bookJournalRow({h.accountCode, total, ConversionSaleMode, h.salespersonCode, h.customerName,
                                     Documents::saleMoney().source, number, h.date});
        MoneyLedger::addToBalances(MoneyLedger::Party::Customer, h.customerCode, {total, Money(), Money()});
    });
}

void reverseConversion(const StockLedger::Mover& by)
{
    const QString& number = by.number;
    const DocumentPosting::Tables& sale = Documents::postingTables(Documents::KindId::Sale);
    struct Row {
        qint64 id = 0;
        QString productCode;
        double quantity = 0;   // stored, negative
        qint64 lendLineId = 0;
    };
    QList<Row> rows;
    QSqlQuery q = Sql::query(dm().db(),
        QStringLiteral("SELECT id, spbianhao, COALESCE(shuliang, 0), COALESCE(jhid, 0) FROM khjiehuo "
                       "WHERE bianhao = ? AND jh = 'h' AND wc = ? ORDER BY id"),
        {number, ConversionRowMark});
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toLongLong()});
    q.finish();

    // One conversion row per sale line, written together: the row names the lend line it settled
    // (conversions saved before the rows kept it cannot be undone).
    QList<StockLedger::LineUnits> lines = StockLedger::storedLines(sale.lineTable, number);
    const QString unknownLend = QStringLiteral("此借货转销售单没有记下所转的借货记录，不能删除");
    if (rows.size() != lines.size())
        throw AppError(unknownLend);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].lendLineId <= 0 || rows[i].productCode.compare(lines[i].productCode, Qt::CaseInsensitive) != 0)
            throw AppError(unknownLend);
        if (!LoanLedger::outstanding(rows[i].lendLineId))
            throw AppError(QStringLiteral("借货记录%1不存在").arg(rows[i].lendLineId));
        lines[i].warehouseCode.clear();   // the conversion took the units wherever they stood
    }

    // Each unit still as the conversion left it (sold), and the conversion its last move.
    const QString unitRefusal = QStringLiteral("串号%1的商品已经不是此单据售出的状态，不能删除");
    const QList<StockLedger::MovedUnit> units =
        StockLedger::unitsAsLeft(by, lines, false, StockLedger::UnitState::Lent, unitRefusal);
    StockLedger::putBackAsFound(by, units, unitRefusal);

    // The lend rows list the units again under the texts they carry now (renamed since the sale's
    // lines were written, while back in stock).
    qsizetype next = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QStringList serials;
        for (qsizetype k = 0; k < lines[i].serials.size(); ++k)
            serials << units[next++].currentSerial;
        LoanLedger::reopen(rows[i].lendLineId, -rows[i].quantity, serials);
        LoanLedger::removeLine(rows[i].id);
    }
}
}
