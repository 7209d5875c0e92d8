/*
 * Makes at most one repair per call of make and carries it to a randomly drawn stage: registered,
 * repaired or collected, with some of these steps undone again. The stages build on each other
 * through the repair number that registration returns, so registering, recording and collecting
 * must run in that order. After-sales repairs take a unit sold in the shop, professional ones a
 * newly invented outside good. A call that finds no fitting unit or customer makes nothing, so the
 * number of repairs can fall short of the number of calls.
 */
#include "ShopRepairs.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "repairs/OutsideGoods.h"
#include "repairs/Repairs.h"
#include "stock/StockLedger.h"

#include <QSqlQuery>

using namespace Repairs;

namespace {
QStringList column(const QString& sql)
{
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(), sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}
}

// The XOR gives the repairs a random sequence of their own, still fixed by the shop's seed but
// different from that of a ShopRandom started with the plain seed.
ShopRepairs::ShopRepairs(const ShopSize& size) : m_size(size), m_rnd(size.seed ^ 0x5245504149525321ull) {}

// Jumps to a random rowid and takes the first row from there on with sl = 0, which spares counting
// the rows. With a top rowid of 1000 and a draw of 640, it returns row 643 if 640 to 642 have
// another sl. The result is empty when no such row follows.
QString ShopRepairs::soldSerial()
{
    // An empty table gives 0, which must not reach the modulo below.
    const qint64 top = Sql::scalar(dm().db(), QStringLiteral("SELECT COALESCE(max(rowid), 0) FROM spch")).toLongLong();
    if (top == 0)
        return {};
    return Sql::scalar(dm().db(), QStringLiteral("SELECT ch1 FROM spch WHERE rowid >= ? AND sl = 0 ORDER BY rowid LIMIT 1"),
                       {qint64(m_rnd.next() % quint64(top))})
        .toString();
}

// Zero to two parts: ordinary goods that the warehouse holds (no serial units) and service goods.
void ShopRepairs::addParts(RepairDraft& d, const QString& warehouse)
{
    // A round that finds no goods is not repeated, so fewer parts than drawn may result.
    for (int n = m_rnd.below(3); n > 0; --n) {
        RepairPart p;
        p.warehouseCode = warehouse;
        if (!m_services.isEmpty() && m_rnd.chance(30)) {
            p.productCode = m_services[m_rnd.below(m_services.size())];
            p.stockFlag = QStringLiteral("否");
        } else {
            // The start is drawn from products times warehouses, as if each pair had a row; a
            // start past the last fitting row finds nothing. Requiring a stock of 2 covers both
            // parts of a repair picking the same goods, one piece each.
            const QVariant code = Sql::scalar(dm().db(),
                QStringLiteral("SELECT k.spbianhao FROM kc k JOIN sp p ON p.bianhao = k.spbianhao "
                               "WHERE k.ckbianhao = ? AND k.kcshuliang >= 2 AND p.sfjkc = '是' AND COALESCE(p.sfkb, '') <> '是' "
                               "AND NOT EXISTS (SELECT 1 FROM spch s WHERE s.spbianhao = k.spbianhao) "
                               "AND k.rowid >= ? ORDER BY k.rowid LIMIT 1"),
                {warehouse, m_rnd.below(std::max(1, m_size.products * m_size.warehouses))});
            if (!code.isValid())
                continue;
            p.productCode = code.toString();
            p.stockFlag = QStringLiteral("是");
        }
        QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT lsjia, avgPrice FROM sp WHERE bianhao = ?"), {p.productCode});
        q.next();
        p.price = Money::fromVariant(q.value(0));
        p.cost = Money::fromVariant(q.value(1));
        q.finish();
        p.quantity = 1;
        p.total = p.price;
        d.lines << p;
    }
}

