/*
 * Edits, stores, converts and prints orders of two kinds with one set of statements; the kind only
 * picks table names, the target form and where a price comes from. A form fills an OrderDraft,
 * OrderBook::save writes it as one header row plus its lines, and load builds a draft again from
 * both. Sums and the completion flag are no fields of the draft: they are computed from the lines
 * when it is saved or printed. The conversion readers work on the stored order, so edits must be
 * saved before they count. OrderQueries only builds statements and runs nothing itself.
 */
#include "Order.h"

#include "documents/DocumentTotals.h"
#include "core/AppError.h"
#include "core/MoneyInput.h"
#include "core/TypedNumber.h"
#include "core/PartyTier.h"
#include "core/Quantity.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "purchasing/PurchaseDraft.h"
#include "sales/SaleDraft.h"
#include "sales/SaleLineEntry.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace OrderBook {
// A two-way choice: whatever is not Purchase is handled as a customer order, here and in the two
// functions below. A third kind of order would silently use the reservation's tables until these
// are extended.
const Documents::Kind& kindOf(OrderKind kind)
{
    return Documents::of(kind == OrderKind::Purchase ? Documents::KindId::PurchaseOrder
                                                     : Documents::KindId::CustomerOrder);
}

// The result is put into SQL text by arg(), not bound, so it has to stay a fixed literal and never
// come from input.
QString partyTable(OrderKind kind)
{
    return kind == OrderKind::Purchase ? QStringLiteral("gy") : QStringLiteral("khinfo");
}

QString targetForm(OrderKind kind)
{
    return kind == OrderKind::Purchase ? QStringLiteral("jinhuo_xs_frm") : QStringLiteral("xs_xs_frm");
}
}

namespace {
// Table names come from the document kind only.
QString header(OrderKind kind) { return OrderBook::kindOf(kind).headerTable; }
QString lineTable(OrderKind kind) { return OrderBook::kindOf(kind).lineTable; }
using OrderBook::partyTable;
}

// Computed from the lines on each call and not cached, so it follows an edit of a line at once.
Money OrderDraft::linesTotal() const { return DocumentTotals::linesTotal(lines); }

double OrderDraft::totalQuantity() const { return DocumentTotals::totalQuantity(lines); }

// One short line is enough to keep the order open. Ordered 2.5 counts as 3: with 2.4 delivered (2)
// the line is open, with 2.5 delivered (3) it is done. An ordered 0.4 counts as 0 and is done with
// nothing delivered.
bool OrderDraft::complete() const
{
    for (const OrderLine& l : lines)
        if (OrderBook::wholeOf(l.delivered) < OrderBook::wholeOf(l.quantity))
            return false;
    return true;
}

// These six keys are the ones withRow reads. A key renamed on one side only raises no error there:
// withRow takes it as not carried and keeps the old value.
QVariantMap OrderLine::row() const
{
    return {{QStringLiteral("spbianhao"), productCode},
            {QStringLiteral("danjia"), price.toDouble()},
            {QStringLiteral("zhekou"), discount},
            {QStringLiteral("shuliang"), quantity},
            {QStringLiteral("xjjine"), subtotal.toDouble()},
            {QStringLiteral("sdsl"), delivered}};
}

// Changes a copy and decides by the presence of a key, not by its value: a key that is there with
// an empty value overwrites the field. The subtotal is not recomputed: price 10, quantity 1,
// subtotal 10 merged with a row holding only shuliang 3 gives quantity 3 and still subtotal 10, so
// a row that changes price or quantity should bring xjjine too.
OrderLine OrderLine::withRow(const QVariantMap& row) const
{
    OrderLine line = *this;
    const auto has = [&row](const char* key) { return row.contains(QString::fromLatin1(key)); };
    const auto at = [&row](const char* key) { return row.value(QString::fromLatin1(key)); };
    if (has("spbianhao"))
        line.productCode = at("spbianhao").toString();
    if (has("danjia"))
        line.price = Money::fromVariant(at("danjia"));
    if (has("zhekou"))
        line.discount = at("zhekou").toDouble();
    if (has("shuliang"))
        line.quantity = at("shuliang").toDouble();
    if (has("xjjine"))
        line.subtotal = Money::fromVariant(at("xjjine"));
    if (has("sdsl"))
        line.delivered = at("sdsl").toDouble();
    return line;
}

