#include "PurchasePosting.h"

#include "Order.h"
#include "PurchaseDraft.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Quantity.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentKinds.h"
#include "documents/OrderDelivery.h"
#include "documents/DocumentMoney.h"
#include "documents/DocumentTotals.h"
#include "stock/BundleService.h"
#include "stock/SerialList.h"
#include "stock/StockLedger.h"

#include <QSet>
#include <QSqlQuery>

namespace PurchasePosting {
namespace {

const DocumentMoney::Kind& Settlement = Documents::purchaseMoney();

QString storedRefusal(const QString& serial) { return serial + QStringLiteral("串号已经存保存过，不能够保存"); }

// The first of the units that the history does not name for this purchase (moved only before the
// history was kept) whose serial a purchase other than `number` carries in one of its lines: the
// history cannot tell which of the two bought the phone that stands. The lines read are those of
// the products of those units, each read once. A unit the history names is the history's to
// judge: nothing else is read for it. Asked after unitsAsLeft(), which holds every unit to its
// line's product, so no unit names another product.
QString carriedElsewhere(const QString& number, const QList<StockLedger::MovedUnit>& units)
{
    QStringList serials;
    QSet<QString> products;
    for (const StockLedger::MovedUnit& u : units)
        if (!u.recorded) {
            serials << u.unit.serial;
            products.insert(u.unit.productCode);
        }
    if (serials.isEmpty())
        return {};

    QSet<QString> wanted;   // folded
    for (const QString& s : serials)
        wanted.insert(SerialList::foldedSerial(s));
    QSet<QString> carried;
    const QSqlDatabase db = dm().db();
    for (const QString& product : products) {
        QSqlQuery q = Sql::query(db,
                                 QStringLiteral("SELECT ch1 FROM jhc WHERE spbianhao = ? AND liushuihao <> ? AND ch1 <> ''"),
                                 {product, number});
        while (q.next())
            for (const QString& s : SerialList::split(q.value(0).toString()))
                if (const QString f = SerialList::foldedSerial(s); wanted.contains(f))
                    carried.insert(f);
        q.finish();
    }
    for (const QString& s : serials)
        if (carried.contains(SerialList::foldedSerial(s)))
            return s;
    return {};
}

// No unit of a product a bundle definition names, read inside the posting's transaction (another
// desk may have defined the bundle since the draft took the serials).
void refuseBundleUnits(const PurchaseDraft& d)
{
    QSet<QString> asked;
    for (const PurchaseSerial& s : d.serials()) {
        if (asked.contains(SerialList::foldedSerial(s.productCode)))
            continue;
        asked.insert(SerialList::foldedSerial(s.productCode));
        if (const QString why = BundleService::serialRefusal(s.productCode); !why.isEmpty())
            throw AppError(why);
    }
}

} // namespace

const DocumentPosting::Tables& tables() { return Documents::postingTables(Documents::KindId::Purchase); }

QString draftRefusal(const PurchaseDraft& d)
{
    if (const QString refusal = d.saveRefusal(); !refusal.isEmpty())
        return refusal;
    // The serials written on the lines are the units the posting creates, per product (a serial
    // given twice is the posting's own refusal).
    auto key = [](const QString& product, const QString& serial) {
        return SerialList::foldedSerial(product) + QLatin1Char('\n') + SerialList::foldedSerial(serial);
    };
    QSet<QString> registered, written;
    for (const PurchaseSerial& s : d.serials())
        registered.insert(key(s.productCode, s.serial));
    for (const PurchaseLine& l : d.lines) {
        if (const QString refusal = Quantity::refusal(l.quantity); !refusal.isEmpty())
            return refusal;
        for (const QString& serial : SerialList::split(l.serials)) {
            if (!registered.contains(key(l.productCode, serial)))
                return QStringLiteral("串号%1不是此单据登记的新串号").arg(serial);
            written.insert(key(l.productCode, serial));
        }
    }
    for (const PurchaseSerial& s : d.serials())
        if (!written.contains(key(s.productCode, s.serial)))
            return QStringLiteral("串号%1不在此单据的明细中").arg(s.serial);
    return {};
}

QString post(const PurchaseDraft& draft)
{
    const PurchaseDraft d = draft;   // the snapshot this posting reads
    const auto& h = d.header;
    return DocumentPosting::post(tables(), h.number, draftRefusal(d), [&](const QString& number) {
        refuseBundleUnits(d);
        DocumentMoney::settle(Settlement, DocumentMoney::documentOf(d, number, h.arrearsAreDiscount));

        DocumentPosting::Row header = DocumentMoney::headerColumns(d, number);
        header += DocumentPosting::Row{
            {QStringLiteral("chae"), DocumentTotals::differenceWord(h.arrearsAreDiscount)},
        };
        DocumentPosting::insert(tables().headerTable, header);

        // New units only: a serial stored meanwhile (or twice on the document) is not received twice.
        QStringList seen;
        for (const PurchaseSerial& s : d.serials()) {
            if (SerialList::contains(seen, s.serial))
                throw AppError(s.serial + QStringLiteral("串号已经在刚才写过，不能够保存"));
            seen << s.serial;
            if (StockLedger::addUnit(StockLedger::postedBy(tables().headerTable, number), s.productCode,
                                     d.warehouseCode(), s.serial, h.date) == 0)
                throw AppError(storedRefusal(s.serial));
        }

        const Money perUnit = PurchaseRules::otherChargesPerUnit(h.otherCharges, d.totalQuantity());
        const QString order = h.sourceOrder.trimmed();
        for (const PurchaseLine& l : d.lines) {
            DocumentPosting::insert(tables().lineTable, {
                {QStringLiteral("liushuihao"), number},
                {QStringLiteral("spbianhao"), l.productCode},
                {QStringLiteral("ckbianhao"), d.warehouseCode()},
                {QStringLiteral("jinjia"), l.price.toDb()},
                {QStringLiteral("zhekou"), l.discount},
                {QStringLiteral("shuliang"), l.quantity},
                {QStringLiteral("xjjine"), l.subtotal.toDb()},
                {QStringLiteral("ywybianhao"), h.salespersonCode},
                {QStringLiteral("khbianhao"), h.supplierCode},
                {QStringLiteral("jhrq"), DateUtil::toDb(h.date)},
                {QStringLiteral("ch1"), l.serials},
            });
            // The cost first: it averages over the stock before this line's receipt.
            UpdateAvgPrice(l.productCode, l.quantity, l.price * l.discount + perUnit);
            StockLedger::move(l.productCode, d.warehouseCode(), l.quantity);
            Documents::deliverOrder(Documents::KindId::PurchaseOrder, order, l.productCode, l.quantity);
        }
    });
}

void remove(const QString& number)
{
    const QSqlDatabase db = dm().db();
    DocumentPosting::remove(tables(), number, [&] {
        QSqlQuery hq = Sql::query(db,
            QStringLiteral("SELECT ") + DocumentMoney::SettledColumns
                + QStringLiteral(", zshuliang FROM jh WHERE liushuihao = ?"),
            {number});
        hq.next();
        const DocumentMoney::Settled settled = DocumentMoney::settledFrom(hq, number);
        const double quantity = hq.value(5).toDouble();
        hq.finish();

        struct Line {
            QString product, warehouse;
            Money price;
            double discount, quantity;
        };
        QList<Line> lines;
        QList<StockLedger::LineUnits> units;
        QSqlQuery lq = Sql::query(db,
            QStringLiteral("SELECT spbianhao, ckbianhao, ch1, jinjia, zhekou, shuliang FROM jhc "
                           "WHERE liushuihao = ? ORDER BY rowid"),
            {number});
        while (lq.next()) {
            lines.append({lq.value(0).toString(), lq.value(1).toString(), Money::fromVariant(lq.value(3)),
                          lq.value(4).isNull() ? 1.0 : lq.value(4).toDouble(), lq.value(5).toDouble()});
            units.append({lq.value(0).toString(), lq.value(1).toString(), SerialList::split(lq.value(2).toString())});
        }
        lq.finish();

        // Every unit must still be as the purchase left it, and no other purchase carries it
        // (bought again after it left): nothing else's serial row is touched. A phone this
        // purchase bought again goes back gone under the text it left with: never while another
        // unit carries that text.
        const QString refusal = QStringLiteral("%1串号已有后续业务，不能删除此进货单");
        const StockLedger::Mover by = StockLedger::deletedBy(
            tables().headerTable, number, refusal,
            StockLedger::carriedRefusalOf(QStringLiteral("进货单")));
        const QList<StockLedger::MovedUnit> received =
            StockLedger::unitsAsLeft(by, units, true, StockLedger::UnitState::Created, refusal);
        if (const QString serial = carriedElsewhere(number, received); !serial.isEmpty())
            throw AppError(refusal.arg(serial));

        DocumentMoney::reverse(Settlement, settled);

        // Last line first, so that a product on two lines comes back through the same averages.
        const Money perUnit = PurchaseRules::otherChargesPerUnit(settled.otherCharges, quantity);
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            UpdateAvgPrice(it->product, -it->quantity, it->price * it->discount + perUnit);
            StockLedger::move(it->product, it->warehouse, -it->quantity);
        }
        StockLedger::putBackAsFound(by, received, refusal);
    });
}

} // namespace PurchasePosting
