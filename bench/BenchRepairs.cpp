/*
 * Times two steps of an after-sales repair, recording the work done and the customer's collection,
 * through Repairs and through bare prepared statements. shop() picks the records to work with,
 * registration() and draftOf() make the input, and Statements holds the bare SQL that bareRecord
 * and bareCollect run. A repair has to be registered, then recorded, then collected, so each run
 * prepares its own repairs up to the step being timed. That preparation stays outside the
 * stopwatch, and the two sides work on different repairs.
 */
#include "BenchRepairs.h"
#include "BenchLists.h"
#include "BenchTiming.h"

#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentPosting.h"
#include "repairs/Repairs.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

using namespace Repairs;

namespace {
// The records that all runs of a figure share, read once before the timing.
struct Shop {
    QString serial, product, sale, customer, customerName, warehouse, salesperson, account;
    QStringList parts;   // ordinary goods with stock in the warehouse
    // The search for parts stops at three, so a usable shop has exactly three of them, and every
    // draft has three lines.
    bool ok() const { return !serial.isEmpty() && parts.size() >= 3; }
};

// Takes the newest sale line that has both a serial and a customer, then the first warehouse,
// salesperson and account by code. If there is no such sale the serial stays empty, and ok() turns
// the shop down.
Shop shop()
{
    const QSqlDatabase db = dm().db();
    Shop s;
    QSqlQuery q = Sql::query(db, QStringLiteral(
        "SELECT c.ch1, c.spbianhao, z.liushuihao, z.khbianhao, (SELECT mingcheng FROM khinfo k WHERE k.bianhao = z.khbianhao) "
        "FROM yewuc c JOIN yewuzhu z ON z.liushuihao = c.liushuihao WHERE c.ch1 <> '' AND z.khbianhao <> '' "
        "ORDER BY c.rowid DESC LIMIT 1"));
    if (q.next()) {
        // A sale line can hold several serials parted by carriage returns; the first one is taken,
        // so "A\rB" gives "A".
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
    // Products with a row in spch are left out, because bareRecord refuses a part that has units.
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
    // The run number keeps the serials apart: run 3 of serial X is registered as "X-B3". The
    // amount of 10000000 units is 1000.
    return registerRepair(RepairKind::AfterSales, {s.serial + QStringLiteral("-B%1").arg(run), s.product, s.sale,
                                                   Money::fromUnits(10000000), s.customer, day});
}

// Builds the same work for each repair, so that only the repair number differs between the two
// sides.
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
        // Each part costs 50 and its total equals its price, as for a quantity of one.
        p.price = Money::fromUnits(500000);
        p.total = p.price;
        p.stockFlag = QStringLiteral("是");
        d.lines << p;
    }
    // The lines must be complete before they are summed. Three parts at 50 make 150, and with 30
    // for labour the repair costs 180, the amount that collect() uses as due.
    d.partsFee = d.linesTotal();
    d.labourFee = Money::fromUnits(300000);
    d.date = day;
    d.fault = QStringLiteral("屏幕");
    return d;
}

