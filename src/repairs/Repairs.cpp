/*
 * Carries a repair through three stored states: registered, repaired, collected. Each step is a
 * DocumentPosting transaction whose lambda checks the state again and then writes, so a throw
 * inside it undoes what was done so far. Recording moves parts out of stock and writes them to
 * spwxc. Collecting books the money and stores the figures in the repair's row. The deletes read
 * those stored lines and figures back to reverse them, so what record and collect write must stay
 * in step with what partsBack and removeCollected read.
 */
#include "Repairs.h"

#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/FieldSizes.h"
#include "documents/DocumentPosting.h"
#include "core/Quantity.h"
#include "core/SerialText.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentMoney.h"
#include "masterdata/ProductKind.h"
#include "stock/PlainQuantity.h"
#include "stock/SerialList.h"
#include "stock/StockLedger.h"

#include <QSqlQuery>

namespace Repairs {
namespace {
QSqlDatabase db() { return dm().db(); }

// Table names come from the document kind only.
QString table(RepairKind kind) { return of(kind).document().headerTable; }

// Where the posting skeleton keeps a repair: its row by bianhao, its parts in spwxc.
const DocumentPosting::Tables& tables(RepairKind kind) { return Documents::postingTables(of(kind).documentKind); }

// Refuses by throwing, so it has to run inside the posting lambda and ahead of the writes there. A
// number without a row has an empty state, which equals none of the three, and is refused with the
// same text.
QString requireState(RepairKind kind, const QString& number, const QString& state, const QString& refusal)
{
    if (stateOf(kind, number) != state)
        throw AppError(refusal);
    return number;
}

// Stock back for exactly the lines of the repair that took it (the skeleton deletes the lines).
void partsBack(const QString& number)
{
    // The lines are gathered first and moved afterwards, so no read cursor is open on spwxc while
    // the stock ledger writes.
    struct Line {
        QString product, warehouse;
        double quantity;
    };
    QList<Line> lines;
    // sfjkc '否' marks a line that took no stock when it was recorded. A null or empty flag counts
    // as a line that did, so its quantity goes back. A part of 2 and a service of 1 on one repair
    // return the 2 and leave the service alone.
    QSqlQuery q = Sql::query(db(),
        QStringLiteral("SELECT spbianhao, ckbianhao, shuliang FROM spwxc WHERE bianhao = ? "
                       "AND COALESCE(sfjkc, '') <> '否' ORDER BY rowid"),
        {number});
    while (q.next())
        lines.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble()});
    q.finish();
    for (const Line& l : lines)
        StockLedger::move(l.product, l.warehouse, l.quantity);
}

// Amounts are compared, booked and stored after this rounding, so the ledger and the repair's row
// hold the same cents.
Money cents(Money m) { return m.rounded(2); }

// A master record chosen on the form may have been deleted meanwhile; nothing is written then.
QString missingRecord(const char* table, const QString& code, const QString& what)
{
    // The table name is pasted into the SQL text, so callers pass fixed literals such as "sp" or
    // "ck"; the code itself is bound. The result is a text rather than a throw, which lets
    // recordRefusal hand it to the window.
    if (!Sql::exists(db(), QStringLiteral("SELECT 1 FROM %1 WHERE bianhao = ?").arg(QLatin1String(table)), {code}))
        return QStringLiteral("%1“%2”不存在").arg(what, code);
    return {};
}
void requireRecord(const char* table, const QString& code, const QString& what)
{
    if (const QString r = missingRecord(table, code, what); !r.isEmpty())
        throw AppError(r);
}

// Shared by recordRefusal and by the amend in record, so a registration that is gone or already
// repaired gives the same words either way.
const QString kNotRegistered = QStringLiteral("请选择要维修的商品在进行维修");
}

