#include "BenchRepairs.h"
#include "BenchTiming.h"

#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "repairs/Repairs.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>

using namespace Repairs;

namespace {
struct Shop {
    QString serial, product, sale, customer, customerName, warehouse, salesperson, account;
    QStringList parts;   // ordinary goods with stock in the warehouse
    bool ok() const { return !serial.isEmpty() && parts.size() >= 3; }
};

Shop shop()
{
    const QSqlDatabase db = dm().db();
    Shop s;
    QSqlQuery q = Sql::query(db, QStringLiteral(
        "SELECT c.ch1, c.spbianhao, z.liushuihao, z.khbianhao, (SELECT mingcheng FROM khinfo k WHERE k.bianhao = z.khbianhao) "
        "FROM yewuc c JOIN yewuzhu z ON z.liushuihao = c.liushuihao WHERE c.ch1 <> '' AND z.khbianhao <> '' "
        "ORDER BY c.rowid DESC LIMIT 1"));
    if (q.next()) {
        s.serial = q.value(0).toString().section(QLatin1Char('\r'), 0, 0).trimmed();
        s.product = q.value(1).toString();
        s.sale = q.value(2).toString();
        s.customer = q.value(3).toString();
        s.customerName = q.value(4).toString();
    }
    q.finish();
    s.warehouse = Sql::scalar(db, QStringLiteral("SELECT bianhao FROM ck ORDER BY bianhao LIMIT 1")).toString();
    s.salesperson = Sql::scalar(db, QStringLiteral("SELECT bianhao FROM yewuyuan ORDER BY bianhao LIMIT 1")).toString();
    s.account = Sql::scalar(db, QStringLiteral("SELECT bianhao FROM gscc ORDER BY bianhao LIMIT 1")).toString();
    QSqlQuery p = Sql::query(db, QStringLiteral(
        "SELECT k.spbianhao FROM kc k JOIN sp p ON p.bianhao = k.spbianhao WHERE k.ckbianhao = ? AND p.sfjkc = '是' "
        "AND NOT EXISTS (SELECT 1 FROM spch s WHERE s.spbianhao = k.spbianhao) ORDER BY k.rowid LIMIT 3"), {s.warehouse});
    while (p.next())
        s.parts << p.value(0).toString();
    return s;
}

// A fresh registration of the shop's unit (a serial may have one uncollected repair: the runs
// write under a serial of their own).
QString registration(const Shop& s, int run, const QDate& day)
{
    return registerRepair(RepairKind::AfterSales, {s.serial + QStringLiteral("-B%1").arg(run), s.product, s.sale,
                                                   Money::fromUnits(10000000), s.customer, day});
}

RepairDraft draftOf(const Shop& s, const QString& number, const QDate& day)
{
    RepairDraft d;
    d.repairNumber = number;
    d.warehouseCode = s.warehouse;
    d.salespersonCode = s.salesperson;
    for (const QString& product : s.parts) {
        RepairPart p;
        p.productCode = product;
        p.warehouseCode = s.warehouse;
        p.price = Money::fromUnits(500000);
        p.total = p.price;
        p.stockFlag = QStringLiteral("是");
        d.lines << p;
    }
    d.partsFee = d.linesTotal();
    d.labourFee = Money::fromUnits(300000);
    d.date = day;
    d.fault = QStringLiteral("屏幕");
    return d;
}

// The record's rows by prepared statements: stock, lines, the repair.
void bareRecord(const RepairDraft& d, const QString& customer)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    QSqlQuery stock(db), line(db), repair(db);
    stock.prepare(QStringLiteral("UPDATE kc SET kcshuliang = round(kcshuliang - ?, 4) WHERE spbianhao = ? AND ckbianhao = ?"));
    line.prepare(QStringLiteral("INSERT INTO spwxc (bianhao, spbianhao, ckbianhao, danjia, zhekou, shuliang, xjjine, avgprice, "
                                "ywybianhao, khbianhao, sfsh, sfjkc) VALUES (?, ?, ?, ?, 1, ?, ?, 0, ?, ?, '是售后维修', '是')"));
    repair.prepare(QStringLiteral("UPDATE spwx SET pjfy = ?, wxfy = ?, zjje = ?, xhrq = ?, gzyy = ?, chuli = '', bz = '', "
                                  "wxr = ?, ck = ?, kb = '修好' WHERE bianhao = ?"));
    for (const RepairPart& l : d.lines) {
        for (const QVariant& v : {QVariant(l.quantity), QVariant(l.productCode), QVariant(l.warehouseCode)})
            stock.addBindValue(v);
        stock.exec();
        for (const QVariant& v : {QVariant(d.repairNumber), QVariant(l.productCode), QVariant(l.warehouseCode),
                                  QVariant(l.price.toDb()), QVariant(l.quantity), QVariant(l.total.toDb()),
                                  QVariant(d.salespersonCode), QVariant(customer)})
            line.addBindValue(v);
        line.exec();
    }
    for (const QVariant& v : {QVariant(d.partsFee.toDb()), QVariant(d.labourFee.toDb()),
                              QVariant((d.partsFee + d.labourFee).toDb()), QVariant(d.date.toString(Qt::ISODate)),
                              QVariant(d.fault), QVariant(d.salespersonCode), QVariant(d.warehouseCode),
                              QVariant(d.repairNumber)})
        repair.addBindValue(v);
    repair.exec();
    t.commit();
}

