#include "ReturnPosting.h"

#include "ReturnDraft.h"
#include "SalePosting.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentMoney.h"
#include "documents/DocumentTotals.h"
#include "finance/PointsLedger.h"
#include "finance/PointsRule.h"
#include "stock/BundleService.h"
#include "stock/LoanLedger.h"
#include "stock/StockLedger.h"

#include <QSqlQuery>

namespace ReturnPosting {
namespace {

QVariant nullable(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); }

// A lent unit is out of stock but not sold: it comes back through the give-back, not a return.
void refuseLentUnits(const QList<StockLedger::SerialUnit>& units)
{
    for (const StockLedger::SerialUnit& u : units)
        if (LoanLedger::isLent(u.productCode, u.serial, false))
            throw AppError(QStringLiteral("串号%1的商品是借出的商品，不能退货").arg(u.serial));
}
} // namespace

const DocumentPosting::Tables& tables() { return Documents::postingTables(Documents::KindId::CustomerReturn); }

// The journal and ledger rows are written in the order the ledgers read them back: the refund
// first unless the customer ends up owing the shop more (a ledger row raising the arrears),
// when the ledger row comes first.
const DocumentMoney::Kind& settlement()
{
    return Documents::customerReturnMoney();
}

QString draftRefusal(const ReturnDraft& draft) { return SalePosting::draftRefusal(draft); }

QString post(const ReturnDraft& draft)
{
    const ReturnDraft d = draft;   // the snapshot this posting reads
    const auto& h = d.header;
    return DocumentPosting::post(tables(), h.number, draftRefusal(d), [&](const QString& number) {
        // Points taken off by the rule in force (booked also when 0).
        const PointsRule::SalePoints points = PointsRule::salePoints(PointsRule::read(), d.linePoints(), h.paid);
        if (points.book) {
            PointsLedger::book({h.customerCode, h.salespersonCode, h.date, -points.points, QStringLiteral("退货"), number,
                          QStringLiteral("减少"), number});
        }

        DocumentMoney::settle(settlement(), DocumentMoney::documentOf(d, number, h.differenceIsDiscount));

        DocumentPosting::Row header = DocumentMoney::headerColumns(d, number);
        header += DocumentPosting::Row{
            {QStringLiteral("chae"), DocumentTotals::differenceWord(h.differenceIsDiscount)},
            {QStringLiteral("jifen"), nullable(points.headerPoints)},
        };
        DocumentPosting::insert(tables().headerTable, header);

        // Every unit taken back must still be sold as its line's product: one returned (or
        // returned and moved) meanwhile by another desk is not returned twice.
        const QList<StockLedger::SerialUnit> units = SalePosting::heldUnits(d);
        refuseLentUnits(units);
        // No unit of a bundle or a component comes back into stock (the product may have been
        // marked or defined since the sale).
        QStringList products;
        for (const StockLedger::SerialUnit& u : units)
            products << u.productCode;
        BundleService::refuseUnitsOf(products);
        StockLedger::returnToStock(StockLedger::postedBy(tables().headerTable, number), units, d.warehouseCode(),
                                   QStringLiteral("仓库中串号%1的商品尚未销售出去"));

        for (const SaleLine& l : d.lines) {
            DocumentPosting::insert(tables().lineTable, {
                {QStringLiteral("liushuihao"), number},
                {QStringLiteral("spbianhao"), l.productCode},
                {QStringLiteral("ckbianhao"), l.warehouseCode},
                {QStringLiteral("danjia"), l.price.toDb()},
                {QStringLiteral("xjjine"), l.subtotal.toDb()},
                {QStringLiteral("avgprice"), l.avgPrice.toDb()},
                {QStringLiteral("ywybianhao"), h.salespersonCode},
                {QStringLiteral("khbianhao"), h.customerCode},
                {QStringLiteral("sfpf"), KindWord},
                {QStringLiteral("ch1"), l.serials},
                {QStringLiteral("thrq"), DateUtil::toDb(h.date)},
                {QStringLiteral("shuliang"), l.quantity},
                {QStringLiteral("zhekou"), l.discount},
                {QStringLiteral("zdyms"), l.remark},
                {QStringLiteral("tcds"), l.commission},
            });
            StockLedger::move(l.productCode, d.warehouseCode(), l.quantity);
        }
    });
}

void remove(const QString& number)
{
    const QSqlDatabase db = dm().db();
    DocumentPosting::remove(tables(), number, [&] {
        QSqlQuery hq = Sql::query(db,
            QStringLiteral("SELECT ") + DocumentMoney::SettledColumns + QStringLiteral(" FROM th WHERE liushuihao = ?"),
            {number});
        hq.next();
        const DocumentMoney::Settled settled = DocumentMoney::settledFrom(hq, number);
        hq.finish();

        const QList<StockLedger::LineUnits> lines = StockLedger::storedLines(tables().lineTable, number);
        // A unit taken back must still be in stock where the return put it; one sold or moved
        // since would otherwise leave the stock twice. It goes back sold from the warehouse of its
        // sale, as the return found it.
        const QString unitRefusal = QStringLiteral("串号%1的商品已经不是此单据退回的状态，不能删除");
        const StockLedger::Mover by =
            StockLedger::deletedBy(tables().headerTable, number, QStringLiteral("%1串号已有后续业务，不能删除此退货单"));
        const QList<StockLedger::MovedUnit> back =
            StockLedger::unitsAsLeft(by, lines, true, StockLedger::UnitState::Sold, unitRefusal);

        // The posting took qkjine off the arrears (a negative one raised them) and paid out
        // sfjine + qita; the points come back as the return's own rows booked them.
        DocumentMoney::reverse(settlement(), settled);
        PointsLedger::removeDocument(number);
        for (const StockLedger::LineUnits& l : lines)
            StockLedger::move(l.productCode, l.warehouseCode, -l.quantity);
        StockLedger::putBackAsFound(by, back, unitRefusal);
    });
}
}