// The lines are not looked at: a draft without lines passes, and save then stores it as complete.
// The document number is checked by save itself.
QString OrderDraft::saveRefusal() const
{
    // Only a chosen party counts, a typed name without a pick is none.
    if (partyName.trimmed().isEmpty() || partyCode.trimmed().isEmpty())
        return QStringLiteral("请选择客户的名称");
    return {};
}

// Starts from a default line, so a row without the keys gets discount 1, quantity 1 and nothing
// delivered.
void OrderDraft::appendLine(const QVariantMap& row) { lines.append(OrderLine().withRow(row)); }

bool OrderDraft::removeLine(int index)
{
    // removeAt requires a valid index, and a grid without a selection may well pass -1.
    if (index < 0 || index >= lines.size())
        return false;
    lines.removeAt(index);
    return true;
}

QList<QVariantMap> OrderDraft::documentLines() const
{
    QList<QVariantMap> rows;
    for (const OrderLine& l : lines)
        rows.append(l.row());
    return rows;
}

namespace OrderBook {

long long wholeOf(double quantity) { return Quantity::whole(quantity); }

double discountOf(const QString& text) { return DocumentTotals::discountOf(text); }

// Blank is tested before parsing because it is an accepted input with its own result, while
// unreadable text ends in an exception that names the field by its caption.
double quantityOf(const QString& text, const QString& caption, double otherwise)
{
    if (text.trimmed().isEmpty())
        return otherwise;
    // Tests whether a quantity was read, not its size, so a read 0 is returned as 0 and does not
    // fall through to the refusal.
    if (const auto q = TypedNumber::parseQuantity(text))
        return *q;
    throw AppError(caption + TypedNumber::refusal(text.trimmed()));
}

Money amountOf(const QString& text, const QString& caption) { return MoneyInput::amount(text, caption); }

// The discount is a factor, not a percentage taken off: 200 with 0.9 gives 180, and text that is
// no number counts as 1 and leaves 200.
Money orderTotal(Money linesTotal, const QString& discountText)
{
    return linesTotal * DocumentTotals::discountOf(discountText);
}

// The kind is unnamed because both kinds follow the same rule; it only keeps the signature in line
// with the other functions.
QString saveRefusal(OrderKind, const OrderDraft& draft) { return draft.saveRefusal(); }

// Both refusals are thrown before the transaction opens, so a draft that cannot be saved never
// reaches the database. The commit is the last step: a statement that throws leaves the function
// before it.
QString save(OrderKind kind, const OrderDraft& d)
{
    const QString refusal = saveRefusal(kind, d);
    if (!refusal.isEmpty())
        throw AppError(refusal);
    // The trimmed number keys the header and the lines and is what the caller gets back. The draft
    // keeps its untrimmed text, so go on with the returned value.
    const QString number = d.number.trimmed();
    if (number.isEmpty())
        throw AppError(QStringLiteral("单据号不能为空"));

    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // One list serves both statements below: the number stands last because it is the UPDATE's
    // WHERE value, and the INSERT names liushuihao last to match. A new column must go into this
    // list and both statements at the same position.
    const QVariantList values{d.branchCode, d.paperNumber, DateUtil::toDb(d.date), d.partyCode,
                              d.linesTotal().toDb(), d.discount, d.due.toDb(), d.prepaid.toDb(),
                              d.totalQuantity(), DateUtil::toDb(d.pickupDate),
                              d.complete() ? QStringLiteral("是") : QStringLiteral("否"), d.remark, number};
    const int updated = Sql::exec(db,
        QStringLiteral("UPDATE %1 SET fdbianhao = ?, zddanjuhao = ?, riqi = ?, khbianhao = ?, zjine = ?, zhekou = ?, "
                       "yfjine = ?, sfjine = ?, zshuliang = ?, qhriqi = ?, sfdh = ?, beizhu = ? WHERE liushuihao = ?")
            .arg(header(kind)),
        values);
    // No row updated means no header has this number yet. This relies on the count being the rows
    // matched, as SQLite reports it; saving an unchanged order must not end in the INSERT.
    if (updated == 0)
        Sql::exec(db,
            QStringLiteral("INSERT INTO %1 (fdbianhao, zddanjuhao, riqi, khbianhao, zjine, zhekou, yfjine, sfjine, "
                           "zshuliang, qhriqi, sfdh, beizhu, liushuihao) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(header(kind)),
            values);

    // Lines have no key of their own: the stored set becomes the draft's.
    Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE liushuihao = ?").arg(lineTable(kind)), {number});
    // Inserted in the draft's order, which storedLines gets back by sorting on rowid. The party
    // code is repeated on the lines because firstLineParty looks there and not in the header.
    for (const OrderLine& l : d.lines)
        Sql::exec(db,
            QStringLiteral("INSERT INTO %1 (liushuihao, spbianhao, danjia, zhekou, shuliang, xjjine, sdsl, khbianhao) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(lineTable(kind)),
            {number, l.productCode, l.price.toDb(), l.discount, l.quantity, l.subtotal.toDb(), l.delivered,
             d.partyCode});
    t.commit();
    return number;
}

// An unknown number and an order without lines look the same here: both give an empty list.
QList<OrderLine> storedLines(OrderKind kind, const QString& number)
{
    QList<OrderLine> out;
    QSqlQuery q = Sql::query(dm().db(),
        QStringLiteral("SELECT spbianhao, danjia, zhekou, shuliang, xjjine, sdsl FROM %1 WHERE liushuihao = ? "
                       "ORDER BY rowid")
            .arg(lineTable(kind)),
        {number});
    while (q.next()) {
        OrderLine l;
        l.productCode = q.value(0).toString();
        l.price = Money::fromVariant(q.value(1));
        l.discount = q.value(2).toDouble();
        l.quantity = q.value(3).toDouble();
        l.subtotal = Money::fromVariant(q.value(4));
        l.delivered = q.value(5).toDouble();
        out.append(l);
    }
    return out;
}

// The stored sums and sfdh are not read, as the draft computes them from its lines. The LEFT JOIN
// keeps an order whose party is gone from its table; the name is then empty, and saveRefusal asks
// for a party before the order can be saved again.
std::optional<OrderDraft> load(OrderKind kind, const QString& number)
{
    QSqlQuery q = Sql::query(dm().db(),
        QStringLiteral("SELECT z.fdbianhao, z.liushuihao, z.zddanjuhao, z.riqi, z.khbianhao, p.mingcheng, z.zhekou, "
                       "z.yfjine, z.sfjine, z.qhriqi, z.beizhu FROM %1 z LEFT JOIN %2 p ON p.bianhao = z.khbianhao "
                       "WHERE z.liushuihao = ?")
            .arg(header(kind), partyTable(kind)),
        {number});
    if (!q.next())
        return std::nullopt;
    OrderDraft d;
    d.branchCode = q.value(0).toString();
    d.number = q.value(1).toString();
    d.paperNumber = q.value(2).toString();
    d.date = DateUtil::dateFromDb(q.value(3));
    d.partyCode = q.value(4).toString();
    d.partyName = q.value(5).toString();
    // A null would read as 0 and turn a recomputed order total into nothing, so it stands for no
    // discount.
    d.discount = q.value(6).isNull() ? 1 : q.value(6).toDouble();
    d.due = Money::fromVariant(q.value(7));
    d.prepaid = Money::fromVariant(q.value(8));
    d.pickupDate = DateUtil::dateFromDb(q.value(9));
    d.remark = q.value(10).toString();
    // Everything needed is copied out by now; this releases the statement before storedLines runs
    // the next query on the same connection.
    q.finish();
    d.lines = storedLines(kind, d.number);
    return d;
}

// An unknown number deletes nothing and is not reported to the caller.
void remove(OrderKind kind, const QString& number)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE liushuihao = ?").arg(lineTable(kind)), {number});
    Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE liushuihao = ?").arg(header(kind)), {number});
    t.commit();
}

// Sets only the header's flag; the delivered quantities stay. A later save computes the flag from
// the lines again, so an order marked here with 1 of 3 delivered goes back to 否.
void markComplete(OrderKind kind, const QString& number)
{
    Sql::exec(dm().db(), QStringLiteral("UPDATE %1 SET sfdh = ? WHERE liushuihao = ?").arg(header(kind)),
              {QStringLiteral("是"), number});
}

// The tier matters for reservations only; purchase orders take jinjia from the product row. A
// reservation for an unknown product starts at a zero price.
Money linePrice(OrderKind kind, const QString& productCode, int tier)
{
    if (kind == OrderKind::Purchase)
        return Money::fromVariant(
            Sql::scalar(dm().db(), QStringLiteral("SELECT jinjia FROM sp WHERE bianhao = ?"), {productCode}));
    const auto product = SaleLineEntry::product(productCode);
    return product ? product->priceFor(tier) : Money();
}

int customerTier(const QString& customerCode)
{
    return partyTierOfCustomerClass(
        Sql::scalar(dm().db(), QStringLiteral("SELECT zhengjianlx FROM khinfo WHERE bianhao = ?"), {customerCode})
            .toString());
}

// The subquery picks the line with the lowest rowid, the first one stored. If that line's party is
// missing from the table the result is empty; later lines are not tried.
Party firstLineParty(OrderKind kind, const QString& number)
{
    QSqlQuery q = Sql::query(dm().db(),
        QStringLiteral("SELECT p.bianhao, p.mingcheng FROM %1 c JOIN %2 p ON p.bianhao = c.khbianhao "
                       "WHERE c.rowid = (SELECT min(rowid) FROM %1 WHERE liushuihao = ?)")
            .arg(lineTable(kind), partyTable(kind)),
        {number});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString()};
}

QString prepaymentText(OrderKind kind, const QString& number)
{
    const QVariant v =
        Sql::scalar(dm().db(), QStringLiteral("SELECT sfjine FROM %1 WHERE liushuihao = ?").arg(header(kind)), {number});
    return Money::fromVariant(v).toString();
}

// The kind is fixed, so a purchase order's number would be looked up among the reservations.
// Fields not set here keep SaleLine's defaults.
QList<SaleLine> saleLines(const QString& number)
{
    QList<SaleLine> out;
    for (const OrderLine& l : storedLines(OrderKind::Reservation, number)) {
        SaleLine s;
        s.productCode = l.productCode;
        s.price = l.price;
        s.discount = l.discount;
        s.quantity = l.quantity;
        s.subtotal = l.subtotal;
        out.append(s);
    }
    return out;
}

// The warehouse comes from the caller because order lines store none; all lines get the same one.
QList<PurchaseLine> purchaseLines(const QString& number, const QString& warehouseCode)
{
    QList<PurchaseLine> out;
    for (const OrderLine& l : storedLines(OrderKind::Purchase, number)) {
        PurchaseLine p;
        p.productCode = l.productCode;
        p.warehouseCode = warehouseCode;
        p.price = l.price;
        p.discount = l.discount;
        p.quantity = l.quantity;
        p.subtotal = l.subtotal;
        out.append(p);
    }
    return out;
}

// Field names and selected columns are paired by position, so both lists and the loop's 7 change
// together. An unknown product still yields all seven keys, which lets callers read them without a
// check.
QVariantMap productFields(const QString& productCode)
{
    static const char* const fields[] = {"spmingcheng", "spguige", "spxinghao", "spyanse", "sptiaoma", "zbianhao",
                                         "spdanwei"};
    QSqlQuery q = Sql::query(dm().db(),
        QStringLiteral("SELECT mingcheng, guige, xinghao, yanse, tiaoxingma, zbianhao, danwei FROM sp WHERE bianhao = ?"),
        {productCode});
    const bool found = q.next();
    QVariantMap out;
    for (int i = 0; i < 7; ++i)
        out.insert(QString::fromLatin1(fields[i]), found ? q.value(i).toString() : QString());
    return out;
}

// Prints the draft as it stands, saved or not. Values are matched to the field names by position,
// 14 of each in the header.
ReportPayload printPayload(const OrderDraft& d)
{
    ReportPayload p;
    ReportDataset head{ReportNames::Header,
                       {QStringLiteral("fdbianhao"), QStringLiteral("liushuihao"), QStringLiteral("zddanjuhao"),
                        QStringLiteral("riqi"), QStringLiteral("khbianhao"), QStringLiteral("czkh"),
                        QStringLiteral("zjine"), QStringLiteral("zhekou"), QStringLiteral("yfjine"),
                        QStringLiteral("sfjine"), QStringLiteral("zshuliang"), QStringLiteral("qhriqi"),
                        QStringLiteral("sfdh"), QStringLiteral("beizhu")},
                       {}};
    head.rows.append({d.branchCode, d.number, d.paperNumber, DateUtil::toDb(d.date), d.partyCode, d.partyName,
                      d.linesTotal().toDouble(), d.discount, d.due.toDouble(), d.prepaid.toDouble(),
                      d.totalQuantity(), DateUtil::toDb(d.pickupDate),
                      d.complete() ? QStringLiteral("是") : QStringLiteral("否"), d.remark});
    ReportDataset rows{ReportNames::Lines,
                       {QStringLiteral("liushuihao"), QStringLiteral("spbianhao"), QStringLiteral("danjia"),
                        QStringLiteral("zhekou"), QStringLiteral("shuliang"), QStringLiteral("xjjine"),
                        QStringLiteral("sdsl"), QStringLiteral("khbianhao"), QStringLiteral("spmingcheng"),
                        QStringLiteral("spguige"), QStringLiteral("spxinghao"), QStringLiteral("spyanse"),
                        QStringLiteral("sptiaoma"), QStringLiteral("zbianhao"), QStringLiteral("spdanwei")},
                       {}};
    for (const OrderLine& l : d.lines) {
        QVariantList r{d.number, l.productCode, l.price.toDouble(), l.discount, l.quantity, l.subtotal.toDouble(),
                       l.delivered, d.partyCode};
        const QVariantMap product = productFields(l.productCode);
        // The first eight fields are the line's own values; from index 8 on the product's fields
        // are fetched by name, so their order may differ from productFields. A new line column in
        // front moves this start.
        for (int i = 8; i < rows.fields.size(); ++i)
            r << product.value(rows.fields.at(i)).toString();
        rows.rows.append(r);
    }
    p.datasets = {head, rows};
    p.variables = documentReportVariables(d.prepaid, d.due);
    return p;
}
}