std::optional<SoldUnit> findSoldUnit(const QString& typed)
{
    // The sold phone's serial as every door reads one ("ＡＢ１２" is AB12).
    const QString serial = SerialText::oneForm(typed);
    if (serial.isEmpty())
        return std::nullopt;
    // The newest spch row with sl 0 decides the product, so a serial that was sold under two
    // products resolves to the later row. The sale is then looked for under that product alone.
    const QVariant product = Sql::scalar(db(),
        QStringLiteral("SELECT spbianhao FROM spch WHERE sl = 0 AND ch1 = ? ORDER BY rowid DESC LIMIT 1"), {serial});
    if (!product.isValid())
        return std::nullopt;
    SoldUnit u;
    u.serial = serial;
    u.productCode = product.toString();
    // The lines of the product that hold the text, latest sale first; the serial must be a whole
    // item of the line's list.
    QSqlQuery q = Sql::query(db(),
        QStringLiteral("SELECT c.liushuihao, c.danjia, c.ch1, z.riqi, z.khbianhao, "
                       "(SELECT mingcheng FROM khinfo k WHERE k.bianhao = z.khbianhao) "
                       "FROM yewuc c JOIN yewuzhu z ON z.liushuihao = c.liushuihao "
                       "WHERE c.spbianhao = ? AND c.ch1 LIKE ? ESCAPE '\\' "
                       "ORDER BY z.riqi DESC, c.rowid DESC"),
        {u.productCode, Sql::containsPattern(serial)});
    // LIKE is just a first sieve: a search for AB12 also brings lines that hold AB123. Splitting
    // the list and comparing whole items drops those. The rows come latest first, so the first
    // real match is the sale wanted and the loop stops there.
    while (q.next()) {
        if (!SerialList::contains(SerialList::split(q.value(2).toString()), serial))
            continue;
        u.saleNumber = q.value(0).toString();
        u.salePrice = Money::fromVariant(q.value(1));
        u.saleDate = q.value(3).toString();
        u.customerCode = q.value(4).toString();
        u.customerName = q.value(5).toString();
        break;
    }
    // Returned even when no sale line matched. The sale number is then empty, and registerRepair
    // refuses such a unit.
    return u;
}

std::optional<OutsideGood> findOutsideGood(const QString& typed)
{
    // Only the outer blanks go; the rest is compared with the stored text as typed, without the
    // folding that findSoldUnit applies.
    const QString serial = typed.trimmed();
    if (serial.isEmpty())
        return std::nullopt;
    QSqlQuery q = Sql::query(db(),
        QStringLiteral("SELECT bianhao, spch, mingcheng, guige, xinghao, yanse, bz, sxlxr, lxfs, djrq, bxsj "
                       "FROM wxsp WHERE spch = ? ORDER BY rowid LIMIT 1"),
        {serial});
    if (!q.next())
        return std::nullopt;
    // The braces fill the struct by position, so the order of the SELECT's columns and of
    // OutsideGood's members must change together.
    OutsideGood g{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                  q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                  q.value(8).toString(), q.value(9).toString(), q.value(10).toDouble()};
    return g;
}

// A number without a row gives an invalid value and so an empty text. The comparisons in
// requireState and recordRefusal rely on that to refuse a missing repair.
QString stateOf(RepairKind kind, const QString& number)
{
    return Sql::scalar(db(), QStringLiteral("SELECT kb FROM %1 WHERE bianhao = ?").arg(table(kind)), {number}).toString();
}

