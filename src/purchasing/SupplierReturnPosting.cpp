#include "SupplierReturnPosting.h"

#include "SupplierReturnDraft.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Quantity.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentMoney.h"
#include "documents/DocumentTotals.h"
#include "stock/BundleService.h"
#include "stock/StockLedger.h"

#include <QSqlQuery>

namespace SupplierReturnPosting {
namespace {

const DocumentMoney::Kind& Settlement = Documents::supplierReturnMoney();
const QString AgainRefusal = QStringLiteral("%1串号已经重新入库，不能删除此退货单");

const QString CarriedRefusal = StockLedger::carriedRefusalOf(QStringLiteral("退货单"));

StockLedger::Mover deletedBy(const QString& number)
{
    return StockLedger::deletedBy(tables().headerTable, number, AgainRefusal, CarriedRefusal);
}

// The day a returned unit came in where its history row kept none (an older file's history, filled
// by the upgrade, that knew no day): the date of the purchase that last brought it in, as the
// unit's history names it. Today where it names none (a unit the return's history does not name,
// or one never bought).
QDate receivedDate(const StockLedger::MovedUnit& unit)
{
    const QString& purchase = Documents::postingTables(Documents::KindId::Purchase).headerTable;
    const QString number = unit.recorded ? StockLedger::lastDocumentOf(unit.unit.rowId, purchase) : QString();
    QDate date;
    if (!number.isEmpty())
        date = DateUtil::dateFromDb(Sql::scalar(
            dm().db(), QStringLiteral("SELECT riqi FROM %1 WHERE liushuihao = ?").arg(purchase), {number}));
    return date.isValid() ? date : QDate::currentDate();
}

} // namespace

const DocumentPosting::Tables& tables() { return Documents::postingTables(Documents::KindId::SupplierReturn); }

QString draftRefusal(const SupplierReturnDraft& d)
{
    if (const QString refusal = d.saveRefusal(); !refusal.isEmpty())
        return refusal;
    for (const SupplierReturnLine& l : d.lines) {
        if (const QString refusal = Quantity::refusal(l.quantity); !refusal.isEmpty())
            return refusal;
        // The serials written are the units that leave: the delete brings back exactly these.
        if (l.serials.size() != l.units.size())
            return QStringLiteral("明细的串号和所选商品不一致");
    }
    return {};
}

QString post(const SupplierReturnDraft& draft)
{
    const SupplierReturnDraft d = draft;   // the snapshot this posting reads
    const auto& h = d.header;
    return DocumentPosting::post(tables(), h.number, draftRefusal(d), [&](const QString& number) {
        DocumentMoney::settle(Settlement, DocumentMoney::documentOf(d, number, h.differenceIsDiscount));

        DocumentPosting::Row header = DocumentMoney::headerColumns(d, number);
        header += DocumentPosting::Row{
            {QStringLiteral("chae"), DocumentTotals::differenceWord(h.differenceIsDiscount)},
        };
        DocumentPosting::insert(tables().headerTable, header);

        for (const SupplierReturnLine& l : d.lines) {
            // Every unit taken must still be in stock in the line's warehouse as its product: none
            // leaves twice, none leaves from a warehouse another desk moved it to.
            QList<StockLedger::SerialUnit> units(l.units.size());
            for (qsizetype i = 0; i < l.units.size(); ++i) {
                units[i].rowId = l.units[i];
                units[i].serial = l.serials.value(i);
            }
            StockLedger::removeUnits(StockLedger::postedBy(tables().headerTable, number),
                                     StockLedger::heldAs(units, l.productCode, l.warehouseCode));

            DocumentPosting::insert(tables().lineTable, {
                {QStringLiteral("liushuihao"), number},
                {QStringLiteral("spbianhao"), l.productCode},
                {QStringLiteral("ckbianhao"), l.warehouseCode},
                {QStringLiteral("danjia"), l.price.toDb()},
                {QStringLiteral("zhekou"), l.discount},
                {QStringLiteral("shuliang"), l.quantity},
                {QStringLiteral("xjjine"), l.subtotal.toDb()},
                {QStringLiteral("avgprice"), l.avgPrice.toDb()},
                {QStringLiteral("ywybianhao"), h.salespersonCode},
                {QStringLiteral("khbianhao"), h.supplierCode},
                {QStringLiteral("ch1"), l.storedSerials()},
                {QStringLiteral("rq"), DateUtil::toDb(h.date)},
            });
            StockLedger::move(l.productCode, l.warehouseCode, -l.quantity);   // no stock test
        }
    });
}


namespace {
// Why the return's lines cannot come back (empty: they can), and its units as its delete brings
// them back. Bringing a unit back that is in the serial table again would make two units of one
// phone; one of a product a bundle definition names since would break the bundle's stock by
// quantities.
QString linesRefusal(const QString& number, QList<StockLedger::LineUnits>& lines, QList<StockLedger::MovedUnit>& units)
{
    if (!Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM gsth WHERE liushuihao = ?"), {number}))
        return QStringLiteral("单据%1不存在").arg(number);
    lines = StockLedger::storedLines(tables().lineTable, number);
    for (const StockLedger::LineUnits& l : lines)
        if (!l.serials.isEmpty())
            if (const QString why = BundleService::serialRefusal(l.productCode); !why.isEmpty())
                return why;
    try {
        units = StockLedger::unitsRemovedBy(deletedBy(number), lines);
    } catch (const DbError&) {
        throw;
    } catch (const AppError& refusal) {
        return refusal.message();
    }
    return {};
}
} // namespace

QString removeRefusal(const QString& number)
{
    QList<StockLedger::LineUnits> lines;
    QList<StockLedger::MovedUnit> units;
    return linesRefusal(number, lines, units);
}

void remove(const QString& number)
{
    const QSqlDatabase db = dm().db();
    DocumentPosting::remove(tables(), number, [&] {
        QList<StockLedger::LineUnits> lines;
        QList<StockLedger::MovedUnit> units;
        if (const QString refusal = linesRefusal(number, lines, units); !refusal.isEmpty())
            throw AppError(refusal);

        QSqlQuery hq = Sql::query(db,
            QStringLiteral("SELECT ") + DocumentMoney::SettledColumns + QStringLiteral(" FROM gsth WHERE liushuihao = ?"),
            {number});
        hq.next();
        const DocumentMoney::Settled settled = DocumentMoney::settledFrom(hq, number);
        hq.finish();

        // The delete nets always, also for a return whose difference was written off.
        DocumentMoney::reverse(Settlement, settled);

        // Each unit comes back as it left: its own row, received on its own day, not today.
        const StockLedger::Mover by = deletedBy(number);
        qsizetype next = 0;
        for (const StockLedger::LineUnits& l : lines) {
            StockLedger::move(l.productCode, l.warehouseCode, l.quantity);
            for (qsizetype i = 0; i < l.serials.size(); ++i) {
                StockLedger::MovedUnit& u = units[next++];
                if (!u.before.received.isValid())
                    u.before.received = receivedDate(u);
                // Its text taken by another unit: two units would stand for one phone.
                if (StockLedger::restoreUnit(by, u, l.productCode, l.warehouseCode) == 0)
                    throw AppError(CarriedRefusal.arg(u.unit.serial, u.unit.serial));
            }
        }
    });
}

} // namespace SupplierReturnPosting