void ShopRepairs::make(const QDate& day)
{
    // The lists are loaded on the first call, when the database can already be read for them, and
    // kept afterwards.
    if (m_salespeople.isEmpty()) {
        m_salespeople = column(QStringLiteral("SELECT bianhao FROM yewuyuan ORDER BY rowid"));
        m_services = column(QStringLiteral("SELECT bianhao FROM sp WHERE sfjkc = '否' ORDER BY rowid LIMIT 50"));
    }
    const RepairKind kind = m_rnd.chance(70) ? RepairKind::AfterSales : RepairKind::Professional;
    Registration r;
    r.date = day;
    if (kind == RepairKind::AfterSales) {
        const std::optional<SoldUnit> u = findSoldUnit(soldSerial());
        if (!u || u->saleNumber.isEmpty() || u->customerCode.isEmpty())
            return;
        // one uncollected repair per serial: a unit in repair now is not brought in again
        if (Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM spwx WHERE sfqz = '否' AND sjch = ?"), {u->serial}))
            return;
        r = {u->serial, u->productCode, u->saleNumber, u->salePrice, u->customerCode, day};
    } else {
        // The offset is drawn from the planned number of customers, so no row comes back if the
        // table holds fewer.
        QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT bianhao, mingcheng FROM khinfo ORDER BY rowid LIMIT 1 OFFSET ?"),
                                 {m_rnd.below(m_size.customers)});
        if (!q.next())
            return;
        const QString customer = q.value(0).toString(), name = q.value(1).toString();
        q.finish();
        OutsideGoods::Good g;
        // Padded with zeros to twelve digits: a draw of 4711 gives WL000000004711.
        g.serial = QStringLiteral("WL%1").arg(m_rnd.next() % 1000000000000ull, 12, 10, QLatin1Char('0'));
        g.name = QStringLiteral("外来手机%1").arg(m_rnd.below(40) + 1);
        g.date = day;
        g.customerCode = customer;
        g.customerName = name;
        // The outside good is added first because the registration carries what add returns, in
        // the place where an after-sales one has its sale number. There is no sale price.
        r = {g.serial, g.name, OutsideGoods::add(g), std::nullopt, customer, day};
    }
    const QString number = registerRepair(kind, r);
    // One draw decides the whole course, through rising limits: 5% are unregistered again, 7%
    // wait, 5% have the repair undone, 8% await collection, 5% have the collection undone and 70%
    // stay collected.
    const int fate = m_rnd.below(100);
    if (fate < 5) {   // brought back before the repair
        removeRegistration(kind, number);
        return;
    }
    if (fate < 12)    // still waiting
        return;
    RepairDraft d;
    d.repairNumber = number;
    d.warehouseCode = ShopGenerator::warehouseCode(m_rnd.below(m_size.warehouses));
    d.salespersonCode = m_salespeople.isEmpty() ? QString() : m_salespeople[m_rnd.below(m_salespeople.size())];
    addParts(d, d.warehouseCode);
    // Taken from the lines, so the parts must be added before this.
    d.partsFee = d.linesTotal();
    d.labourFee = Money::fromUnits(10000 * (m_rnd.between(0, 20) * 10));
    d.date = day;
    d.fault = QStringLiteral("故障%1").arg(m_rnd.below(10) + 1);
    d.handling = QStringLiteral("维修");
    record(kind, d);
    if (fate < 17) {
        removeRepaired(kind, number);
        return;
    }
    if (fate < 25)    // repaired, not yet collected
        return;
    Collection c;
    c.number = number;
    c.date = day;
    c.account = ShopGenerator::accountCode(m_rnd.below(m_size.accounts));
    const Money total = d.partsFee + d.labourFee;
    // The discount is a factor on the total: 0.9 turns 250 into 225 due, and half payment then
    // leaves 112.50 owed.
    c.discount = m_rnd.chance(20) ? 0.9 : 1;
    c.due = (total * c.discount).rounded(2);
    switch (m_rnd.below(4)) {
    case 0: c.paid = c.due; break;                                          // exact
    case 1: c.paid = (c.due * 0.5).rounded(2); break;                        // arrears
    case 2: c.paid = c.due + Money::fromUnits(10000 * 20); break;            // credit
    default:                                                                 // all owed, now and
        c.paid = Money();                                                    // then with no account
        // Only a collection without payment may lack an account; the other cases keep the one
        // drawn above.
        if (m_rnd.chance(50))
            c.account.clear();
        break;
    }
    collect(kind, c);
    if (fate < 30)
        removeCollected(kind, number);
}