// What can be judged from the input alone is worked out first and handed to the posting as its
// refusal. What depends on the database is asked inside the lambda, in the same transaction as the
// insert. An after-sales unit may go without a customer; a professional one may not.
QString registerRepair(RepairKind kind, const Registration& r)
{
    const Descriptor& d = of(kind);
    const QString serial = SerialText::oneForm(r.serial);
    QString refusal;
    if (serial.isEmpty() || r.saleNumber.isEmpty())
        refusal = QStringLiteral("没有查找到符合记录的商品,不能添加");
    else if (kind == RepairKind::Professional && r.customerCode.isEmpty())
        refusal = QStringLiteral("请添加维修商品的客户信息");
    return DocumentPosting::post(tables(kind), QString(), refusal, [&](const QString& number) {
        // sfqz is '否' from the insert below until collect sets it to '是'. A serial can therefore
        // be registered again after collection, but not while an earlier repair in the same kind's
        // table is still open.
        if (Sql::exists(db(), QStringLiteral("SELECT 1 FROM %1 WHERE sfqz = '否' AND sjch = ?").arg(table(kind)),
                        {serial}))
            throw AppError(d.uncollectedRefusal);
        // An empty code is allowed here for after-sales and is stored as such; a code that was
        // given must still exist.
        if (!r.customerCode.isEmpty())
            requireRecord("khinfo", r.customerCode, QStringLiteral("客户"));
        // The row starts as Registered with sfqz '否', the pair that the uncollected check and the
        // later state checks look for. Without a sale price, as for an outside good, xsjg is
        // stored as null and not as 0.
        DocumentPosting::insert(table(kind), {
            {QStringLiteral("bianhao"), number},
            {QStringLiteral("sjch"), serial},
            {QStringLiteral("sjbh"), r.productCode},
            {QStringLiteral("xsbh"), r.saleNumber},
            {QStringLiteral("xsjg"), r.salePrice ? QVariant(r.salePrice->toDb()) : QVariant()},
            {QStringLiteral("khbianhao"), r.customerCode},
            {QStringLiteral("sxrq"), DateUtil::toDb(r.date)},
            {QStringLiteral("sfxs"), d.kindText},
            {QStringLiteral("kb"), Registered},
            {QStringLiteral("sfqz"), QStringLiteral("否")},
        });
    });
}

// The existence test comes first because the two checks after it dereference the kind.
// recordRefusal calls this for each line, so a rule added here also holds when the repair is
// recorded.
QString partRefusal(const QString& productCode)
{
    const std::optional<ProductKind::Kind> kind = ProductKind::read(productCode);
    if (!kind)
        return QStringLiteral("此商品已经被删除，请重新选择");
    if (*kind == ProductKind::Kind::Bundle)
        return QStringLiteral("捆绑商品不能作为维修配件");
    // A service keeps no stock, so no unit could stand behind it.
    if (*kind == ProductKind::Kind::Stocked && ProductKind::serialised(productCode))
        return QStringLiteral("串号商品不能作为维修配件");
    return {};
}

// The first reason found is returned, so the order decides which message the user sees. It changes
// nothing, and can thus be asked by the window beforehand and again by record.
QString recordRefusal(RepairKind kind, const RepairDraft& d)
{
    if (d.partsFee.isNegative() || d.labourFee.isNegative())
        return QStringLiteral("费用不能为负数");
    for (const RepairPart& l : d.lines) {
        // The stock's places decide: what rounds to 0 would be stored and moved as nothing.
        if (const QString refusal = PlainQuantity::aboveZeroRefusal(l.quantity); !refusal.isEmpty())
            return refusal;
    }
    // The empty number is tested before the state, which saves a lookup that could find nothing.
    if (d.repairNumber.isEmpty() || stateOf(kind, d.repairNumber) != Registered)
        return kNotRegistered;
    // The missing-record check runs before partRefusal, so a deleted product is reported with its
    // code, which partRefusal's own text lacks.
    for (const RepairPart& l : d.lines) {
        if (QString r = missingRecord("sp", l.productCode, QStringLiteral("商品")); !r.isEmpty())
            return r;
        if (QString r = missingRecord("ck", l.warehouseCode, QStringLiteral("仓库")); !r.isEmpty())
            return r;
        // Read as stored now: the product may have changed since the line was added.
        if (QString r = partRefusal(l.productCode); !r.isEmpty())
            return r;
    }
    return {};
}