// Every statement the repairs run, prepared once outside the timed part (as the other postings'
// bare sides): the repair's own checks (it exists, its state), each part's (its product and
// warehouse exist, the product's kind, no unit row of it), the customer read, each part's stock
// question, stock row and line, the repair's row; on collection the repair and its customer read,
// the balances, ledger, journal and account, the repair's row; and the named records checked
// before the commit.
struct Statements {
    // Used by bareRecord; exists and state also serve the collection, through repairIn.
    QSqlQuery exists, state, product, warehouse, kind, units, customerOf, stock, line, repair;
    // Used by bareCollect to read the repair, book the money and mark the repair as collected.
    QSqlQuery collected, settled, ledger, journal, account, collect;
    // One query for each named column of the posting tables, run by both sides' bare just before
    // the commit.
    QList<QSqlQuery> named;
    Statements()
    {
        const QSqlDatabase db = dm().db();
        // A statement that does not prepare throws while the object is being built, so no run
        // starts with an unusable query.
        const auto make = [&](const QString& sql) {
            QSqlQuery q(db);
            if (!q.prepare(sql))
                throw AppError(q.lastError().text());
            return q;
        };
        exists = make(QStringLiteral("SELECT 1 FROM spwx WHERE bianhao = ?"));
        state = make(QStringLiteral("SELECT kb FROM spwx WHERE bianhao = ?"));
        product = make(QStringLiteral("SELECT 1 FROM sp WHERE bianhao = ?"));
        warehouse = make(QStringLiteral("SELECT 1 FROM ck WHERE bianhao = ?"));
        kind = make(QStringLiteral("SELECT sfkb, sfjkc FROM sp WHERE bianhao = ?"));
        units = make(QStringLiteral("SELECT 1 FROM spch WHERE spbianhao = ? LIMIT 1"));
        customerOf = make(QStringLiteral("SELECT khbianhao FROM spwx WHERE bianhao = ?"));
        // The change is bound as a negative quantity. An existing row is lowered by it, while a
        // product without a row in that warehouse gets one that starts below zero.
        stock = make(QStringLiteral("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, ?, ?) ON CONFLICT (spbianhao, "
                                    "ckbianhao) DO UPDATE SET kcshuliang = round(COALESCE(kcshuliang, 0) + excluded.kcshuliang, 4) "
                                    "RETURNING COALESCE(kcshuliang, 0)"));
        line = make(QStringLiteral("INSERT INTO spwxc (bianhao, spbianhao, ckbianhao, danjia, zhekou, shuliang, xjjine, avgprice, "
                                   "ywybianhao, khbianhao, sfsh, sfjkc) VALUES (?, ?, ?, ?, 1, ?, ?, 0, ?, ?, '是售后维修', '是')"));
        repair = make(QStringLiteral("UPDATE spwx SET pjfy = ?, wxfy = ?, zjje = ?, xhrq = ?, gzyy = ?, chuli = '', bz = '', "
                                     "wxr = ?, ck = ?, kb = '修好' WHERE bianhao = ?"));
        collected = make(QStringLiteral("SELECT r.khbianhao, r.wxr, (SELECT mingcheng FROM khinfo k WHERE k.bianhao = r.khbianhao) "
                                        "FROM spwx r WHERE r.bianhao = ?"));
        // Adds to three balances at once. The collection runs it twice, once for the paid money
        // and once for the arrears, with 0 for the balances that stay as they are.
        settled = make(QStringLiteral("UPDATE khinfo SET jiesuanje = round(COALESCE(jiesuanje, 0) + ?, 4), "
                                      "qiankuanje = round(COALESCE(qiankuanje, 0) + ?, 4), "
                                      "yucunje = round(COALESCE(yucunje, 0) + ?, 4) WHERE bianhao = ?"));
        ledger = make(QStringLiteral("INSERT INTO khhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu, zhanghao) "
                                     "VALUES (?, ?, ?, '加欠款，减应付', ?, ?, '客户欠款维修', NULL)"));
        journal = make(QStringLiteral("INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq) "
                                      "VALUES (?, ?, '客户欠款维修', ?, ?, 'spwx', ?, ?)"));
        account = make(QStringLiteral("UPDATE gscc SET jine = round(COALESCE(jine, 0) + ?, 4) WHERE bianhao = ?"));
        collect = make(QStringLiteral("UPDATE spwx SET sfqz = '是', qzrq = ?, kb = '取走', jbr = ?, zhekou = 1, yfjine = ?, "
                                      "sfjine = ?, qkjine = ? WHERE bianhao = ?"));
        // These checks are built from the same table description that the program keeps for this
        // kind of document, so a column added there is checked here too.
        const DocumentPosting::Tables& t = Documents::postingTables(Documents::KindId::AfterSalesRepair);
        // Table and column names cannot be bound as values, so they are written into the text; the
        // repair number stays a parameter. The query looks for a filled column whose code is
        // absent from its master table, so a row means failure and no row means that all is well.
        for (const DocumentPosting::Tables::Named& n : t.named)
            named << make(QStringLiteral("SELECT r.%2 FROM %1 r WHERE r.%3 = ? AND COALESCE(r.%2, '') <> '' "
                                         "AND NOT EXISTS (SELECT 1 FROM %4 m WHERE m.bianhao = r.%2) LIMIT 1")
                              .arg(n.table, n.column, t.numberColumn, n.masterTable));
    }
    static void run(QSqlQuery& q, const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            throw AppError(q.lastError().text());
    }
    // Runs a read and gives its first row's first value (invalid: no row).
    static QVariant first(QSqlQuery& q, const QVariantList& values)
    {
        run(q, values);
        // The value is copied before finish() lets go of the row. An invalid result means no row,
        // which is not the same as a row holding an empty text.
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.finish();
        return v;
    }
    void repairIn(const QString& number, const QString& wanted)
    {
        // The existence check comes first, and a repair that is not there throws without its state
        // being asked. Recording asks for 送修, and collecting for 修好, the state that recording
        // leaves.
        if (!first(exists, {number}).isValid() || first(state, {number}).toString() != wanted)
            throw AppError(QStringLiteral("the repair is not ") + wanted);
    }
    // Has to run after the rows are written and before the commit, because it checks the codes as
    // they now stand in the repair's tables.
    void namedRecords(const QString& number)
    {
        for (QSqlQuery& q : named)
            if (first(q, {number}).isValid())
                throw AppError(QStringLiteral("a named record is missing"));
    }
};