// The collection's rows by prepared statements: customer, journal, ledger, account, the repair.
void bareCollect(const Shop& s, const QString& number, Money due, Money paid, const QDate& day)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const QString date = day.toString(Qt::ISODate);
    Sql::exec(db, QStringLiteral("UPDATE khinfo SET jiesuanje = round(COALESCE(jiesuanje, 0) + ?, 4), "
                                 "qiankuanje = round(COALESCE(qiankuanje, 0) + ?, 4) WHERE bianhao = ?"),
              {paid.toDb(), (due - paid).toDb(), s.customer});
    Sql::exec(db, QStringLiteral("INSERT INTO khhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu) "
                                 "VALUES (?, ?, ?, '加欠款，减应付', ?, ?, '客户欠款维修')"),
              {date, s.customer, s.salesperson, (due - paid).toDb(), number});
    Sql::exec(db, QStringLiteral("INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq) "
                                 "VALUES (?, ?, '客户欠款维修', ?, ?, 'spwx', ?, ?)"),
              {s.account, paid.toDb(), s.salesperson, s.customerName, number, date});
    Sql::exec(db, QStringLiteral("UPDATE gscc SET jine = round(COALESCE(jine, 0) + ?, 4) WHERE bianhao = ?"),
              {paid.toDb(), s.account});
    Sql::exec(db, QStringLiteral("UPDATE spwx SET sfqz = '是', qzrq = ?, kb = '取走', jbr = ?, zhekou = 1, yfjine = ?, "
                                 "sfjine = ?, qkjine = ? WHERE bianhao = ?"),
              {date, s.account, due.toDb(), paid.toDb(), (due - paid).toDb(), number});
    t.commit();
}

template <class F>
double ms(F f)
{
    QElapsedTimer c;
    c.start();
    f();
    return c.nsecsElapsed() / 1e6;
}
}

namespace BenchRepairs {

Timing record(int runs, const QDate& day)
{
    Timing t;
    const Shop s = shop();
    if (!s.ok()) {
        t.note = QStringLiteral("not measured: no sold unit or too few ordinary goods in stock");
        return t;
    }
    QList<double> service, bare;
    for (int i = 0; i < runs; ++i) {
        const RepairDraft d = draftOf(s, registration(s, 2 * i, day), day);
        service << ms([&] { Repairs::record(RepairKind::AfterSales, d); });
        const RepairDraft b = draftOf(s, registration(s, 2 * i + 1, day), day);
        bare << ms([&] { bareRecord(b, s.customer); });
    }
    t.ms = BenchTiming::median(service);
    t.bare = BenchTiming::median(bare);
    return t;
}

Timing collect(int runs, const QDate& day)
{
    Timing t;
    const Shop s = shop();
    if (!s.ok()) {
        t.note = QStringLiteral("not measured: no sold unit or too few ordinary goods in stock");
        return t;
    }
    const Money due = Money::fromUnits(1800000), paid = Money::fromUnits(1000000);
    QList<double> service, bare;
    for (int i = 0; i < runs; ++i) {
        const QString a = registration(s, 1000 + 2 * i, day), b = registration(s, 1001 + 2 * i, day);
        Repairs::record(RepairKind::AfterSales, draftOf(s, a, day));
        Repairs::record(RepairKind::AfterSales, draftOf(s, b, day));
        service << ms([&] { Repairs::collect(RepairKind::AfterSales, {a, 1, due, paid, s.account, day}); });
        bare << ms([&] { bareCollect(s, b, due, paid, day); });
    }
    t.ms = BenchTiming::median(service);
    t.bare = BenchTiming::median(bare);
    return t;
}
}
