#include "ShopStates.h"
#include "ShopFolder.h"
#include "ShopGenerator.h"

#include "core/AppError.h"
#include "core/Numbers.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "documents/DocumentKinds.h"
#include "finance/PartyMoney.h"
#include "purchasing/PurchaseDraft.h"
#include "repairs/OutsideGoods.h"
#include "repairs/RepairDraft.h"
#include "repairs/Repairs.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/SupplierReturnDraft.h"
#include "purchasing/SupplierReturnPosting.h"
#include "masterdata/ProductService.h"
#include "platform/AppPaths.h"
#include "sales/ReturnDraft.h"
#include "sales/ReturnPosting.h"
#include "stock/BundleService.h"
#include "stock/OpeningStock.h"
#include "stock/Stocktake.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "stock/LoanDraft.h"
#include "stock/LoanPosting.h"
#include "stock/LoanQueries.h"
#include "stock/SerialTrace.h"
#include "stock/TransferDraft.h"
#include "stock/TransferPosting.h"

namespace ShopStates {
namespace {
QSqlDatabase db() { return dm().db(); }
QString first(const char* table, int offset = 0)
{
    return Sql::scalar(db(), QStringLiteral("SELECT bianhao FROM %1 ORDER BY rowid LIMIT 1 OFFSET ?").arg(QLatin1String(table)),
                       {offset}).toString();
}
Money yuan(double v) { return Money::fromDouble(v); }

struct Line {
    QString product;
    double quantity;
    QStringList serials;
    Money price;
};

QString purchase(const QString& warehouse, const QDate& day, const QList<Line>& lines, const QString& number = {})
{
    PurchaseDraft d;
    d.setWarehouse(warehouse, warehouse);
    d.header.number = number;
    d.header.date = day;
    d.header.supplierCode = first("gy");
    d.header.supplierName = d.header.supplierCode;
    d.header.salespersonCode = first("yewuyuan");
    d.header.accountCode = first("gscc");
    for (const Line& l : lines) {
        PurchaseLine line;
        line.productCode = l.product;
        line.warehouseCode = warehouse;
        line.price = l.price;
        line.quantity = l.quantity;
        line.subtotal = l.price * l.quantity;
        for (const QString& s : l.serials)
            line.serials += s + QStringLiteral("\r\n");
        d.appendLine(line.toMap());
        if (!l.serials.isEmpty())
            d.addSerials(l.product, l.serials);
    }
    d.recomputeDue();
    d.header.paid = d.header.due;
    return PurchasePosting::post(d);
}

qint64 unitRow(const QString& serial)
{
    return Sql::scalar(db(), QStringLiteral("SELECT rowid FROM spch WHERE ch1 = ?"), {serial}).toLongLong();
}

SaleDraft saleDraft(const QString& warehouse, const QString& customer, const QDate& day, const QList<Line>& lines)
{
    SaleDraft d;
    d.setWarehouse(warehouse, warehouse);
    d.header.date = day;
    d.header.customerCode = customer;
    d.header.customerName = customer;
    d.header.salespersonCode = first("yewuyuan");
    d.header.accountCode = first("gscc");
    for (const Line& l : lines) {
        SaleLine line;
        line.productCode = l.product;
        line.warehouseCode = warehouse;
        line.quantity = l.quantity;
        line.price = l.price;
        line.subtotal = l.price * l.quantity;
        line.serials = l.serials.join(QStringLiteral("\r\n"));
        line.saleMode = d.header.saleMode;
        d.lines.append(line);
        for (const QString& s : l.serials)
            d.markTaken(unitRow(s), s);
    }
    d.recomputeDue();
    d.header.paid = d.header.due;
    return d;
}

void transfer(const QString& from, const QString& to, const QDate& day, const QString& product, double quantity,
              const QStringList& serials)
{
    TransferDraft d;
    d.setSource(from, from);
    d.setTarget(to, to);
    d.header.date = day;
    d.header.salespersonCode = first("yewuyuan");
    QList<StockLedger::SerialUnit> units;
    for (const QString& s : serials) {
        StockLedger::SerialUnit u;
        u.rowId = unitRow(s);
        u.productCode = product;
        u.warehouseCode = from;
        u.serial = s;
        u.inStock = true;
        units << u;
    }
    d.addLine(product, quantity, units);
    TransferPosting::post(d);
}

void rename(const QString& from, const QString& to)
{
    const QString refusal = SerialTrace::rename(unitRow(from), from, to);
    if (!refusal.isEmpty())
        throw AppError(refusal);
}

StockLedger::SerialUnit unitNamed(const QString& serial)
{
    const QVariantList r = Sql::firstRow(db(), QStringLiteral("SELECT rowid, spbianhao, ckbianhao, sl FROM spch WHERE ch1 = ?"), {serial});
    if (r.isEmpty())
        throw AppError(QStringLiteral("unit %1 missing").arg(serial));
    StockLedger::SerialUnit u;
    u.rowId = r.at(0).toLongLong();
    u.productCode = r.at(1).toString();
    u.warehouseCode = r.at(2).toString();
    u.serial = serial;
    u.inStock = r.at(3).toInt() == 1;
    return u;
}

QString supplierReturn(const QString& warehouse, const QDate& day, const QString& serial)
{
    SupplierReturnDraft d;
    d.setWarehouse(warehouse, warehouse);
    d.header.date = day;
    d.header.supplierCode = first("gy");
    d.header.supplierName = d.header.supplierCode;
    d.header.salespersonCode = first("yewuyuan");
    d.header.accountCode = first("gscc");
    const auto scanned = d.scan(serial);
    if (!scanned.added)
        throw AppError(QStringLiteral("unit %1 cannot go back to the supplier: %2").arg(serial, scanned.refusal));
    d.recomputeDue();
    d.header.paid = d.header.due;
    return SupplierReturnPosting::post(d);
}

void lendOne(const QString& warehouse, const QDate& day, const QString& customer, const QString& serial)
{
    LoanDraft lend(LoanDraft::Kind::Lend);
    lend.setWarehouse(warehouse);
    lend.header.date = day;
    lend.header.customerCode = customer;
    lend.header.salespersonCode = first("yewuyuan");
    const StockLedger::SerialUnit u = unitNamed(serial);
    lend.addLine(u.productCode, 1, {u});
    LoanPosting::postLend(lend);
}

// A product of plain goods with opening stock in two warehouses (the opening-stock dialog's bare
// stock rows, kept in the shop's openings for the checker), a component of a new bundle defined
// from the first warehouse, assembled in the second and split in the first, then counted.
void openingStockOfAComponent(const QString& w0, const QString& w1, const QDate& day)
{
    const QString part = QStringLiteral("SPZT03");
    Sql::exec(db(), QStringLiteral("INSERT INTO sp (bianhao, zbianhao, mingcheng, danwei, leixing, jinjia, lsjia, avgPrice, "
                                   "sfjkc, sfkb) VALUES (?, ?, '状态耳机', '个', '配件', 20, 30, 20, '是', '否')"),
              {part, part});
    QList<OpeningStock::Entry> entries{{w0, w0, QStringLiteral("10")}};
    if (w1 != w0)
        entries.append({w1, w1, QStringLiteral("4")});
    if (const QString refusal = OpeningStock::save(part, entries); !refusal.isEmpty())
        throw AppError(refusal);
    ShopCheck::Openings openings = ShopFolder::readOpenings(AppPaths::root());
    for (const OpeningStock::Entry& e : entries)
        openings.stock.append({part, e.warehouseCode, e.text.toDouble()});
    ShopFolder::writeOpenings(AppPaths::root(), openings);

    ProductService::Draft d;
    d.texts = {{QStringLiteral("mingcheng"), QStringLiteral("状态套装")}, {QStringLiteral("leixing"), QStringLiteral("配件")},
               {QStringLiteral("sfkb"), QStringLiteral("是")}, {QStringLiteral("sfjkc"), QStringLiteral("是")},
               {QStringLiteral("danwei"), QStringLiteral("套")}};
    d.opening = {{w0, w0, QStringLiteral("2")}};
    const ProductService::Saved saved = ProductService::save(ProductService::Dialog::Full, ProductService::Mode::Add, {}, d);
    if (!saved.ok() || !saved.bundle)
        throw AppError(QStringLiteral("bundle not saved: ") + saved.refusal);
    BundleService::define(saved.code, {BundleService::componentOf(part, 2)}, saved.bundle->count, w0);
    BundleService::assemble(saved.code, 1, w1);
    BundleService::split(saved.code, 1, w0);
    // Counted one more than the book in the second warehouse.
    Stocktake::record({part, w1, StockLedger::quantity(part, w1) + 1, day});
}

} // namespace

void make(const QDate& lastDay)
{
    const QDate before = lastDay.addDays(-1);
    const QString w0 = ShopGenerator::warehouseCode(0);
    const QString w1 = Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM ck")).toInt() > 1 ? ShopGenerator::warehouseCode(1) : w0;
    const QString customer = first("khinfo");
    const QString owing = first("khinfo", 1);
    Transaction t(db());
    // Two phones of their own, so that what happens to them is all here.
    for (const char* code : {"SPZT01", "SPZT02", "SPZT04", "SPZT05"})
        Sql::exec(db(), QStringLiteral("INSERT INTO sp (bianhao, zbianhao, mingcheng, danwei, leixing, jinjia, lsjia, avgPrice, "
                                       "sfjkc, sfkb) VALUES (?, ?, ?, '台', '手机', 1000, 1250, 1000, '是', '否')"),
                  {QLatin1String(code), QLatin1String(code), QStringLiteral("状态手机") + QLatin1String(code).right(1)});
    const QString p = QStringLiteral("SPZT01");
    const Money cost = yuan(1000), retail = yuan(1250);

    // Plain stock first, then units of the same product; a line of three with two serials, and a
    // line without a cost.
    purchase(w0, before, {{p, 6, {}, cost}});
    purchase(w0, before, {{p, 1, {QStringLiteral("ZT-S1")}, cost},
                          {p, 3, {QStringLiteral("ZT-S2"), QStringLiteral("ZT-S3")}, cost},
                          {p, 2, {QStringLiteral("ZT-S5"), QStringLiteral("ZT-S6")}, Money()}});
    // Sold two with one serial, one plain; two moved with one serial.
    SalePosting::post(saleDraft(w0, customer, before, {{p, 2, {QStringLiteral("ZT-S2")}, retail}}));
    SalePosting::post(saleDraft(w0, customer, before, {{p, 1, {}, retail}}));
    if (w1 != w0)
        transfer(w0, w1, before, p, 2, {QStringLiteral("ZT-S3")});

    // The sale form drew its number, then the phone it sells was bought: the sale's number is the
    // lower though it was posted last, on the same day.
    const QString drawn = NextBillNo(QStringLiteral("XS"));
    purchase(w0, lastDay, {{QStringLiteral("SPZT02"), 1, {QStringLiteral("ZT-S4")}, cost}});
    SaleDraft drawnFirst = saleDraft(w0, customer, lastDay, {{QStringLiteral("SPZT02"), 1, {QStringLiteral("ZT-S4")}, retail}});
    drawnFirst.header.number = drawn;
    SalePosting::post(drawnFirst);

    // Moved today, then sold in a sale dated yesterday from where it came.
    if (w1 != w0) {
        transfer(w0, w1, lastDay, p, 1, {QStringLiteral("ZT-S1")});
        SalePosting::post(saleDraft(w1, customer, before, {{p, 1, {QStringLiteral("ZT-S1")}, retail}}));
    }

    // Renamed in stock: one sold under its new text, one left in stock.
    rename(QStringLiteral("ZT-S5"), QStringLiteral("ZT-S5R"));
    rename(QStringLiteral("ZT-S6"), QStringLiteral("ZT-S6R"));
    SalePosting::post(saleDraft(w0, customer, lastDay, {{p, 1, {QStringLiteral("ZT-S5R")}, retail}}));

    // 10.01 at 0.95: 9.5095 due, 9 paid, the rest repaid to the fen.
    SaleDraft subFen = saleDraft(w0, customer, lastDay, {{p, 1, {}, yuan(10.01)}});
    subFen.lines[0].discount = 0.95;
    subFen.lines[0].subtotal = subFen.lines[0].price * 0.95;
    subFen.recomputeDue();
    subFen.header.paid = yuan(9);
    const QString subFenNumber = SalePosting::post(subFen);
    PartyMoney::Entry e{yuan(0.51), first("yewuyuan"), first("gscc"), QString(), lastDay};
    PartyMoney::repaySale(subFenNumber, e, QStringLiteral("0.51"));

    // Arrears and credit at once: two sales owed in full, one of them repaid beyond what it owes
    // (a repayment by document does not net); then a loan conversion of this customer, deleted.
    QStringList owed;
    for (int i = 0; i < 2; ++i) {
        SaleDraft d = saleDraft(w0, owing, lastDay, {{p, 1, {}, yuan(100)}});
        d.header.paid = Money();
        owed << SalePosting::post(d);
    }
    PartyMoney::Entry credit{yuan(140), first("yewuyuan"), first("gscc"), QString(), lastDay};
    PartyMoney::repaySale(owed.last(), credit, QStringLiteral("140"));
    LoanDraft lend(LoanDraft::Kind::Lend);
    lend.setWarehouse(w0);
    lend.header.date = lastDay;
    lend.header.customerCode = owing;
    lend.header.salespersonCode = first("yewuyuan");
    lend.addLine(QStringLiteral("SPZT02"), 1, {});
    purchase(w0, lastDay, {{QStringLiteral("SPZT02"), 1, {}, cost}});
    const QString lent = LoanPosting::postLend(lend);
    LoanDraft conversion(LoanDraft::Kind::Conversion);
    conversion.header.date = lastDay;
    conversion.header.salespersonCode = first("yewuyuan");
    conversion.header.accountCode = first("gscc");
    conversion.handOver(LoanQueries::handedOver({0, lent}));
    SalePosting::remove(LoanPosting::postConversion(conversion));

    // A sub-fen sale owed in full (9.5095), repaid in two parts to exactly 0 open.
    SaleDraft owedSubFen = saleDraft(w0, owing, lastDay, {{p, 1, {}, yuan(10.01)}});
    owedSubFen.lines[0].discount = 0.95;
    owedSubFen.lines[0].subtotal = owedSubFen.lines[0].price * 0.95;
    owedSubFen.recomputeDue();
    owedSubFen.header.paid = Money();
    const QString owedSubFenNumber = SalePosting::post(owedSubFen);
    for (const char* part : {"5", "4.51"}) {
        PartyMoney::Entry e{*Money::parse(QLatin1String(part)), first("yewuyuan"), first("gscc"), QString(), lastDay};
        PartyMoney::repaySale(owedSubFenNumber, e, QLatin1String(part));
    }

    openingStockOfAComponent(w0, w1, lastDay);

    // Renames around a unit's trips: renamed in stock, returned to the supplier under its new
    // text, bought again and renamed once more.
    purchase(w0, before, {{p, 1, {QStringLiteral("ZT-R1")}, cost}});
    rename(QStringLiteral("ZT-R1"), QStringLiteral("ZT-R1A"));
    supplierReturn(w0, before, QStringLiteral("ZT-R1A"));
    purchase(w0, lastDay, {{p, 1, {QStringLiteral("ZT-R1A")}, cost}});
    rename(QStringLiteral("ZT-R1A"), QStringLiteral("ZT-R1B"));
    // The purchase form drew its number, then the phone it buys back left for the supplier under
    // its new text, and the purchase was posted, all on one day: the return's number is the
    // higher though the purchase came after it; then the phone was renamed again.
    const QString boughtBack = QStringLiteral("SPZT04");
    purchase(w0, lastDay, {{boughtBack, 1, {QStringLiteral("ZT-D1")}, cost}});
    rename(QStringLiteral("ZT-D1"), QStringLiteral("ZT-D1A"));
    const QString drawnPurchase = NextBillNo(Documents::of(Documents::KindId::Purchase).prefix);
    supplierReturn(w0, lastDay, QStringLiteral("ZT-D1A"));
    purchase(w0, lastDay, {{boughtBack, 1, {QStringLiteral("ZT-D1A")}, cost}}, drawnPurchase);
    rename(QStringLiteral("ZT-D1A"), QStringLiteral("ZT-D1B"));
    // Renamed, returned to the supplier and bought back as another product, renamed again; the
    // second such phone then returned for good.
    for (const QString& serial : {QStringLiteral("ZT-D2"), QStringLiteral("ZT-D3")}) {
        purchase(w0, before, {{boughtBack, 1, {serial}, cost}});
        rename(serial, serial + QLatin1Char('A'));
        supplierReturn(w0, before, serial + QLatin1Char('A'));
        purchase(w0, lastDay, {{QStringLiteral("SPZT05"), 1, {serial + QLatin1Char('A')}, cost}});
        rename(serial + QLatin1Char('A'), serial + QLatin1Char('B'));
    }
    supplierReturn(w0, lastDay, QStringLiteral("ZT-D3B"));
    // Renamed, then sold and taken back into another warehouse than the sale's (the return kept);
    // renamed, then moved; renamed, then lent.
    purchase(w0, before, {{p, 3, {QStringLiteral("ZT-R2"), QStringLiteral("ZT-R3"), QStringLiteral("ZT-R4")}, cost}});
    rename(QStringLiteral("ZT-R2"), QStringLiteral("ZT-R2X"));
    const SaleDraft soldRenamed = saleDraft(w0, customer, lastDay, {{p, 1, {QStringLiteral("ZT-R2X")}, retail}});
    SalePosting::post(soldRenamed);
    ReturnPosting::post(ShopSamples::returnOf(soldRenamed, w1));
    rename(QStringLiteral("ZT-R3"), QStringLiteral("ZT-R3X"));
    if (w1 != w0)
        transfer(w0, w1, lastDay, p, 1, {QStringLiteral("ZT-R3X")});
    rename(QStringLiteral("ZT-R4"), QStringLiteral("ZT-R4X"));
    lendOne(w0, lastDay, customer, QStringLiteral("ZT-R4X"));
    // A unit renamed, and a new phone bought under its old text.
    purchase(w0, before, {{p, 1, {QStringLiteral("ZT-R5")}, cost}});
    rename(QStringLiteral("ZT-R5"), QStringLiteral("ZT-R5Y"));
    purchase(w0, lastDay, {{p, 1, {QStringLiteral("ZT-R5")}, cost}});
    // Sold from the first warehouse, taken back into the second, the return deleted: sold again
    // from the first.
    purchase(w0, before, {{p, 1, {QStringLiteral("ZT-R6")}, cost}});
    const SaleDraft soldThere = saleDraft(w0, customer, lastDay, {{p, 1, {QStringLiteral("ZT-R6")}, retail}});
    SalePosting::post(soldThere);
    ReturnPosting::remove(ReturnPosting::post(ShopSamples::returnOf(soldThere, w1)));

    // A professional repair collected with nothing paid and no account: its journal row names none.
    OutsideGoods::Good good;
    good.serial = QStringLiteral("ZT-WX1");
    good.name = QStringLiteral("外来手机");
    good.date = lastDay;
    good.customerCode = customer;
    good.customerName = customer;
    const QString goodCode = OutsideGoods::add(good);
    const QString repair = Repairs::registerRepair(Repairs::RepairKind::Professional,
                                                   {good.serial, good.name, goodCode, std::nullopt, customer, lastDay});
    RepairDraft r;
    r.repairNumber = repair;
    r.warehouseCode = w0;
    r.salespersonCode = first("yewuyuan");
    r.labourFee = yuan(50);
    r.date = lastDay;
    r.fault = QStringLiteral("不开机");
    r.handling = QStringLiteral("维修");
    Repairs::record(Repairs::RepairKind::Professional, r);
    Repairs::Collection c;
    c.number = repair;
    c.date = lastDay;
    c.due = r.labourFee;
    Repairs::collect(Repairs::RepairKind::Professional, c);
    t.commit();
}
}