namespace OrderQueries {

// qkjine is due less prepaid with nulls as 0: 500 and 200 give 300, and a prepayment above the due
// gives a negative amount. Rounding to 4 places drops floating-point remainders.
Select list(OrderKind kind, const ListFilter& filter)
{
    DocumentQuery::ListFilter choice;
    choice.period = filter.period;
    choice.partyCode = filter.partyCode;
    choice.allDates = filter.allDates;
    const QString select = QStringLiteral(
        "SELECT z.liushuihao, z.riqi, z.qhriqi, p.mingcheng AS czkh, z.zshuliang, z.zjine, "
        "z.zhekou, z.yfjine, z.sfjine, round(COALESCE(z.yfjine, 0) - COALESCE(z.sfjine, 0), 4) "
        "AS qkjine, z.zddanjuhao, z.sfdh, z.beizhu, z.khbianhao FROM %1 z "
        "LEFT JOIN %2 p ON p.bianhao = z.khbianhao").arg(header(kind), partyTable(kind));
    // Matches the stored word exactly, so a header whose sfdh is null is not listed as open.
    if (filter.openOnly)
        return DocumentQuery::filtered(select, choice, QStringLiteral("z.sfdh = ?"), {QStringLiteral("否")});
    return DocumentQuery::filtered(select, choice);
}

// The LEFT JOIN keeps lines whose product no longer exists, with null product fields. The aliases
// are the names printPayload uses, so form and printout share them.
Select lines(OrderKind kind, const QString& number)
{
    return {QStringLiteral("SELECT c.liushuihao, c.spbianhao, c.danjia, c.zhekou, c.shuliang, c.xjjine, c.sdsl, "
                           "c.khbianhao, sp.mingcheng AS spmingcheng, sp.guige AS spguige, sp.xinghao AS spxinghao, "
                           "sp.yanse AS spyanse, sp.tiaoxingma AS sptiaoma, sp.zbianhao, sp.danwei AS spdanwei "
                           "FROM %1 c LEFT JOIN sp ON sp.bianhao = c.spbianhao WHERE c.liushuihao = ? ORDER BY c.rowid")
                .arg(lineTable(kind)),
            {number}};
}
}