// Stock, part lines and the repair's row change in one transaction. Setting the state to Repaired
// at the end is what stops a second recording: the next call fails in recordRefusal before it
// moves stock.
void record(RepairKind kind, const RepairDraft& draft)
{
    // The check and the writes work on this one copy, so both see the same values.
    const RepairDraft d = draft;
    const Descriptor& desc = of(kind);
    DocumentPosting::amend(tables(kind), d.repairNumber, [&] {
        // Asked again under the write lock: another desk may have changed what the form saw.
        if (const QString refusal = recordRefusal(kind, d); !refusal.isEmpty())
            throw AppError(refusal);
        // The customer comes from the stored registration and not from the draft, so the part
        // lines agree with the repair they belong to.
        const QString customer = Sql::scalar(db(),
            QStringLiteral("SELECT khbianhao FROM %1 WHERE bianhao = ?").arg(table(kind)), {d.repairNumber}).toString();
        for (const RepairPart& l : d.lines) {
            // The same answer steers the stock move and the sfjkc flag, and the two must agree. A
            // stocked part of quantity 2 moves -2 and is flagged '是', so partsBack later moves +2;
            // a service moves nothing and is flagged '否'.
            const bool service = ProductKind::read(l.productCode) == ProductKind::Kind::Service;
            if (!service)
                StockLedger::move(l.productCode, l.warehouseCode, -l.quantity);
            DocumentPosting::insert(QStringLiteral("spwxc"), {
                {QStringLiteral("bianhao"), d.repairNumber},
                {QStringLiteral("spbianhao"), l.productCode},
                {QStringLiteral("ckbianhao"), l.warehouseCode},
                {QStringLiteral("danjia"), l.price.toDb()},
                {QStringLiteral("zhekou"), l.discount},
                {QStringLiteral("shuliang"), Quantity::stored(l.quantity)},
                {QStringLiteral("xjjine"), l.total.toDb()},
                {QStringLiteral("avgprice"), l.cost.toDb()},
                {QStringLiteral("ywybianhao"), d.salespersonCode},
                {QStringLiteral("khbianhao"), customer},
                {QStringLiteral("sfsh"), desc.kindText},
                {QStringLiteral("sfjkc"), service ? QStringLiteral("否") : QStringLiteral("是")},
            });
        }
        // These three free texts go into the UPDATE below directly, so their lengths are checked
        // before it runs.
        FieldSizes::checkRow(table(kind), {{QStringLiteral("gzyy"), d.fault}, {QStringLiteral("chuli"), d.handling},
                                          {QStringLiteral("bz"), d.remark}});
        // zjje is computed here from both fees, so fees of 30 and 50 store 80 whatever the form
        // displayed.
        Sql::exec(db(),
                  QStringLiteral("UPDATE %1 SET pjfy = ?, wxfy = ?, zjje = ?, xhrq = ?, gzyy = ?, chuli = ?, bz = ?, "
                                 "wxr = ?, ck = ?, kb = ? WHERE bianhao = ?").arg(table(kind)),
                  {d.partsFee.toDb(), d.labourFee.toDb(), (d.partsFee + d.labourFee).toDb(), DateUtil::toDb(d.date),
                   d.fault, d.handling, d.remark, d.salespersonCode, d.warehouseCode, Repaired, d.repairNumber});
    }, kNotRegistered);
}

// No stock is returned because parts are written only by record, which also takes the repair out
// of this state.
void removeRegistration(RepairKind kind, const QString& number)
{
    const QString refusal = QStringLiteral("此维修不是送修状态，不能在此删除");
    DocumentPosting::remove(tables(kind), number, [&] { requireState(kind, number, Registered, refusal); }, refusal);
}

// The state check stands before partsBack, so a collected or merely registered repair is refused
// before any stock moves.
void removeRepaired(RepairKind kind, const QString& number)
{
    const QString refusal = QStringLiteral("此维修不是修好状态，不能在此删除");
    DocumentPosting::remove(tables(kind), number, [&] {
        requireState(kind, number, Repaired, refusal);
        partsBack(number);
    }, refusal);
}

// Each amount is rounded before the subtraction, as in collect. Due 100.006 and paid 33.333 give
// 100.01 - 33.33 = 66.68, while rounding the difference would give 66.67.
Money arrearsOf(const Collection& c) { return cents(c.due) - cents(c.paid); }