// The record: the repair's and each part's checks, the customer, each part's stock and line, the
// repair, the named records.
void bareRecord(Statements& st, const RepairDraft& d, const QString&)
{
    Transaction t(dm().db());
    st.repairIn(d.repairNumber, QStringLiteral("送修"));
    // All parts are checked before the first one is written, in a loop of their own.
    for (const RepairPart& l : d.lines) {
        if (!Statements::first(st.product, {l.productCode}).isValid() || !Statements::first(st.warehouse, {l.warehouseCode}).isValid())
            throw AppError(QStringLiteral("a part's record is missing"));
        // The answer is not used; the read is there because the bare is to run every statement
        // that the repair runs.
        Statements::first(st.kind, {l.productCode});
        if (Statements::first(st.units, {l.productCode}).isValid())
            throw AppError(QStringLiteral("a part has units"));
    }
    // The customer comes from the repair's own row, read once and then written on every line.
    const QString customer = Statements::first(st.customerOf, {d.repairNumber}).toString();
    for (const RepairPart& l : d.lines) {
        Statements::first(st.kind, {l.productCode});   // a service keeps no stock
        // The minus sign takes the part out of stock. The statement returns the new quantity, and
        // first() reads it and resets the query.
        Statements::first(st.stock, {l.productCode, -l.quantity, l.warehouseCode});
        Statements::run(st.line, {d.repairNumber, l.productCode, l.warehouseCode, l.price.toDb(), l.quantity, l.total.toDb(),
                                  d.salespersonCode, customer});
    }
    // The third value is the sum of parts and labour, 150 + 30 = 180 for the drafts made here. The
    // repair number comes last, for the WHERE clause.
    Statements::run(st.repair, {d.partsFee.toDb(), d.labourFee.toDb(), (d.partsFee + d.labourFee).toDb(),
                                d.date.toString(Qt::ISODate), d.fault, d.salespersonCode, d.warehouseCode, d.repairNumber});
    st.namedRecords(d.repairNumber);
    t.commit();
}

// The collection: the repair's checks and its customer read, the paid money and the arrears on
// the customer's balances with the ledger row, the journal row and the account, the repair, the
// named records.
void bareCollect(Statements& st, const Shop& s, const QString& number, Money due, Money paid, const QDate& day)
{
    // Everything from the state check to the named records lies in one transaction, so the timing
    // covers a single commit.
    Transaction t(dm().db());
    const QString date = day.toString(Qt::ISODate);
    st.repairIn(number, QStringLiteral("修好"));
    // Run directly and not through first(), because three values of the row are needed. They are
    // copied out before the query is finished.
    Statements::run(st.collected, {number});
    st.collected.next();
    const QString customer = st.collected.value(0).toString(), salesperson = st.collected.value(1).toString(),
                  name = st.collected.value(2).toString();
    st.collected.finish();
    // With 180 due and 100 paid, this adds 100 to jiesuanje. The ledger row then takes the 80
    // still owed, and the second call adds that 80 to qiankuanje.
    Statements::run(st.settled, {paid.toDb(), 0, 0, customer});
    Statements::run(st.ledger, {date, customer, salesperson, (due - paid).toDb(), number});
    Statements::run(st.settled, {0, (due - paid).toDb(), 0, customer});
    // The journal row and the account take the paid 100, not the 180 due, since only that money
    // reached the account.
    Statements::run(st.journal, {s.account, paid.toDb(), salesperson, name, number, date});
    Statements::run(st.account, {paid.toDb(), s.account});
    // The repair keeps all three amounts: 180 due, 100 paid and 80 owed, the last worked out as
    // due minus paid.
    Statements::run(st.collect, {date, s.account, due.toDb(), paid.toDb(), (due - paid).toDb(), number});
    st.namedRecords(number);
    t.commit();
}

