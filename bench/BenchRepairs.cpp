#include "BenchRepairs.h"
#include "BenchTiming.h"

#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "repairs/Repairs.h"

#include <QElapsedTimer>
#include <QSqlError>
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

// The repairs' rows by statements prepared once, outside the timed part (as the other postings'
// bare sides).
struct Statements {
    QSqlQuery stock, line, repair, customer, ledger, journal, account, collect;
    Statements()
    {
        const QSqlDatabase db = dm().db();
        const auto make = [&](const char* sql) {
            QSqlQuery q(db);
            if (!q.prepare(QString::fromUtf8(sql)))
                throw AppError(q.lastError().text());
            return q;
        };
        stock = make("UPDATE kc SET kcshuliang = round(kcshuliang - ?, 4) WHERE spbianhao = ? AND ckbianhao = ?");
        line = make("INSERT INTO spwxc (bianhao, spbianhao, ckbianhao, danjia, zhekou, shuliang, xjjine, avgprice, "
                    "ywybianhao, khbianhao, sfsh, sfjkc) VALUES (?, ?, ?, ?, 1, ?, ?, 0, ?, ?, '是售后维修', '是')");
        repair = make("UPDATE spwx SET pjfy = ?, wxfy = ?, zjje = ?, xhrq = ?, gzyy = ?, chuli = '', bz = '', "
                      "wxr = ?, ck = ?, kb = '修好' WHERE bianhao = ?");
        customer = make("UPDATE khinfo SET jiesuanje = round(COALESCE(jiesuanje, 0) + ?, 4), "
                        "qiankuanje = round(COALESCE(qiankuanje, 0) + ?, 4) WHERE bianhao = ?");
        ledger = make("INSERT INTO khhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu) "
                      "VALUES (?, ?, ?, '加欠款，减应付', ?, ?, '客户欠款维修')");
        journal = make("INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq) "
                       "VALUES (?, ?, '客户欠款维修', ?, ?, 'spwx', ?, ?)");
        account = make("UPDATE gscc SET jine = round(COALESCE(jine, 0) + ?, 4) WHERE bianhao = ?");
        collect = make("UPDATE spwx SET sfqz = '是', qzrq = ?, kb = '取走', jbr = ?, zhekou = 1, yfjine = ?, "
                       "sfjine = ?, qkjine = ? WHERE bianhao = ?");
    }
    static void run(QSqlQuery& q, const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            throw AppError(q.lastError().text());
    }
};

// The record's rows: stock, lines, the repair.
void bareRecord(Statements& st, const RepairDraft& d, const QString& customer)
{
    Transaction t(dm().db());
    for (const RepairPart& l : d.lines) {
        Statements::run(st.stock, {l.quantity, l.productCode, l.warehouseCode});
        Statements::run(st.line, {d.repairNumber, l.productCode, l.warehouseCode, l.price.toDb(), l.quantity, l.total.toDb(),
                                  d.salespersonCode, customer});
    }
    Statements::run(st.repair, {d.partsFee.toDb(), d.labourFee.toDb(), (d.partsFee + d.labourFee).toDb(),
                                d.date.toString(Qt::ISODate), d.fault, d.salespersonCode, d.warehouseCode, d.repairNumber});
    t.commit();
}

// The collection's rows: customer, journal, ledger, account, the repair.
void bareCollect(Statements& st, const Shop& s, const QString& number, Money due, Money paid, const QDate& day)
{
    Transaction t(dm().db());
    const QString date = day.toString(Qt::ISODate);
    Statements::run(st.customer, {paid.toDb(), (due - paid).toDb(), s.customer});
    Statements::run(st.ledger, {date, s.customer, s.salesperson, (due - paid).toDb(), number});
    Statements::run(st.journal, {s.account, paid.toDb(), s.salesperson, s.customerName, number, date});
    Statements::run(st.account, {paid.toDb(), s.account});
    Statements::run(st.collect, {date, s.account, due.toDb(), paid.toDb(), (due - paid).toDb(), number});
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
    Statements st;
    QList<double> service, bare;
    for (int i = 0; i < runs; ++i) {
        const RepairDraft d = draftOf(s, registration(s, 2 * i, day), day);
        service << ms([&] { Repairs::record(RepairKind::AfterSales, d); });
        const RepairDraft b = draftOf(s, registration(s, 2 * i + 1, day), day);
        bare << ms([&] { bareRecord(st, b, s.customer); });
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
    Statements st;
    QList<double> service, bare;
    for (int i = 0; i < runs; ++i) {
        const QString a = registration(s, 1000 + 2 * i, day), b = registration(s, 1001 + 2 * i, day);
        Repairs::record(RepairKind::AfterSales, draftOf(s, a, day));
        Repairs::record(RepairKind::AfterSales, draftOf(s, b, day));
        service << ms([&] { Repairs::collect(RepairKind::AfterSales, {a, 1, due, paid, s.account, day}); });
        bare << ms([&] { bareCollect(st, s, b, due, paid, day); });
    }
    t.ms = BenchTiming::median(service);
    t.bare = BenchTiming::median(bare);
    return t;
}
}