// The account is needed only if the paid sum is not zero after rounding: 0.004 paid counts as no
// money. A discount of 0 passes; only one below 0 is refused.
QString collectRefusal(const Collection& c)
{
    if (c.due.isNegative() || c.paid.isNegative())
        return QStringLiteral("金额不能为负数");
    if (c.discount < 0)
        return QStringLiteral("折扣不能为负数");
    // Paid money must reach an account; a collection that takes no money needs none.
    if (c.account.trimmed().isEmpty() && !cents(c.paid).isZero())
        return QStringLiteral("请选择卡号");
    return {};
}

// The input is checked before the transaction opens, since that needs no database. The state is
// checked inside it, so a repair that was collected in the meantime is refused and not settled
// twice.
void collect(RepairKind kind, const Collection& c)
{
    const Descriptor& d = of(kind);
    if (const QString refusal = collectRefusal(c); !refusal.isEmpty())
        throw AppError(refusal);
    const QString notRepaired = QStringLiteral("此维修不在待取走的维修中");
    DocumentPosting::amend(tables(kind), c.number, [&] {
        requireState(kind, c.number, Repaired, notRepaired);
        QSqlQuery q = Sql::query(db(),
            QStringLiteral("SELECT r.khbianhao, r.wxr, (SELECT mingcheng FROM khinfo k WHERE k.bianhao = r.khbianhao) "
                           "FROM %1 r WHERE r.bianhao = ?").arg(table(kind)),
            {c.number});
        // The result is not tested because requireState has just found this row within the same
        // transaction.
        q.next();
        const QString customer = q.value(0).toString(), salesperson = q.value(1).toString(),
                      customerName = q.value(2).toString();
        // Closes the read before the ledger and the UPDATE write.
        q.finish();
        const Money due = cents(c.due), paid = cents(c.paid);
        DocumentMoney::settle(d.money(), {.partyCode = customer, .partyName = customerName, .salesperson = salesperson,
                                          .account = c.account, .number = c.number, .date = c.date,
                                          .due = due, .paid = paid, .otherCharges = Money(),
                                          .differenceIsDiscount = false});
        // sfqz '是' frees the serial for a new registration. The account goes into jbr and the
        // rounded sums into the row, where removeCollected finds them: due 100 and paid 60 store
        // 40 in qkjine.
        Sql::exec(db(),
                  QStringLiteral("UPDATE %1 SET sfqz = '是', qzrq = ?, kb = ?, jbr = ?, zhekou = ?, yfjine = ?, "
                                 "sfjine = ?, qkjine = ? WHERE bianhao = ?").arg(table(kind)),
                  {DateUtil::toDb(c.date), Collected, c.account, c.discount, due.toDb(), paid.toDb(), (due - paid).toDb(),
                   c.number});
    }, notRepaired);
}

void removeCollected(RepairKind kind, const QString& number)
{
    const Descriptor& d = of(kind);
    const QString refusal = QStringLiteral("此维修尚未取走，不能在此删除");
    DocumentPosting::remove(tables(kind), number, [&] {
        requireState(kind, number, Collected, refusal);
        // Read before the posting deletes the row, since the reversal needs its party, account and
        // sums.
        QSqlQuery q = Sql::query(db(),
            QStringLiteral("SELECT %2 FROM %1 WHERE bianhao = ?")
                .arg(table(kind), QStringLiteral("khbianhao, sfjine, qkjine, jbr")),
            {number});
        q.next();
        // The reversal uses the sums as they were stored at collection instead of working them out
        // anew, so it takes back what was booked.
        const DocumentMoney::Settled s{.partyCode = q.value(0).toString(),
                                       .account = q.value(3).toString(),
                                       .number = number,
                                       .paid = Money::fromVariant(q.value(1)),
                                       .arrears = Money::fromVariant(q.value(2)),
                                       .otherCharges = Money()};
        q.finish();
        DocumentMoney::reverse(d.money(), s);
        partsBack(number);
    }, refusal);
}
}
