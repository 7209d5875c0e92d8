#include "FaultOps.h"

#include "documents/DocumentKinds.h"
#include "ShopFolder.h"
#include "ShopGenerator.h"
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "finance/OtherMoney.h"
#include "finance/PartyMoney.h"
#include "core/Numbers.h"
#include "platform/AppPaths.h"
#include "purchasing/Order.h"
#include "repairs/OutsideGoods.h"
#include "repairs/Repairs.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/SupplierReturnDraft.h"
#include "purchasing/SupplierReturnPosting.h"
#include "sales/ReturnDraft.h"
#include "sales/ReturnPosting.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "stock/BundleService.h"
#include "stock/LoanDraft.h"
#include "stock/LoanPosting.h"
#include "stock/LoanQueries.h"
#include "stock/SerialTrace.h"
#include "stock/StockLedger.h"
#include "stock/TransferDraft.h"
#include "stock/TransferPosting.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <functional>
#include <optional>

using Documents::KindId;
using Repairs::RepairKind;

namespace FaultOps {
namespace {
const QDate Day(2025, 12, 31);
const int StoreSize = 150;   // lends and repairs made by prepare for a loop to take from

QSqlDatabase db() { return dm().db(); }

QStringList column(const QString& sql, const QVariantList& binds = {})
{
    QStringList out;
    QSqlQuery q = Sql::query(db(), sql, binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The master codes a posting names, read once per loop.
struct Masters {
    QStringList warehouses, customers, suppliers, salespeople, accounts, services;
};
const Masters& masters()
{
    static const Masters m = [] {
        Masters r{
            column(QStringLiteral("SELECT bianhao FROM ck ORDER BY bianhao")),
            column(QStringLiteral("SELECT bianhao FROM khinfo ORDER BY rowid LIMIT 500")),
            column(QStringLiteral("SELECT bianhao FROM gy ORDER BY rowid")),
            column(QStringLiteral("SELECT bianhao FROM yewuyuan ORDER BY rowid")),
            column(QStringLiteral("SELECT bianhao FROM gscc ORDER BY rowid")),
            column(QStringLiteral("SELECT bianhao FROM sp WHERE sfjkc = '否' ORDER BY rowid LIMIT 50")),
        };
        if (r.warehouses.size() < 2 || r.customers.isEmpty() || r.suppliers.isEmpty() || r.salespeople.isEmpty()
            || r.accounts.isEmpty())
            throw AppError(QStringLiteral("the shop lacks the master data the postings name"));
        return r;
    }();
    return m;
}

QString pick(ShopRandom& rnd, const QStringList& from) { return from.at(rnd.below(int(from.size()))); }
QString otherWarehouse(ShopRandom& rnd, const QString& than)
{
    QStringList others = masters().warehouses;
    others.removeAll(than);
    return pick(rnd, others);
}

// Goods without serials that the warehouse holds a few of (not bundles, not split products).
const QStringList& goodsIn(const QString& warehouse)
{
    static QHash<QString, QStringList> cache;
    auto it = cache.find(warehouse);
    if (it == cache.end())
        it = cache.insert(warehouse, column(QStringLiteral(
            "SELECT k.spbianhao FROM kc k JOIN sp p ON p.bianhao = k.spbianhao WHERE k.ckbianhao = ? AND k.kcshuliang >= 3 "
            "AND p.sfjkc = '是' AND COALESCE(p.sfkb, '') <> '是' AND COALESCE(p.cfptsp, '') = '' "
            "AND NOT EXISTS (SELECT 1 FROM spch s WHERE s.spbianhao = k.spbianhao) "
            "AND k.spbianhao NOT IN (SELECT spbianhao FROM cfptsp UNION SELECT sp FROM cfptsp) ORDER BY k.rowid"),
            {warehouse}));
    return *it;
}

using Units = QMap<QString, QList<StockLedger::SerialUnit>>;   // by product

// Up to `count` serial units in stock in the warehouse, from the serial row `from` on (wrapping
// to the first), by product.
Units unitsIn(const QString& warehouse, int count, qint64 from)
{
    Units out;
    int found = 0;
    for (const qint64 start : {from, qint64(0)}) {
        QSqlQuery q = Sql::query(db(), QStringLiteral(
            "SELECT rowid, spbianhao, ch1 FROM spch WHERE rowid >= ? AND sl = 1 AND ckbianhao = ? ORDER BY rowid LIMIT ?"),
            {start, warehouse, count});
        while (q.next() && found < count) {
            StockLedger::SerialUnit u;
            u.rowId = q.value(0).toLongLong();
            u.productCode = q.value(1).toString();
            u.warehouseCode = warehouse;
            u.serial = q.value(2).toString();
            u.inStock = true;
            bool taken = false;
            for (const auto& list : std::as_const(out))
                for (const StockLedger::SerialUnit& t : list)
                    taken = taken || t.rowId == u.rowId;
            if (taken)
                continue;
            out[u.productCode] << u;
            ++found;
        }
        if (found == count || start == 0)
            break;
    }
    return out;
}

qint64 randomSerialRow(ShopRandom& rnd)
{
    const qint64 top = Sql::scalar(db(), QStringLiteral("SELECT COALESCE(max(rowid), 0) FROM spch")).toLongLong();
    return qint64(rnd.next() % quint64(std::max<qint64>(1, top)));
}

// A sale of the units from their warehouse, paid in full, as the sales desk posts a scan of each.
SaleDraft saleOf(ShopRandom& rnd, const QString& warehouse, const Units& units)
{
    SaleDraft d;
    d.setWarehouse(warehouse, warehouse);
    auto& h = d.header;
    h.date = Day;
    h.customerCode = pick(rnd, masters().customers);
    h.customerName = h.customerCode;
    h.salespersonCode = pick(rnd, masters().salespeople);
    h.accountCode = pick(rnd, masters().accounts);
    for (const auto& list : units) {
        for (const StockLedger::SerialUnit& u : list) {
            QSqlQuery p = Sql::query(db(), QStringLiteral("SELECT lsjia, avgPrice FROM sp WHERE bianhao = ?"), {u.productCode});
            p.next();
            SaleLine line;
            line.productCode = u.productCode;
            line.warehouseCode = warehouse;
            line.serials = u.serial;
            line.price = Money::fromVariant(p.value(0));
            line.subtotal = line.price;
            line.avgPrice = Money::fromVariant(p.value(1));
            line.saleMode = h.saleMode;
            line.unitPoints = 1;
            d.lines.append(line);
            d.markTaken(u.rowId, u.serial);
        }
    }
    d.recomputeDue();
    h.paid = h.due;
    return d;
}

TransferDraft transferOf(ShopRandom& rnd, const QString& from, const QString& to, const Units& units)
{
    TransferDraft d;
    d.setSource(from, from);
    d.setTarget(to, to);
    d.header.date = Day;
    d.header.salespersonCode = pick(rnd, masters().salespeople);
    for (auto it = units.cbegin(); it != units.cend(); ++it)
        d.addLine(it.key(), double(it->size()), *it);
    return d;
}

void sale(ShopRandom& rnd)
{
    const SaleDraft d = ShopSamples::serialSale(rnd, 3, Day);
    if (d.lines.isEmpty())
        throw AppError(QStringLiteral("no units left to sell"));
    SalePosting::post(d);
}

// Phones and sometimes goods from one warehouse to another.
void transfer(ShopRandom& rnd)
{
    const QString from = pick(rnd, masters().warehouses);
    TransferDraft d = transferOf(rnd, from, otherWarehouse(rnd, from), unitsIn(from, rnd.between(1, 3), randomSerialRow(rnd)));
    if (const QStringList& goods = goodsIn(from); !goods.isEmpty() && rnd.chance(50))
        d.addLine(pick(rnd, goods), rnd.between(1, 3), {});
    if (d.lines.isEmpty())
        throw AppError(QStringLiteral("nothing left to transfer"));
    TransferPosting::post(d);
}

// The bundle whose component has opening stock (a product the shop's openings list); empty when
// the shop has none.
QString openingStockBundle()
{
    QStringList marks;
    QVariantList products;
    for (const ShopCheck::Openings::Stock& o : ShopFolder::readOpenings(AppPaths::root()).stock) {
        marks << QStringLiteral("?");
        products << o.product;
    }
    if (products.isEmpty())
        return {};
    return Sql::scalar(db(), QStringLiteral("SELECT min(sp) FROM dbsp WHERE spbianhao IN (%1)").arg(marks.join(QLatin1Char(','))),
                       products).toString();
}

// The bundle assembled or split in the warehouse that gave its components or in another.
void bundle(ShopRandom& rnd, bool assemble, const QString& code)
{
    if (code.isEmpty())
        throw AppError(QStringLiteral("the shop has no such bundle"));
    const QString home = Sql::scalar(db(), QStringLiteral("SELECT kbchangku FROM dbsp WHERE sp = ? LIMIT 1"), {code}).toString();
    const QString warehouse = rnd.chance(70) ? home : pick(rnd, masters().warehouses);
    const double n = rnd.between(1, 3);
    if (assemble)
        BundleService::assemble(code, n, warehouse);
    else
        BundleService::split(code, n, warehouse);
}

// The shop's first bundle (the first defined) or, every other time or so, the bundle whose
// component has opening stock.
void bundle(ShopRandom& rnd, bool assemble)
{
    const QString withOpening = openingStockBundle();
    bundle(rnd, assemble, !withOpening.isEmpty() && rnd.chance(50)
                              ? withOpening : Sql::scalar(db(), QStringLiteral("SELECT sp FROM dbsp ORDER BY rowid LIMIT 1")).toString());
}

// A lend of one or two phones and sometimes goods to a customer; its number.
QString lend(ShopRandom& rnd)
{
    const QString warehouse = pick(rnd, masters().warehouses);
    LoanDraft d(LoanDraft::Kind::Lend);
    d.setWarehouse(warehouse);
    d.header.date = Day;
    d.header.customerCode = pick(rnd, masters().customers);
    d.header.salespersonCode = pick(rnd, masters().salespeople);
    const Units units = unitsIn(warehouse, rnd.between(1, 2), randomSerialRow(rnd));
    for (auto it = units.cbegin(); it != units.cend(); ++it)
        d.addLine(it.key(), double(it->size()), *it);
    if (const QStringList& goods = goodsIn(warehouse); !goods.isEmpty() && (d.lines.isEmpty() || rnd.chance(50)))
        d.addLine(pick(rnd, goods), rnd.between(1, 3), {});
    if (d.lines.isEmpty())
        throw AppError(QStringLiteral("nothing left to lend"));
    return LoanPosting::postLend(d);
}

// A give-back or conversion of a lend still out (a lend first when none is): whole, or its first
// line only, one unit of it; a give-back now and then into another warehouse.
void settleLend(ShopRandom& rnd, LoanDraft::Kind kind)
{
    const QStringList out = column(QStringLiteral("SELECT DISTINCT bianhao FROM khjiehuo WHERE jh = 'j' AND sysl > 0 ORDER BY bianhao"));
    const QString number = out.isEmpty() ? lend(rnd) : pick(rnd, out);
    LoanDraft d(kind);
    d.header.date = Day;
    d.header.salespersonCode = pick(rnd, masters().salespeople);
    d.header.accountCode = pick(rnd, masters().accounts);
    d.handOver(LoanQueries::handedOver({0, number}));
    if (d.lines.isEmpty())
        throw AppError(QStringLiteral("lend %1 has nothing out").arg(number));
    if (rnd.chance(30)) {
        const LoanLine first = d.lines.first();
        d.lines = d.lines.mid(0, 1);
        if (first.quantity > 1) {
            if (kind == LoanDraft::Kind::Conversion) {
                const QString refusal = d.modifyConversionLine(0, first.price.toString(), QStringLiteral("1"), QStringLiteral("1"),
                                                               first.units.mid(0, 1));
                if (!refusal.isEmpty())
                    throw AppError(refusal);
            } else {
                d.modifyLine(0, 1, first.units.mid(0, 1));
            }
        }
    }
    if (kind == LoanDraft::Kind::GiveBack) {
        if (rnd.chance(30))
            d.setWarehouse(otherWarehouse(rnd, d.warehouse()));
        LoanPosting::postGiveBack(d);
    } else {
        LoanPosting::postConversion(d);
    }
}

// Repairs: a reference to one of either kind.
struct RepairRef {
    RepairKind kind;
    QString number;
};

RepairRef registerRepair(ShopRandom& rnd)
{
    if (rnd.chance(60)) {
        // A unit the shop sold, brought back for repair (not one already in for repair).
        const QString serial = Sql::scalar(db(), QStringLiteral("SELECT ch1 FROM spch WHERE rowid >= ? AND sl = 0 ORDER BY rowid LIMIT 1"),
                                           {randomSerialRow(rnd)}).toString();
        const std::optional<Repairs::SoldUnit> u = Repairs::findSoldUnit(serial);
        if (u && !u->saleNumber.isEmpty() && !u->customerCode.isEmpty()
            && !Sql::exists(db(), QStringLiteral("SELECT 1 FROM spwx WHERE sfqz = '否' AND sjch = ?"), {u->serial}))
            return {RepairKind::AfterSales,
                    Repairs::registerRepair(RepairKind::AfterSales,
                                            {u->serial, u->productCode, u->saleNumber, u->salePrice, u->customerCode, Day})};
    }
    OutsideGoods::Good g;
    g.serial = QStringLiteral("WL%1").arg(rnd.next() % 1000000000000ull, 12, 10, QLatin1Char('0'));
    g.name = QStringLiteral("外来手机%1").arg(rnd.below(40) + 1);
    g.date = Day;
    g.customerCode = pick(rnd, masters().customers);
    g.customerName = g.customerCode;
    const QString good = OutsideGoods::add(g);
    return {RepairKind::Professional,
            Repairs::registerRepair(RepairKind::Professional, {g.serial, g.name, good, std::nullopt, g.customerCode, Day})};
}

// The record with zero to two parts: goods from the warehouse's stock and service goods.
void recordRepair(ShopRandom& rnd, const RepairRef& r)
{
    RepairDraft d;
    d.repairNumber = r.number;
    d.warehouseCode = pick(rnd, masters().warehouses);
    d.salespersonCode = pick(rnd, masters().salespeople);
    for (int n = rnd.below(3); n > 0; --n) {
        RepairPart p;
        p.warehouseCode = d.warehouseCode;
        const QStringList& goods = goodsIn(d.warehouseCode);
        const bool service = goods.isEmpty() || (!masters().services.isEmpty() && rnd.chance(30));
        if (service && masters().services.isEmpty())
            break;
        p.productCode = service ? pick(rnd, masters().services) : pick(rnd, goods);
        p.stockFlag = service ? QStringLiteral("否") : QStringLiteral("是");
        QSqlQuery q = Sql::query(db(), QStringLiteral("SELECT lsjia, avgPrice FROM sp WHERE bianhao = ?"), {p.productCode});
        q.next();
        p.price = Money::fromVariant(q.value(0));
        p.cost = Money::fromVariant(q.value(1));
        p.quantity = rnd.between(1, 2);
        p.total = p.price * p.quantity;
        d.lines << p;
    }
    d.partsFee = d.linesTotal();
    d.labourFee = Money::fromUnits(10000 * 10 * rnd.between(0, 20));
    d.date = Day;
    d.fault = QStringLiteral("故障%1").arg(rnd.below(10) + 1);
    d.handling = QStringLiteral("维修");
    Repairs::record(r.kind, d);
}

// The collection: exact, in arrears, with credit or all owed (then and again with no account), now
// and then at a discount.
void collectRepair(ShopRandom& rnd, const RepairRef& r)
{
    const QString table = Repairs::of(r.kind).document().headerTable;
    const Money total = Money::fromVariant(Sql::scalar(db(), QStringLiteral("SELECT zjje FROM %1 WHERE bianhao = ?").arg(table), {r.number}));
    Repairs::Collection c;
    c.number = r.number;
    c.date = Day;
    c.account = pick(rnd, masters().accounts);
    c.discount = rnd.chance(20) ? 0.9 : 1;
    c.due = (total * c.discount).rounded(2);
    switch (rnd.below(4)) {
    case 0: c.paid = c.due; break;
    case 1: c.paid = (c.due * 0.5).rounded(2); break;
    case 2: c.paid = c.due + Money::fromUnits(10000 * 20); break;
    default:   // nothing paid, now and then with no account
        c.paid = Money();
        if (rnd.chance(50))
            c.account.clear();
        break;
    }
    Repairs::collect(r.kind, c);
}

// A repair of either kind in the state (a random one), made when there is none.
RepairRef repairIn(ShopRandom& rnd, const QString& state)
{
    const QString sql = QStringLiteral("SELECT bianhao, 0 FROM spwx WHERE kb = ? UNION ALL SELECT bianhao, 1 FROM wlspwx WHERE kb = ?");
    const int count = Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM (%1)").arg(sql), {state, state}).toInt();
    if (count > 0) {
        QSqlQuery q = Sql::query(db(), sql + QStringLiteral(" ORDER BY 1 LIMIT 1 OFFSET ?"), {state, state, rnd.below(count)});
        q.next();
        return {q.value(1).toInt() == 0 ? RepairKind::AfterSales : RepairKind::Professional, q.value(0).toString()};
    }
    const RepairRef r = registerRepair(rnd);
    if (state != Repairs::Registered)
        recordRepair(rnd, r);
    if (state == Repairs::Collected)
        collectRepair(rnd, r);
    return r;
}

void deleteRepair(ShopRandom& rnd)
{
    const QString state = QStringList{Repairs::Registered, Repairs::Repaired, Repairs::Collected}.at(rnd.below(3));
    const RepairRef r = repairIn(rnd, state);
    if (state == Repairs::Registered)
        Repairs::removeRegistration(r.kind, r.number);
    else if (state == Repairs::Repaired)
        Repairs::removeRepaired(r.kind, r.number);
    else
        Repairs::removeCollected(r.kind, r.number);
}

PartyMoney::Entry moneyEntry(ShopRandom& rnd, int minYuan, int maxYuan)
{
    PartyMoney::Entry e;
    e.amount = Money::fromUnits(qint64(rnd.between(minYuan * 100, maxYuan * 100)) * 100);
    e.salesperson = pick(rnd, masters().salespeople);
    e.account = pick(rnd, masters().accounts);
    e.remark = rnd.chance(30) ? QStringLiteral("月结") : QString();
    e.date = Day;
    return e;
}

void payment(ShopRandom& rnd)
{
    const bool customer = rnd.chance(60);
    PartyMoney::pay(customer ? PartyMoney::Party::Customer : PartyMoney::Party::Supplier,
                    pick(rnd, customer ? masters().customers : masters().suppliers),
                    rnd.chance(70) ? PartyMoney::Direction::PartyPays : PartyMoney::Direction::ShopPays, moneyEntry(rnd, 10, 2000));
}

void repayment(ShopRandom& rnd)
{
    static const QStringList owing = [] {
        const QStringList o = column(QStringLiteral("SELECT liushuihao FROM yewuzhu WHERE djzhuangtai > 0 ORDER BY rowid"));
        return o.isEmpty() ? column(QStringLiteral("SELECT liushuihao FROM yewuzhu ORDER BY rowid LIMIT 500")) : o;
    }();
    if (owing.isEmpty())
        throw AppError(QStringLiteral("the shop has no sale"));
    if (!masters().services.isEmpty() && rnd.chance(30)) {
        // A sale of sub-fen total owed in full (10.01 at 0.95: 9.5095, 9.51 in fen), repaid in
        // two parts to exactly nothing open.
        SaleDraft d;
        const QString warehouse = pick(rnd, masters().warehouses);
        d.setWarehouse(warehouse, warehouse);
        d.header.date = Day;
        d.header.customerCode = pick(rnd, masters().customers);
        d.header.customerName = d.header.customerCode;
        d.header.salespersonCode = pick(rnd, masters().salespeople);
        d.header.accountCode = pick(rnd, masters().accounts);
        SaleLine line;
        line.productCode = pick(rnd, masters().services);
        line.warehouseCode = warehouse;
        line.price = Money::fromUnits(100100);
        line.discount = 0.95;
        line.subtotal = line.price * line.discount;
        line.saleMode = d.header.saleMode;
        d.lines.append(line);
        d.recomputeDue();
        d.header.paid = Money();
        const QString number = SalePosting::post(d);
        const Money part = Money::fromUnits(10000 * rnd.between(1, 9));
        for (const Money amount : {part, Money::fromUnits(95100) - part}) {
            PartyMoney::Entry e = moneyEntry(rnd, 1, 1);
            e.amount = amount;
            PartyMoney::repaySale(number, e, amount.toString());
        }
        return;
    }
    const PartyMoney::Entry e = moneyEntry(rnd, 1, 200);
    PartyMoney::repaySale(pick(rnd, owing), e, e.amount.toString());
}

// An entry booked, or one in four times an earlier one deleted.
void otherMoney(ShopRandom& rnd, OtherMoney::Kind kind)
{
    const QString table = OtherMoney::of(kind).table;
    if (rnd.chance(25)) {
        const int count = Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
        if (count > 0) {
            OtherMoney::remove(kind, Sql::scalar(db(), QStringLiteral("SELECT id FROM %1 ORDER BY id LIMIT 1 OFFSET ?").arg(table),
                                                 {rnd.below(count)}).toLongLong());
            return;
        }
    }
    const PartyMoney::Entry p = moneyEntry(rnd, 50, 5000);
    OtherMoney::book(kind, {0, kind == OtherMoney::Kind::Expense ? QStringLiteral("房租") : QStringLiteral("佣金"),
                            QStringLiteral("本店"), p.amount, p.remark, p.salesperson, p.account, Day});
}

// The race: two desks take the first units in stock of the same two warehouses, one selling
// them, the other moving them to the other warehouse, each pausing between its scan and its save
// as a desk does.
bool stillAsTaken(const Units& units)
{
    for (const auto& list : units)
        for (const StockLedger::SerialUnit& u : list)
            if (!Sql::exists(db(), QStringLiteral("SELECT 1 FROM spch WHERE rowid = ? AND sl = 1 AND ckbianhao = ? AND spbianhao = ?"),
                             {u.rowId, u.warehouseCode, u.productCode}))
                return false;
    return true;
}

void racing(const QString& desk, ShopRandom& rnd, const Units& units, const std::function<void()>& post)
{
    QThread::msleep(rnd.below(4));
    try {
        post();
    } catch (const DbError&) {
        throw;
    } catch (const AppError& e) {
        if (stillAsTaken(units))
            throw;
        QTextStream(stderr) << desk << ": refused, the other desk took a unit first: " << e.message() << '\n';
    }
}

void raceSale(ShopRandom& rnd)
{
    const QString warehouse = masters().warehouses.at(rnd.below(2));
    const Units units = unitsIn(warehouse, 2, 0);
    if (units.isEmpty())
        throw AppError(QStringLiteral("no units left to race for"));
    const SaleDraft d = saleOf(rnd, warehouse, units);
    racing(QStringLiteral("race-sale"), rnd, units, [&d] { SalePosting::post(d); });
}

void raceTransfer(ShopRandom& rnd)
{
    const int from = rnd.below(2);
    const QString source = masters().warehouses.at(from);
    const Units units = unitsIn(source, 2, 0);
    if (units.isEmpty())
        throw AppError(QStringLiteral("no units left to race for"));
    const TransferDraft d = transferOf(rnd, source, masters().warehouses.at(1 - from), units);
    racing(QStringLiteral("race-transfer"), rnd, units, [&d] { TransferPosting::post(d); });
}

// The deletes. Each round posts a document and then later ones that bring its unit back to where
// it left it; the first document's delete must be refused (its unit moved since: one that goes
// through fails the loop), then all are deleted last first, each the last to move the unit by
// then. The rounds: a sale taken back and sold again; a transfer there, back and there again; a
// purchase of a new unit sold and taken back; a return to the supplier whose serial is bought and
// returned again; a loan conversion taken back and sold again.
struct Posted {
    QString number;
    void (*remove)(const QString&);
};

// The units of the serials as they stand now, by product.
Units unitsNamed(const QStringList& serials)
{
    Units out;
    for (const QString& serial : serials) {
        QSqlQuery q = Sql::query(db(), QStringLiteral("SELECT rowid, spbianhao, ckbianhao, ch1, sl FROM spch WHERE ch1 = ?"), {serial});
        if (!q.next())
            throw AppError(QStringLiteral("unit %1 missing").arg(serial));
        StockLedger::SerialUnit u;
        u.rowId = q.value(0).toLongLong();
        u.productCode = q.value(1).toString();
        u.warehouseCode = q.value(2).toString();
        u.serial = q.value(3).toString();
        u.inStock = q.value(4).toInt() == 1;
        out[u.productCode] << u;
    }
    return out;
}

QString purchaseOf(ShopRandom& rnd, const QString& warehouse, const QString& product, const QString& serial)
{
    PurchaseDraft d;
    d.setWarehouse(warehouse, warehouse);
    auto& h = d.header;
    h.date = Day;
    h.supplierCode = pick(rnd, masters().suppliers);
    h.supplierName = h.supplierCode;
    h.salespersonCode = pick(rnd, masters().salespeople);
    h.accountCode = pick(rnd, masters().accounts);
    PurchaseLine l;
    l.productCode = product;
    l.warehouseCode = warehouse;
    l.price = Money::fromVariant(Sql::scalar(db(), QStringLiteral("SELECT jinjia FROM sp WHERE bianhao = ?"), {product}));
    l.quantity = 1;
    l.subtotal = l.price;
    l.serials = serial + QStringLiteral("\r\n");
    d.appendLine(l.toMap());
    d.addSerials(product, {serial});
    h.due = d.linesTotal();
    h.paid = h.due;
    return PurchasePosting::post(d);
}

QString supplierReturnOf(ShopRandom& rnd, const QString& warehouse, const QString& serial)
{
    SupplierReturnDraft d;
    d.setWarehouse(warehouse, warehouse);
    auto& h = d.header;
    h.date = Day;
    h.supplierCode = pick(rnd, masters().suppliers);
    h.supplierName = h.supplierCode;
    h.salespersonCode = pick(rnd, masters().salespeople);
    h.accountCode = pick(rnd, masters().accounts);
    if (!d.scan(serial).added)
        throw AppError(QStringLiteral("unit %1 cannot go back to the supplier").arg(serial));
    d.recomputeDue();
    h.paid = h.due;
    return SupplierReturnPosting::post(d);
}

// A unit in stock renamed to a fresh text (the serial edit); the text.
QString renamed(ShopRandom& rnd, const QString& serial)
{
    const StockLedger::SerialUnit u = unitsNamed({serial}).first().first();
    const QString text = QStringLiteral("RN%1").arg(rnd.next() % 1000000000000ull, 12, 10, QLatin1Char('0'));
    if (const QString refusal = SerialTrace::rename(u.rowId, u.serial, text); !refusal.isEmpty())
        throw AppError(refusal);
    return text;
}

// A round of documents of one unit; with `rename`, the unit is renamed while in stock between
// them (after the second, or the first where only it leaves the unit in stock), and the later
// documents take it under its new text. With `elsewhere` the round is a sale taken back into
// another warehouse than the sale's and sold again from there (a renaming round's customer return
// goes elsewhere now and then anyway); the round tells where its return went.
struct Round {
    QList<Posted> documents;
    bool returnElsewhere = false;
};
Round historyRound(ShopRandom& rnd, bool rename, bool elsewhere)
{
    const QString warehouse = pick(rnd, masters().warehouses);
    const Units some = unitsIn(warehouse, 1, randomSerialRow(rnd));
    if (some.isEmpty())
        throw AppError(QStringLiteral("no units left in %1").arg(warehouse));
    const StockLedger::SerialUnit unit = some.first().first();
    QString serial = unit.serial;
    const auto renameNow = [&] {
        if (rename)
            serial = renamed(rnd, serial);
    };
    switch (elsewhere ? 0 : rnd.below(5)) {
    case 0: {
        const SaleDraft d = saleOf(rnd, warehouse, some);
        const QString first = SalePosting::post(d);
        elsewhere = elsewhere || (rename && rnd.chance(50));
        const ReturnDraft r = ShopSamples::returnOf(d, elsewhere ? otherWarehouse(rnd, warehouse) : QString());
        const QString back = ReturnPosting::post(r);
        renameNow();
        return {{{first, SalePosting::remove}, {back, ReturnPosting::remove},
                 {SalePosting::post(ShopSamples::saleAgain(d, r, {{unit.rowId, serial}})), SalePosting::remove}},
                elsewhere};
    }
    case 1: {
        const QString to = otherWarehouse(rnd, warehouse);
        const QString there = TransferPosting::post(transferOf(rnd, warehouse, to, some));
        const QString back = TransferPosting::post(transferOf(rnd, to, warehouse, unitsNamed({serial})));
        renameNow();
        return {{{there, TransferPosting::remove}, {back, TransferPosting::remove},
                 {TransferPosting::post(transferOf(rnd, warehouse, to, unitsNamed({serial}))), TransferPosting::remove}}};
    }
    case 2: {
        serial = QStringLiteral("HX%1").arg(rnd.next() % 1000000000000ull, 12, 10, QLatin1Char('0'));
        const QString bought = purchaseOf(rnd, warehouse, unit.productCode, serial);
        renameNow();
        const SaleDraft d = saleOf(rnd, warehouse, unitsNamed({serial}));
        const QString sold = SalePosting::post(d);
        return {{{bought, PurchasePosting::remove}, {sold, SalePosting::remove},
                 {ReturnPosting::post(ShopSamples::returnOf(d)), ReturnPosting::remove}}};
    }
    case 3: {
        const QString gone = supplierReturnOf(rnd, warehouse, serial);
        const QString again = purchaseOf(rnd, warehouse, unit.productCode, serial);
        renameNow();
        return {{{gone, SupplierReturnPosting::remove}, {again, PurchasePosting::remove},
                 {supplierReturnOf(rnd, warehouse, serial), SupplierReturnPosting::remove}}};
    }
    default: {
        LoanDraft l(LoanDraft::Kind::Lend);
        l.setWarehouse(warehouse);
        l.header.date = Day;
        l.header.customerCode = pick(rnd, masters().customers);
        l.header.salespersonCode = pick(rnd, masters().salespeople);
        l.addLine(unit.productCode, 1, some.first());
        const QString lent = LoanPosting::postLend(l);
        LoanDraft c(LoanDraft::Kind::Conversion);
        c.header.date = Day;
        c.header.salespersonCode = l.header.salespersonCode;
        c.header.accountCode = pick(rnd, masters().accounts);
        c.handOver(LoanQueries::handedOver({0, lent}));
        const QString converted = LoanPosting::postConversion(c);
        const SaleDraft d = saleOf(rnd, warehouse, unitsNamed({serial}));
        const ReturnDraft r = ShopSamples::returnOf(d);
        const QString back = ReturnPosting::post(r);
        renameNow();
        return {{{converted, SalePosting::remove}, {back, ReturnPosting::remove},
                 {SalePosting::post(ShopSamples::saleAgain(d, r, {{unit.rowId, serial}})), SalePosting::remove}}};
    }
    }
}

void removeLastFirst(const QList<Posted>& documents)
{
    for (auto it = documents.crbegin(); it != documents.crend(); ++it)
        it->remove(it->number);
}

// The renaming rounds keep one round whose customer return went into another warehouse than its
// sale's standing until the next such round is posted, so that the shop holds that state at
// every kill: its sale, return and sale again, by number, in the shop's folder (prepare posts the
// first; a loop without one posts one first). The same for the buy-backs' rounds below.
using Remove = void (*)(const QString&);
const QList<Remove> SaleRound{SalePosting::remove, ReturnPosting::remove, SalePosting::remove};
QString heldRoundFile() { return AppPaths::file(QStringLiteral("fault-held-round.txt")); }
// The round kept in `file`, its documents deleted by `removes` in order; none without the file.
QList<Posted> heldRound(const QString& file = heldRoundFile(), const QList<Remove>& removes = SaleRound)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList numbers = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (numbers.size() != removes.size())
        throw AppError(QStringLiteral("%1 does not hold a round").arg(f.fileName()));
    QList<Posted> round;
    for (int i = 0; i < numbers.size(); ++i)
        round.append({numbers[i], removes[i]});
    return round;
}
void hold(const QList<Posted>& round, const QString& file = heldRoundFile())
{
    QFile f(file);
    QStringList numbers;
    for (const Posted& p : round)
        numbers << p.number;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write((numbers.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0)
        throw AppError(QStringLiteral("cannot write %1").arg(f.fileName()));
}

// The round's first document's delete is refused (its unit moved since: one that goes through
// fails the loop), then all are deleted last first, each the last to move the unit by then; a
// renaming round whose return went into another warehouse is held instead, and the round held
// before it deleted so.
void deletes(ShopRandom& rnd, bool rename)
{
    const QList<Posted> held = rename ? heldRound() : QList<Posted>();
    const Round round = historyRound(rnd, rename, rename && held.isEmpty());
    const Posted& first = round.documents.first();
    try {
        first.remove(first.number);
    } catch (const DbError&) {
        throw;
    } catch (const AppError&) {
        if (rename && round.returnElsewhere) {
            removeLastFirst(held);
            hold(round.documents);
        } else {
            removeLastFirst(round.documents);
        }
        return;
    }
    throw DbError(QStringLiteral("%1 deleted although a later document moved its unit").arg(first.number));
}

// A phone returned to the supplier, bought back (now and then as another product) and renamed,
// then a new phone bought under the text it left with. The return's delete is refused (the phone
// is back), and so is the buy-back's (it would send the phone away under a text another unit
// carries now): one that goes through fails the loop. The round stays standing until the next one
// is posted, then it is deleted last first (the new phone, the buy-back, the return), so that the
// shop holds the state at every kill (prepare posts the first).
QString heldBuyBackFile() { return AppPaths::file(QStringLiteral("fault-held-buyback.txt")); }
const QList<Remove> BuyBackRound{SupplierReturnPosting::remove, PurchasePosting::remove, PurchasePosting::remove};

void buyBackDeletes(ShopRandom& rnd)
{
    const QList<Posted> held = heldRound(heldBuyBackFile(), BuyBackRound);
    QVariantList heldNumbers;
    for (const Posted& p : held)
        heldNumbers << p.number;
    // Not a phone of the round standing, which its deletes take back as they left it.
    const auto ofHeld = [&](qint64 row) {
        return !held.isEmpty()
            && Sql::exists(db(), QStringLiteral("SELECT 1 FROM spchyd WHERE chid = ? AND lsh IN (?, ?, ?)"), QVariantList{row} + heldNumbers);
    };
    const QString warehouse = pick(rnd, masters().warehouses);
    Units some;
    for (int tries = 0; tries < 5 && (some.isEmpty() || ofHeld(some.first().first().rowId)); ++tries)
        some = unitsIn(warehouse, 1, randomSerialRow(rnd));
    if (some.isEmpty() || ofHeld(some.first().first().rowId))
        throw AppError(QStringLiteral("no units left in %1").arg(warehouse));
    const StockLedger::SerialUnit unit = some.first().first();
    const QString gone = supplierReturnOf(rnd, warehouse, unit.serial);
    QString product = unit.productCode;
    if (rnd.chance(30))
        product = Sql::scalar(db(), QStringLiteral("SELECT spbianhao FROM spch WHERE spbianhao <> ? ORDER BY rowid LIMIT 1"),
                              {unit.productCode}).toString();
    const QString again = purchaseOf(rnd, warehouse, product.isEmpty() ? unit.productCode : product, unit.serial);
    renamed(rnd, unit.serial);
    const QString other = purchaseOf(rnd, warehouse, unit.productCode, unit.serial);
    const QList<Posted> round{{gone, BuyBackRound[0]}, {again, BuyBackRound[1]}, {other, BuyBackRound[2]}};
    for (const Posted& refused : round.mid(0, 2)) {
        try {
            refused.remove(refused.number);
        } catch (const DbError&) {
            throw;
        } catch (const AppError&) {
            continue;
        }
        throw DbError(QStringLiteral("%1 deleted although its phone was bought back and %2 is another phone's now")
                          .arg(refused.number, unit.serial));
    }
    removeLastFirst(held);
    hold(round, heldBuyBackFile());
}

// A unit in stock renamed (the serial edit), then now and then sold under its new text on a line
// whose quantity is one more than its serials (plain stock of the product when there is some).
void renameUnit(ShopRandom& rnd)
{
    const QString warehouse = pick(rnd, masters().warehouses);
    Units units = unitsIn(warehouse, 1, randomSerialRow(rnd));
    if (units.isEmpty())
        throw AppError(QStringLiteral("no unit in stock to rename"));
    StockLedger::SerialUnit& u = units.first().first();
    const QString renamed = QStringLiteral("RN%1").arg(rnd.next() % 1000000000000ull, 12, 10, QLatin1Char('0'));
    const QString refusal = SerialTrace::rename(u.rowId, u.serial, renamed);
    if (!refusal.isEmpty())
        throw AppError(refusal);
    u.serial = renamed;
    if (rnd.chance(50)) {
        SaleDraft d = saleOf(rnd, warehouse, units);
        if (StockLedger::quantity(u.productCode, warehouse) >= 2 && rnd.chance(50)) {
            d.lines[0].quantity = 2;
            d.lines[0].subtotal = d.lines[0].price * 2.0;
            d.recomputeDue();
            d.header.paid = d.header.due;
        }
        SalePosting::post(d);
    }
}

// An order of either kind: a new one saved, or one in store saved again with other lines (its
// stored lines replaced) or deleted.
QList<OrderLine> orderLines(ShopRandom& rnd, OrderKind kind)
{
    static const QStringList products =
        column(QStringLiteral("SELECT bianhao FROM sp WHERE sfjkc = '是' AND COALESCE(sfkb, '') <> '是' ORDER BY rowid LIMIT 200"));
    if (products.isEmpty())
        throw AppError(QStringLiteral("the shop has no product to order"));
    QList<OrderLine> lines;
    for (int n = rnd.between(1, 3); n > 0; --n) {
        OrderLine l;
        l.productCode = pick(rnd, products);
        l.price = OrderBook::linePrice(kind, l.productCode, 0);
        l.quantity = rnd.between(1, 10);
        l.subtotal = l.price * l.quantity;
        lines << l;
    }
    return lines;
}

void orders(ShopRandom& rnd)
{
    const OrderKind kind = rnd.chance(50) ? OrderKind::Purchase : OrderKind::Reservation;
    const Documents::Kind& k = OrderBook::kindOf(kind);
    const int stored = Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM %1").arg(k.headerTable)).toInt();
    const int roll = rnd.below(100);
    if (stored > 0 && roll < 50) {
        const QString number = Sql::scalar(db(), QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1 OFFSET ?")
                                                     .arg(k.numberColumn, k.headerTable), {rnd.below(stored)}).toString();
        if (roll < 25) {
            OrderBook::remove(kind, number);
            return;
        }
        std::optional<OrderDraft> d = OrderBook::load(kind, number);
        if (!d)
            throw AppError(QStringLiteral("order %1 cannot be read").arg(number));
        d->lines = orderLines(rnd, kind);
        d->due = d->linesTotal() * d->discount;
        OrderBook::save(kind, *d);
        return;
    }
    OrderDraft d;
    d.number = NextBillNo(k.prefix);
    d.date = Day;
    d.pickupDate = Day.addDays(rnd.between(1, 14));
    d.partyCode = pick(rnd, kind == OrderKind::Purchase ? masters().suppliers : masters().customers);
    d.partyName = Sql::scalar(db(), QStringLiteral("SELECT mingcheng FROM %1 WHERE bianhao = ?").arg(OrderBook::partyTable(kind)),
                              {d.partyCode}).toString();
    d.lines = orderLines(rnd, kind);
    d.due = d.linesTotal();
    if (rnd.chance(30))
        d.prepaid = (d.due * 0.2).rounded(2);
    OrderBook::save(kind, d);
}

using Run = std::function<void(ShopRandom&)>;
struct Operation {
    QString name;
    QList<KindId> kinds;   // what it posts or deletes
    Run run;
};
const QList<Operation>& operations()
{
    using K = KindId;
    const QList<K> repairs{K::AfterSalesRepair, K::ProfessionalRepair};
    // A round of the deletes posts and deletes sales, customer returns, transfers, purchases,
    // returns to the supplier, and a lend converted (its conversion's sale deleted).
    const QList<K> rounds{K::Sale, K::CustomerReturn, K::Transfer, K::Purchase, K::SupplierReturn, K::Lend, K::LoanConversion};
    static const QList<Operation> ops{
        {QStringLiteral("sale"), {K::Sale}, sale},
        {QStringLiteral("transfer"), {K::Transfer}, transfer},
        // bundles move stock without a document
        {QStringLiteral("assemble"), {}, [](ShopRandom& rnd) { bundle(rnd, true); }},
        {QStringLiteral("split"), {}, [](ShopRandom& rnd) { bundle(rnd, false); }},
        {QStringLiteral("lend"), {K::Lend}, [](ShopRandom& rnd) { lend(rnd); }},
        // a lend first when none is out
        {QStringLiteral("giveback"), {K::GiveBack, K::Lend}, [](ShopRandom& rnd) { settleLend(rnd, LoanDraft::Kind::GiveBack); }},
        // the conversion's sale is a sale under the conversion's number
        {QStringLiteral("conversion"), {K::LoanConversion, K::Sale, K::Lend},
         [](ShopRandom& rnd) { settleLend(rnd, LoanDraft::Kind::Conversion); }},
        {QStringLiteral("repair-register"), repairs, [](ShopRandom& rnd) { registerRepair(rnd); }},
        {QStringLiteral("repair-record"), repairs, [](ShopRandom& rnd) { recordRepair(rnd, repairIn(rnd, Repairs::Registered)); }},
        {QStringLiteral("repair-collect"), repairs, [](ShopRandom& rnd) { collectRepair(rnd, repairIn(rnd, Repairs::Repaired)); }},
        {QStringLiteral("repair-delete"), repairs, deleteRepair},
        // ledger rows of no document kind
        {QStringLiteral("payment"), {}, payment},
        // now and then a sale of sub-fen total, repaid in parts
        {QStringLiteral("repayment"), {K::Sale}, repayment},
        // other income and expense are journal entries, not documents
        {QStringLiteral("income"), {}, [](ShopRandom& rnd) { otherMoney(rnd, OtherMoney::Kind::Income); }},
        {QStringLiteral("expense"), {}, [](ShopRandom& rnd) { otherMoney(rnd, OtherMoney::Kind::Expense); }},
        {QStringLiteral("deletes"), rounds, [](ShopRandom& rnd) { deletes(rnd, false); }},
        {QStringLiteral("rename-deletes"), rounds, [](ShopRandom& rnd) { deletes(rnd, true); }},
        {QStringLiteral("buyback-deletes"), {K::Purchase, K::SupplierReturn}, buyBackDeletes},
        {QStringLiteral("rename"), {K::Sale}, renameUnit},
        {QStringLiteral("orders"), {K::PurchaseOrder, K::CustomerOrder}, orders},
        {QStringLiteral("race-sale"), {K::Sale}, raceSale},
        {QStringLiteral("race-transfer"), {K::Transfer}, raceTransfer},
    };
    return ops;
}
}

const QStringList& names()
{
    static const QStringList n = [] {
        QStringList l;
        for (const Operation& o : operations())
            l << o.name;
        return l;
    }();
    return n;
}

const QList<Coverage>& coverage()
{
    static const QList<Coverage> c = [] {
        QList<Coverage> l;
        for (const Operation& o : operations())
            l << Coverage{o.name, o.kinds};
        return l;
    }();
    return c;
}

QStringList uncovered(const QList<Coverage>& table, const QList<const Documents::Kind*>& kinds)
{
    QStringList out;
    for (const Documents::Kind* k : kinds) {
        const bool posted = std::any_of(table.cbegin(), table.cend(), [k](const Coverage& c) { return c.kinds.contains(k->id); });
        if (!posted)
            out << QStringLiteral("no fault operation posts %1").arg(k->name);
    }
    return out;
}

bool has(const QString& op) { return names().contains(op); }

const QList<NamedState>& namedStates()
{
    // Assembled or split, the bundle's count made (chushi) has moved from the pristine shop's.
    const auto made = [] {
        const QString code = openingStockBundle();
        return code.isEmpty() ? QString()
                              : Sql::scalar(db(), QStringLiteral("SELECT round(max(COALESCE(chushi, 0)), 4) FROM dbsp WHERE sp = ?"),
                                            {code}).toString();
    };
    // A return's history row keeps the warehouse the unit stood in before it: its sale's.
    const auto returnsElsewhere = [] {
        return Sql::scalar(db(), QStringLiteral(
            "SELECT count(*) FROM spchyd h JOIN thc r ON r.liushuihao = h.lsh AND r.ch1 = h.ch1 "
            "WHERE h.gl = 'th' AND h.qck IS NOT NULL AND h.qck <> r.ckbianhao")).toString();
    };
    // A phone's return to the supplier (its history row) followed by a purchase of the same unit.
    static const QString boughtBack = QStringLiteral(
        "SELECT count(*) FROM spchyd g JOIN spchyd b ON b.chid = g.chid AND b.gl = 'jh' AND b.id > g.id WHERE g.gl = 'gsth' ");
    // ... while another unit carries the text it left with.
    const auto carriedByAnother = [] {
        return Sql::scalar(db(), boughtBack + QStringLiteral(
            "AND EXISTS (SELECT 1 FROM spch o WHERE o.ch1 = g.ch1 AND o.rowid <> g.chid)")).toString();
    };
    // ... under a number lower than the return's though posted after it, on the return's day.
    const auto drawnBefore = [] {
        return Sql::scalar(db(), boughtBack + QStringLiteral(
            "AND (SELECT j.riqi FROM jh j WHERE j.liushuihao = b.lsh) = (SELECT r.riqi FROM gsth r WHERE r.liushuihao = g.lsh) "
            "AND CAST(substr(b.lsh, ?) AS INTEGER) < CAST(substr(g.lsh, ?) AS INTEGER)"),
            {int(Documents::of(KindId::Purchase).prefix.size()) + 1, int(Documents::of(KindId::SupplierReturn).prefix.size()) + 1})
            .toString();
    };
    // ... as another product, then renamed: in stock, or returned again for good.
    const auto asAnother = [](bool gone) {
        return Sql::scalar(db(), boughtBack + QStringLiteral(
            "AND EXISTS (SELECT 1 FROM gsthc r JOIN jhc j ON j.liushuihao = b.lsh AND j.spbianhao <> r.spbianhao "
            "  AND instr(upper(j.ch1), upper(b.ch1)) > 0 WHERE r.liushuihao = g.lsh AND instr(upper(r.ch1), upper(g.ch1)) > 0) "
            "AND COALESCE((SELECT s.ch1 FROM spch s WHERE s.rowid = b.chid), "
            "  (SELECT l.ch1 FROM spchyd l WHERE l.chid = b.chid ORDER BY l.id DESC LIMIT 1)) <> b.ch1 "
            "AND EXISTS (SELECT 1 FROM spch s WHERE s.rowid = b.chid) = ?"), {gone ? 0 : 1}).toString();
    };
    static const QList<NamedState> states{
        {QStringLiteral("rename-deletes"), QStringLiteral("customer return into another warehouse than its sale's"), returnsElsewhere},
        {QStringLiteral("buyback-deletes"), QStringLiteral("a phone bought back while another unit carries the text it left with"),
         carriedByAnother},
        // the generated shop's, which the upgrade's copies are set back from
        {QStringLiteral("upgrade"), QStringLiteral("a purchase posted under a number drawn before the return to the supplier "
                                                   "of the phone it buys back, on one day"), drawnBefore},
        {QStringLiteral("upgrade"), QStringLiteral("a phone bought back as another product and renamed"),
         [asAnother] { return asAnother(false); }},
        {QStringLiteral("upgrade"), QStringLiteral("a phone bought back as another product, renamed and returned for good"),
         [asAnother] { return asAnother(true); }},
        {QStringLiteral("assemble"), QStringLiteral("the bundle whose component has opening stock assembled"), made},
        {QStringLiteral("split"), QStringLiteral("the bundle whose component has opening stock split"), made},
    };
    return states;
}

QStringList stateValues(const QString& op)
{
    QStringList values;
    for (const NamedState& s : namedStates())
        if (s.op == op)
            values << s.value();
    return values;
}

QStringList statesNotHeld(const QString& op, const QStringList& pristine)
{
    QStringList out;
    const QStringList now = stateValues(op);
    int i = 0;
    for (const NamedState& s : namedStates())
        if (s.op == op) {
            if (i >= pristine.size() || now.at(i) == pristine.at(i))
                out << s.name;
            ++i;
        }
    return out;
}

void prepare(const QString& op)
{
    ShopRandom rnd(11);
    // The states the operation names, made once, so that every kill finds them held (each posting
    // in a transaction of its own: a round's first delete is refused).
    if (op == QLatin1String("rename-deletes"))
        deletes(rnd, true);
    else if (op == QLatin1String("buyback-deletes"))
        buyBackDeletes(rnd);
    else if (op == QLatin1String("assemble") || op == QLatin1String("split"))
        bundle(rnd, op == QLatin1String("assemble"), openingStockBundle());
    Transaction t(db());
    for (int i = 0; i < StoreSize; ++i) {
        if (op == QLatin1String("giveback") || op == QLatin1String("conversion"))
            lend(rnd);
        else if (op == QLatin1String("repair-record"))
            registerRepair(rnd);
        else if (op == QLatin1String("repair-collect"))
            recordRepair(rnd, registerRepair(rnd));
        else if (op == QLatin1String("repair-delete") && i % 3 == 0)
            registerRepair(rnd);
        else if (op == QLatin1String("repair-delete") && i % 3 == 1)
            recordRepair(rnd, registerRepair(rnd));
        else if (op == QLatin1String("repair-delete")) {
            const RepairRef r = registerRepair(rnd);
            recordRepair(rnd, r);
            collectRepair(rnd, r);
        }
    }
    t.commit();
}

void runOnce(const QString& op, ShopRandom& rnd)
{
    for (const Operation& o : operations())
        if (o.name == op)
            return o.run(rnd);
    throw AppError(QStringLiteral("unknown operation ") + op);
}
}