// Takes nanoseconds from the timer and divides them, so short runs keep their fraction: 2500000 ns
// are 2.5 ms. If f throws, no time is returned.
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

// Runs its own loop in place of BenchTiming::alternated, since each run needs newly registered
// repairs that must not be timed. The two sides still take turns, so a change in the machine's
// load touches both.
Timing record(int runs, const QDate& day)
{
    Timing t;
    const Shop s = shop();
    if (!s.ok()) {
        t.note = QStringLiteral("not measured: no sold unit or too few ordinary goods in stock");
        return t;
    }
    // Built after the shop is found usable and before the loop, so its statements are prepared
    // once for all the runs.
    Statements st;
    QList<double> service, bare;
    QStringList serviceRan, bareRan;   // each one's statements, caught on its first run
    // The loop index is passed on as the run number: run 0 is the one whose statements are caught,
    // and the others run untraced.
    const auto recordOne = BenchLists::caughtOnFirst(dm().db(), serviceRan, [](int, const RepairDraft& d) {
        Repairs::record(RepairKind::AfterSales, d);
    });
    const auto bareOne = BenchLists::caughtOnFirst(dm().db(), bareRan, [&](int, const RepairDraft& d) { bareRecord(st, d, s.customer); });
    for (int i = 0; i < runs; ++i) {
        // The program's repairs take the even numbers and the bare's the odd ones, so run 2 uses
        // "-B4" and "-B5". Registration and draft are finished before the stopwatch starts.
        const RepairDraft d = draftOf(s, registration(s, 2 * i, day), day);
        service << ms([&] { recordOne(i, d); });
        const RepairDraft b = draftOf(s, registration(s, 2 * i + 1, day), day);
        bare << ms([&] { bareOne(i, b); });
    }
    // The median keeps one slow run, such as the traced first one, from moving the figure.
    t.ms = BenchTiming::median(service);
    t.bare = BenchTiming::median(bare);
    t.statements = BenchLists::compared(serviceRan, bareRan);
    return t;
}

// Works as record() does, but each run needs two repairs that are already recorded, one for the
// program and one for the bare.
Timing collect(int runs, const QDate& day)
{
    Timing t;
    const Shop s = shop();
    if (!s.ok()) {
        t.note = QStringLiteral("not measured: no sold unit or too few ordinary goods in stock");
        return t;
    }
    // These are 180 and 100, so 80 stays owed and the runs go through the arrears bookings as well
    // as the payment.
    const Money due = Money::fromUnits(1800000), paid = Money::fromUnits(1000000);
    Statements st;
    QList<double> service, bare;
    QStringList serviceRan, bareRan;   // each one's statements, caught on its first run
    const auto collectOne = BenchLists::caughtOnFirst(dm().db(), serviceRan, [&](int, const QString& a) {
        Repairs::collect(RepairKind::AfterSales, {a, 1, due, paid, s.account, day});
    });
    const auto bareOne = BenchLists::caughtOnFirst(dm().db(), bareRan, [&](int, const QString& b) { bareCollect(st, s, b, due, paid, day); });
    for (int i = 0; i < runs; ++i) {
        // Numbers from 1000 up keep these serials apart from those of record(), whose repairs are
        // left uncollected; the two ranges do not meet for up to 500 runs.
        const QString a = registration(s, 1000 + 2 * i, day), b = registration(s, 1001 + 2 * i, day);
        // Both repairs are recorded through the program, the bare's too, so that each side starts
        // from a repair in the state that a collection asks for.
        Repairs::record(RepairKind::AfterSales, draftOf(s, a, day));
        Repairs::record(RepairKind::AfterSales, draftOf(s, b, day));
        service << ms([&] { collectOne(i, a); });
        bare << ms([&] { bareOne(i, b); });
    }
    t.ms = BenchTiming::median(service);
    t.bare = BenchTiming::median(bare);
    t.statements = BenchLists::compared(serviceRan, bareRan);
    return t;
}
}
