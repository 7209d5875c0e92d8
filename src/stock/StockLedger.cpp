#include "StockLedger.h"

#include "SerialList.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Quantity.h"
#include "core/SerialText.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "core/UndecidedSerials.h"
#include "core/UnitHistory.h"

#include <QSet>
#include <algorithm>
#include <QSqlQuery>

namespace StockLedger {
namespace {
const QString kUnitColumns = QStringLiteral("rowid, spbianhao, ckbianhao, ch1, ch2, rq, sl");

// A unit from kUnitColumns, each column's value given by `at(i)` for i = 0 .. 6.
template <typename At>
SerialUnit unitFromColumns(const At& at)
{
    SerialUnit u;
    u.rowId = at(0).toLongLong();
    u.productCode = at(1).toString();
    u.warehouseCode = at(2).toString();
    u.serial = at(3).toString();
    u.serial2 = at(4).toString();
    u.date = DateUtil::dateFromDb(at(5));
    u.inStock = at(6).toInt() == 1;
    return u;
}

// A unit from kUnitColumns, read from column `first` of the row on.
SerialUnit unitFrom(const QSqlQuery& q, int first = 0)
{
    return unitFromColumns([&](int i) { return q.value(first + i); });
}

SerialUnit unitFrom(const QVariantList& row)
{
    return unitFromColumns([&](int i) { return row.value(i); });
}

// The serial rows (kUnitColumns from `from`, a fixed table expression whose text column is ch1,
// under the further condition `where`, bound by `binds`) whose text reads as `serial`
// (SerialText::sameSerial), in stored order: a few seeks on the index of ch1 whatever the table
// holds (SerialText::readAsCondition).
QList<QVariantList> rowsReadAs(const QSqlDatabase& db, SerialText::Reach reach, const QString& columns,
                               const QString& from, const QString& textColumn, const QString& serial,
                               const QString& where = {}, const QVariantList& whereBinds = {})
{
    if (serial.isEmpty())
        return {};
    QVariantList binds;
    const QString cond = SerialText::readAsCondition(textColumn, serial, binds, reach);
    QList<QVariantList> rows = Sql::rows(db, QStringLiteral("SELECT ") + columns + QStringLiteral(", ") + textColumn
                                                 + QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE ") + cond
                                                 + where,
                                         binds + whereBinds);
    const QString key = SerialText::key(serial);
    rows.removeIf([&key](const QVariantList& r) { return SerialText::key(r.constLast().toString()) != key; });
    return rows;
}

// rowsReadAs with the text itself first (one match on the index), and the texts in another form
// only where that finds none.
QList<QVariantList> rowsReadAsExactFirst(const QSqlDatabase& db, const QString& columns, const QString& from,
                                         const QString& textColumn, const QString& serial, const QString& where,
                                         const QVariantList& whereBinds)
{
    for (const SerialText::Reach reach : {SerialText::Reach::Exact, SerialText::Reach::LookAlikes})
        if (QList<QVariantList> rows = rowsReadAs(db, reach, columns, from, textColumn, serial, where, whereBinds);
            !rows.isEmpty())
            return rows;
    return {};
}

// Whether a unit other than `exceptRow` carries a text that reads as `serial`.
bool carriedByAnother(const QSqlDatabase& db, const QString& serial, qint64 exceptRow)
{
    return !rowsReadAsExactFirst(db, QStringLiteral("rowid"), QStringLiteral("spch"), QStringLiteral("ch1"), serial,
                                 QStringLiteral(" AND rowid <> ?"), {exceptRow})
                .isEmpty();
}

// The phone that left under a text reading as `serial` (its unit gone, no row, its last move
// keeping such a text) and is not `exceptRow`: its row, the latest such move's; 0 without one.
qint64 leftUnder(const QSqlDatabase& db, const QString& serial, qint64 exceptRow = 0)
{
    const QList<QVariantList> rows = rowsReadAsExactFirst(
        db, QStringLiteral("h.chid, h.id"), QStringLiteral("spchyd h"), QStringLiteral("h.ch1"), serial,
        QStringLiteral(" AND h.chid IS NOT NULL AND h.chid <> ? "
                       "AND h.id = (SELECT max(m.id) FROM spchyd m WHERE m.chid = h.chid) "
                       "AND NOT EXISTS (SELECT 1 FROM spch s WHERE s.rowid = h.chid)"),
        {exceptRow});
    qint64 row = 0, latest = -1;
    for (const QVariantList& r : rows)
        if (r.value(1).toLongLong() > latest) {
            latest = r.value(1).toLongLong();
            row = r.value(0).toLongLong();
        }
    return row;
}

// The warehouse as a refusal names it: its name, else its code as stored.
QString warehouseText(const QString& code)
{
    const QVariantList row =
        Sql::firstRow(dm().db(), QStringLiteral("SELECT mingcheng, bianhao FROM ck WHERE bianhao = ?"), {code});
    if (row.isEmpty())
        return code;
    const QString name = row.value(0).toString().trimmed();
    return name.isEmpty() ? row.value(1).toString() : name;
}

[[noreturn]] void refuse(const QString& refusal, const SerialUnit& u)
{
    throw AppError(refusal.contains(QLatin1String("%2")) ? refusal.arg(u.serial, warehouseText(u.warehouseCode))
                                                         : refusal.arg(u.serial));
}

// The mark a statement expects: in stock is sl = 1; out is 0 (an older file may hold NULL).
const QString InStockMark = QStringLiteral("sl = ?");
const QString OutMark = QStringLiteral("COALESCE(sl, 0) = ?");
// The text the draft read (ch1 is NOCASE): a unit another desk renamed since is not the one drafted.
const QString SameText = QStringLiteral("ch1 = ? AND ");
// What each checked change gives back: the unit's serial as stored and its received day, for its
// history (a deleted row gives them as they were).
const QString Returning = QStringLiteral(" RETURNING ch1, rq");

// The unit history of one unit a change took (its serial as stored): a posting's row after every
// other, with what the unit was before; for a delete, its document must hold the unit's last row,
// whose rows of the unit go (a unit without any row is judged by where it stands).
void writeHistory(const QSqlDatabase& db, const Mover& by, const SerialUnit& u, const QString& stored,
                  const UnitBefore& before = {})
{
    const QString serial = stored.isEmpty() ? u.serial : stored;
    if (!by.deleting()) {
        UnitHistory::add(db, serial, by.table, by.number, u.rowId, before);
        return;
    }
    if (UnitHistory::dropLast(db, by.table, by.number, u.rowId) == UnitHistory::Dropped::LaterMove)
        throw AppError(by.laterRefusal.arg(refusalName(serial, u.serial.isEmpty() ? serial : u.serial)));
}

// Runs one kept statement per unit, which gives the unit's stored serial and received day back
// (RETURNING ch1, rq); the first unit it does not change (or find) refuses, and the caller's
// transaction must not commit. Each unit changed is written to its history in the same go, with
// what it was before (`before`: its state, warehouse and day as the statement found them).
template <class Binds, class Before>
void checkEach(const Mover& by, const QString& sql, const QList<SerialUnit>& units, const QString& refusal, Binds binds,
               Before before)
{
    if (units.isEmpty())
        return;
    if (by.table.isEmpty() || by.number.isEmpty())
        throw AppError(QStringLiteral("串号变动缺少单据编号"));
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    for (const SerialUnit& u : units) {
        UnitBefore was = before(u);   // read before the change where the statement cannot tell
        const QVariantList stored = Sql::firstRow(db, sql, binds(u));
        if (stored.isEmpty())
            refuse(refusal, u);
        was.received = DateUtil::dateFromDb(stored.value(1));
        writeHistory(db, by, u, stored.value(0).toString(), was);
    }
    t.commit();
}

// A unit the change found in stock in its warehouse.
UnitBefore inStockWhereHeld(const SerialUnit& u) { return {UnitState::InStock, u.warehouseCode, {}}; }

// The first row no unit has ever had: above every unit row and every row a history names, so a
// unit that left keeps its row while it is gone.
const QString FreshRow = QStringLiteral("max(COALESCE((SELECT max(rowid) FROM spch), 0), "
                                        "COALESCE((SELECT max(chid) FROM spchyd), 0)) + 1");

// A unit in stock under `rowId` while no row holds it (0: the row of the phone that left under
// this text, else a fresh one; below 0: a fresh one), see addUnit() and restoreUnit().
qint64 insertUnit(const Mover& by, const QString& productCode, const QString& warehouseCode, const QString& serial,
                  const QDate& date, qint64 rowId)
{
    if (productCode.isEmpty() || warehouseCode.isEmpty() || serial.trimmed().isEmpty())
        throw AppError(QStringLiteral("商品编号、仓库编号和串号不能为空"));
    if (by.table.isEmpty() || by.number.isEmpty())
        throw AppError(QStringLiteral("串号变动缺少单据编号"));
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const QString text = serial.trimmed();
    // A row whose text reads as this one (in any case, or in another form a file of an earlier
    // version holds) keeps the new one out.
    if (carriedByAnother(db, text, 0))
        return 0;
    // The phone that left under this text: a unit gone (no row) whose last move kept the text.
    const qint64 asked = rowId != 0 ? rowId : leftUnder(db, text);
    static const QString insert = QStringLiteral(
        "INSERT INTO spch (rowid, spbianhao, rq, sl, ckbianhao, ch1, ch2) "
        "SELECT CASE WHEN ? > 0 AND NOT EXISTS (SELECT 1 FROM spch WHERE rowid = ?) THEN ? ELSE %1 END, "
        "?, ?, 1, ?, ?, '' WHERE NOT EXISTS (SELECT 1 FROM spch WHERE ch1 = ?) RETURNING rowid").arg(FreshRow);
    const QVariant id = Sql::scalar(db, insert, {asked, asked, asked, productCode, DateUtil::toDb(date), warehouseCode,
                                                 text, text});
    if (id.isValid()) {
        SerialUnit u;
        u.rowId = id.toLongLong();
        u.serial = text;
        if (by.deleting() && asked > 0 && u.rowId != asked) {
            // Its row was taken (a file of an earlier version): its history follows it.
            UnitHistory::moveUnit(db, asked, u.rowId);
        }
        writeHistory(db, by, u, text);
    }
    t.commit();
    return id.isValid() ? id.toLongLong() : 0;
}

// The history rows of a document with their units as they stand: what its delete reads.
struct OwnRow {
    QString text;        // as the row keeps it
    qint64 unitRow = 0;  // chid
    UnitBefore before;
    bool hasState = false;   // qzt kept
    bool last = false;       // the unit's last move
    // A unit the document created whose history goes on before it (a phone bought again after it
    // went back to the supplier): the text of its move before, under which its delete leaves it.
    std::optional<QString> textBefore;
    std::optional<SerialUnit> now;
    bool used = false;
};
QList<OwnRow> ownRows(const QSqlDatabase& db, const Mover& by)
{
    static const QString sql = QStringLiteral(
        "SELECT h.ch1, h.chid, h.qck, h.qzt, h.qrq, h.id = (SELECT max(m.id) FROM spchyd m WHERE m.chid = h.chid), "
        "s.rowid, s.spbianhao, s.ckbianhao, s.ch1, s.ch2, s.rq, s.sl, "
        "CASE WHEN h.qzt IS NULL THEN (SELECT p.ch1 FROM spchyd p WHERE p.chid = h.chid AND p.id < h.id "
        "ORDER BY p.id DESC LIMIT 1) END "
        "FROM spchyd h LEFT JOIN spch s ON s.rowid = h.chid WHERE h.lsh = ? AND +h.gl = ? AND h.chid IS NOT NULL "
        "ORDER BY h.id");
    QList<OwnRow> rows;
    QSqlQuery q = Sql::query(db, sql, {by.number, by.table});
    while (q.next()) {
        OwnRow r;
        r.text = q.value(0).toString();
        r.unitRow = q.value(1).toLongLong();
        r.before.warehouseCode = q.value(2).toString();
        r.hasState = !q.value(3).isNull();
        r.before.state = r.hasState ? UnitState(q.value(3).toInt()) : UnitState::Created;
        r.before.received = DateUtil::dateFromDb(q.value(4));
        r.last = q.value(5).toInt() == 1;
        if (!q.value(6).isNull())
            r.now = unitFrom(q, 6);
        if (!q.value(13).isNull())
            r.textBefore = q.value(13).toString();
        rows.append(r);
    }
    return rows;
}

// The document's row of a serial its line writes, not yet taken by another of its serials.
OwnRow* rowOf(QList<OwnRow>& rows, const QString& serial)
{
    const QString folded = SerialList::foldedSerial(serial);
    for (OwnRow& r : rows)
        if (!r.used && SerialList::foldedSerial(r.text) == folded) {
            r.used = true;
            return &r;
        }
    return nullptr;
}

// Whether a unit read by its text (none of the document's rows names it) has moved by another
// document that the history kept (rows of its own row).
bool movedSince(const QSqlDatabase& db, const SerialUnit& u) { return UnitHistory::hasRows(db, u.rowId); }

// The text a unit carries now: its row's, else (gone) the one its last move kept.
QString textNow(const QSqlDatabase& db, qint64 unitRow)
{
    static const QString sql = QStringLiteral("SELECT COALESCE((SELECT ch1 FROM spch WHERE rowid = ?), "
                                              "(SELECT ch1 FROM spchyd WHERE chid = ? ORDER BY id DESC LIMIT 1))");
    return Sql::scalar(db, sql, {unitRow, unitRow}).toString();
}

// The restore rule: a delete that puts a unit back under `text` (in stock, or gone under it) while
// another unit (any row but `unitRow`) carries the text would make one phone two. `name` is the
// unit as the refusal names it.
void refuseCarried(const QSqlDatabase& db, const Mover& by, qint64 unitRow, const QString& text, const QString& name)
{
    if (carriedByAnother(db, text, unitRow))
        throw AppError((by.carriedRefusal.isEmpty() ? carriedRefusalOf() : by.carriedRefusal).arg(name, text));
}
}

QString refusalName(const QString& now, const QString& written)
{
    if (now.isEmpty() || SerialList::foldedSerial(now) == SerialList::foldedSerial(written))
        return written.isEmpty() ? now : written;
    return now + QStringLiteral("（原") + written + QStringLiteral("）");
}

double move(const QString& productCode, const QString& warehouseCode, double qty)
{
    if (productCode.isEmpty() || warehouseCode.isEmpty())
        throw AppError(QStringLiteral("商品编号和仓库编号不能为空"));
    if (const QString refusal = Quantity::refusal(qty); !refusal.isEmpty())
        throw AppError(refusal);
    // One statement on the unique pair: no window between the lookup and the write, and the row
    // as it now stands comes back from it. The sum is rounded by the quantity rule's places in
    // SQL, so a row brought back to zero holds 0.
    static const QString sql = QStringLiteral("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, ?, ?) "
                                              "ON CONFLICT (spbianhao, ckbianhao) DO UPDATE "
                                              "SET kcshuliang = round(COALESCE(kcshuliang, 0) + excluded.kcshuliang, %1) "
                                              "RETURNING COALESCE(kcshuliang, 0)")
                                   .arg(Quantity::Places);
    return Sql::scalar(dm().db(), sql, {productCode, Quantity::stored(qty), warehouseCode}).toDouble();
}

double quantity(const QString& productCode, const QString& warehouseCode)
{
    return stockRow(productCode, warehouseCode).value_or(0);
}

std::optional<double> stockRow(const QString& productCode, const QString& warehouseCode)
{
    const QVariant v = Sql::scalar(dm().db(), QStringLiteral("SELECT COALESCE(kcshuliang, 0) FROM kc WHERE spbianhao = ? AND ckbianhao = ?"),
                                   {productCode, warehouseCode});
    if (!v.isValid())
        return std::nullopt;
    return v.toDouble();
}

int purgeZeroRows()
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const int n = Sql::exec(db, QStringLiteral("DELETE FROM kc WHERE kcshuliang = 0"));
    t.commit();
    return n;
}

QList<SerialUnit> unitsReadAs(const QString& serial, SerialText::Reach reach)
{
    QList<SerialUnit> as, alike;
    const QString asked = SerialList::foldedSerial(serial.trimmed());
    // Sorted here: an ORDER BY would have the engine walk the table in row order instead of the
    // few seeks on the index.
    for (const QVariantList& row :
         rowsReadAs(dm().db(), reach, kUnitColumns, QStringLiteral("spch"), QStringLiteral("ch1"), serial.trimmed())) {
        const SerialUnit u = unitFrom(row);
        (SerialList::foldedSerial(u.serial) == asked ? as : alike) << u;
    }
    const auto byRow = [](const SerialUnit& a, const SerialUnit& b) { return a.rowId < b.rowId; };
    std::sort(as.begin(), as.end(), byRow);
    std::sort(alike.begin(), alike.end(), byRow);
    return as + alike;
}

std::optional<SerialUnit> unitOf(const QString& serial)
{
    // The rows carrying the text as asked need no look at the others.
    const QString asked = SerialList::foldedSerial(serial.trimmed());
    QList<SerialUnit> units = unitsReadAs(serial, SerialText::Reach::Exact);
    if (units.isEmpty() || SerialList::foldedSerial(units.first().serial) != asked)
        units = unitsReadAs(serial);
    if (units.isEmpty())
        return std::nullopt;
    // Among the rows carrying the text as asked (else those reading as it): the one in stock,
    // else the latest.
    const bool carried = SerialList::foldedSerial(units.first().serial) == asked;
    std::optional<SerialUnit> best;
    for (const SerialUnit& u : units) {
        if (carried && SerialList::foldedSerial(u.serial) != asked)
            break;
        if (!best || (u.inStock && !best->inStock) || (u.inStock == best->inStock && u.rowId > best->rowId))
            best = u;
    }
    return best;
}

std::optional<SerialUnit> unitIn(const QString& productCode, const QString& warehouseCode, const QString& serial,
                                 bool inStock)
{
    if (serial.isEmpty())
        return std::nullopt;
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT ") + kUnitColumns
                                 + QStringLiteral(" FROM spch WHERE ch1 = ? AND spbianhao = ? AND ckbianhao = ? "
                                                  "AND sl IS ? ORDER BY rowid DESC LIMIT 1"),
                             {serial, productCode, warehouseCode, inStock ? 1 : 0});
    if (!q.next())
        return std::nullopt;
    SerialUnit u = unitFrom(q);
    q.finish();
    return u;
}

QList<SerialUnit> unitsInStock(const QString& productCode, const QString& warehouseCode)
{
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT ") + kUnitColumns
                                 + QStringLiteral(" FROM spch WHERE spbianhao = ? AND ckbianhao = ? AND sl = 1 "
                                                  "ORDER BY rowid"),
                             {productCode, warehouseCode});
    QList<SerialUnit> units;
    while (q.next())
        units << unitFrom(q);
    return units;
}

QList<SerialUnit> heldAs(QList<SerialUnit> units, const QString& productCode, const QString& warehouseCode)
{
    for (SerialUnit& u : units) {
        u.productCode = productCode;
        u.warehouseCode = warehouseCode;
    }
    return units;
}

void takeOut(const Mover& by, const QList<SerialUnit>& units, const QString& refusal)
{
    static const QString sql = QStringLiteral("UPDATE spch SET sl = 0 WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ")
                               + SameText + InStockMark + Returning;
    checkEach(by, sql, units, refusal,
              [](const SerialUnit& u) { return QVariantList{u.rowId, u.productCode, u.warehouseCode, u.serial, 1}; },
              inStockWhereHeld);
}

void putBack(const Mover& by, const QList<SerialUnit>& units, const QString& into, const QString& refusal)
{
    static const QString where =
        QStringLiteral(" WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ") + SameText + OutMark + Returning;
    static const QString stays = QStringLiteral("UPDATE spch SET sl = 1") + where;
    static const QString moves = QStringLiteral("UPDATE spch SET sl = 1, ckbianhao = ?") + where;
    const auto lent = [](const SerialUnit& u) { return UnitBefore{UnitState::Lent, u.warehouseCode, {}}; };
    if (into.isEmpty())
        checkEach(by, stays, units, refusal,
                  [](const SerialUnit& u) { return QVariantList{u.rowId, u.productCode, u.warehouseCode, u.serial, 0}; },
                  lent);
    else
        checkEach(by, moves, units, refusal,
                  [&into](const SerialUnit& u) {
                      return QVariantList{into, u.rowId, u.productCode, u.warehouseCode, u.serial, 0};
                  },
                  lent);
}

void returnToStock(const Mover& by, const QList<SerialUnit>& units, const QString& into, const QString& refusal)
{
    if (units.isEmpty())
        return;
    if (into.trimmed().isEmpty())
        throw AppError(QStringLiteral("请您先填写仓库信息"));
    static const QString sql =
        QStringLiteral("UPDATE spch SET sl = 1, ckbianhao = ? WHERE rowid = ? AND spbianhao = ? AND ") + SameText + OutMark
        + Returning;
    // A sold unit may stand in any warehouse: the one it was sold from is read before it moves.
    const QSqlDatabase db = dm().db();
    checkEach(by, sql, units, refusal,
              [&into](const SerialUnit& u) { return QVariantList{into, u.rowId, u.productCode, u.serial, 0}; },
              [&db](const SerialUnit& u) {
                  return UnitBefore{UnitState::Sold,
                                    Sql::scalar(db, QStringLiteral("SELECT ckbianhao FROM spch WHERE rowid = ?"), {u.rowId})
                                        .toString(),
                                    {}};
              });
}

void relocate(const Mover& by, const QList<SerialUnit>& units, const QString& to, const QString& refusal)
{
    static const QString sql =
        QStringLiteral("UPDATE spch SET ckbianhao = ? WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ")
        + SameText + InStockMark + Returning;
    checkEach(by, sql, units, refusal,
              [&to](const SerialUnit& u) {
                  return QVariantList{to, u.rowId, u.productCode, u.warehouseCode, u.serial, 1};
              },
              inStockWhereHeld);
}

void removeUnits(const Mover& by, const QList<SerialUnit>& units, const QString& refusal)
{
    static const QString sql =
        QStringLiteral("DELETE FROM spch WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ") + SameText
        + InStockMark + Returning;
    checkEach(by, sql, units, refusal,
              [](const SerialUnit& u) { return QVariantList{u.rowId, u.productCode, u.warehouseCode, u.serial, 1}; },
              inStockWhereHeld);
}

void requireUnits(const Mover& by, const QList<SerialUnit>& units, bool inStock, const QString& refusal)
{
    static const QString sql =
        QStringLiteral("SELECT ch1, rq FROM spch WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ") + SameText
        + OutMark;
    checkEach(
        by, sql, units, refusal,
        [inStock](const SerialUnit& u) {
            return QVariantList{u.rowId, u.productCode, u.warehouseCode, u.serial, inStock ? 1 : 0};
        },
        [inStock](const SerialUnit& u) {
            return UnitBefore{inStock ? UnitState::InStock : UnitState::Lent, u.warehouseCode, {}};
        });
}

std::optional<std::pair<QString, QString>> lastMove(const QString& serial)
{
    // The unit carrying the text now (as unitOf() picks it), else the rows that kept the text.
    const QSqlDatabase db = dm().db();
    const QString text = serial.trimmed();
    const QVariant unit = Sql::scalar(db, QStringLiteral("SELECT rowid FROM spch WHERE ch1 = ? "
                                                         "ORDER BY (sl = 1) DESC, rowid DESC LIMIT 1"), {text});
    QVariantList row;
    if (unit.isValid())
        row = Sql::firstRow(db, QStringLiteral("SELECT gl, lsh FROM spchyd WHERE chid = ? ORDER BY id DESC LIMIT 1"), {unit});
    if (row.isEmpty())
        row = Sql::firstRow(db, QStringLiteral("SELECT gl, lsh FROM spchyd WHERE ch1 = ? ORDER BY id DESC LIMIT 1"), {text});
    if (row.isEmpty())
        return std::nullopt;
    return std::pair{row.value(0).toString(), row.value(1).toString()};
}

QString lastDocumentOf(qint64 unitRow, const QString& table)
{
    static const QString sql =
        QStringLiteral("SELECT lsh FROM spchyd WHERE chid = ? AND +gl = ? ORDER BY id DESC LIMIT 1");
    return unitRow > 0 ? Sql::scalar(dm().db(), sql, {unitRow, table}).toString() : QString();
}

qint64 addUnit(const Mover& by, const QString& productCode, const QString& warehouseCode, const QString& serial,
               const QDate& date)
{
    return insertUnit(by, productCode, warehouseCode, SerialText::required(serial), date, 0);
}

qint64 restoreUnit(const Mover& by, const MovedUnit& unit, const QString& productCode, const QString& warehouseCode)
{
    if (!by.deleting())
        throw AppError(QStringLiteral("恢复串号缺少被删除的单据"));
    if (!unit.before.received.isValid())
        throw AppError(QStringLiteral("串号的入库日期无效"));
    // A unit its document's rows do not name (an earlier version's) gets a fresh row.
    return insertUnit(by, productCode, warehouseCode, unit.unit.serial, unit.before.received,
                      unit.recorded ? unit.unit.rowId : -1);
}

bool setSerialText(qint64 rowId, const QString& expected, const QString& serial)
{
    const QString text = SerialText::required(serial);
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const int n = Sql::exec(db, QStringLiteral("UPDATE spch SET ch1 = ? WHERE rowid = ? AND ch1 = ? AND sl = 1"),
                            {text, rowId, expected});
    if (n != 1)
        return false;
    // The history follows the unit by its row, so the texts earlier documents wrote stay theirs.
    // A phone that left under the new text, or one reading as it (its unit gone, its last move
    // keeping the text) may come back under it: this unit would then stand for it.
    if (leftUnder(db, text, rowId) != 0)
        throw AppError(SerialWithHistoryRefusal);
    t.commit();
    return true;
}

QList<SerialUnit> unitsSold(const QString& productCode)
{
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT ") + kUnitColumns
                                 + QStringLiteral(" FROM spch WHERE spbianhao = ? AND COALESCE(sl, 0) = 0 ORDER BY rowid"),
                             {productCode});
    QList<SerialUnit> units;
    while (q.next())
        units << unitFrom(q);
    q.finish();
    // A lent unit is out of stock but not sold.
    const QSet<QString> lent = SerialList::lentSerials(productCode);
    if (!lent.isEmpty())
        units.removeIf([&lent](const SerialUnit& u) { return lent.contains(SerialList::foldedSerial(u.serial)); });
    return units;
}

QHash<QString, SerialUnit> unitsOf(const QStringList& serials)
{
    QHash<QString, SerialUnit> units;
    constexpr qsizetype Chunk = 500;   // bound values per statement
    const QSqlDatabase db = dm().db();
    for (qsizetype from = 0; from < serials.size(); from += Chunk) {
        const QStringList part = serials.mid(from, Chunk);
        QStringList marks;
        QVariantList binds;
        for (const QString& s : part) {
            marks << QStringLiteral("?");
            binds << s;
        }
        // The order of unitOf(): the row in stock first, else the latest.
        QSqlQuery q = Sql::query(db,
                                 QStringLiteral("SELECT ") + kUnitColumns + QStringLiteral(" FROM spch WHERE ch1 IN (")
                                     + marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY (sl = 1) DESC, rowid DESC"),
                                 binds);
        while (q.next()) {
            const SerialUnit u = unitFrom(q);
            const QString key = SerialList::foldedSerial(u.serial);
            if (!units.contains(key))
                units.insert(key, u);
        }
    }
    // A serial no row carries as written may be a unit's in another form (a file of an earlier
    // version): read one by one, these are few.
    for (const QString& s : serials) {
        const QString key = SerialList::foldedSerial(s);
        if (!units.contains(key))
            if (const std::optional<SerialUnit> u = unitOf(s))
                units.insert(key, *u);
    }
    return units;
}

QList<LineUnits> storedLines(const QString& lineTable, const QString& number)
{
    QList<LineUnits> lines;
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT spbianhao, ckbianhao, ch1, shuliang FROM %1 WHERE liushuihao = ? ORDER BY rowid")
                                 .arg(lineTable),
                             {number});
    while (q.next())
        lines.append({q.value(0).toString(), q.value(1).toString(), SerialList::split(q.value(2).toString()),
                      q.value(3).toDouble()});
    return lines;
}

QList<MovedUnit> unitsAsLeft(const Mover& by, const QList<LineUnits>& lines, bool inStock, UnitState otherwise,
                             const QString& refusal)
{
    const QSqlDatabase db = dm().db();
    QList<OwnRow> rows = ownRows(db, by);
    // Each serial of the lines: the unit the document's row of it names, else its text's unit.
    struct Found {
        const LineUnits* line;
        QString serial;
        const OwnRow* row;   // null: read by its text
    };
    QList<Found> found;
    QStringList byText;
    for (const LineUnits& l : lines)
        for (const QString& serial : l.serials) {
            const OwnRow* r = rowOf(rows, serial);
            found.append({&l, serial, r});
            if (!r)
                byText << serial;
        }
    if (const QString undecided = UndecidedSerials::deleteRefusal(db, byText); !undecided.isEmpty())
        throw AppError(undecided);
    const QHash<QString, SerialUnit> units = unitsOf(byText);
    // A unit out of stock may have been taken back and lent since: it is no longer as a sale
    // left it.
    QHash<QString, QSet<QString>> lent;   // product -> its lent serials
    auto isLent = [&lent](const SerialUnit& u) {
        const QString product = SerialList::foldedSerial(u.productCode);
        if (!lent.contains(product))
            lent.insert(product, SerialList::lentSerials(u.productCode));
        return lent.value(product).contains(SerialList::foldedSerial(u.serial));
    };
    QList<MovedUnit> left;
    QSet<qint64> seen;
    for (const Found& f : found) {
        std::optional<SerialUnit> now;
        if (f.row)
            now = f.row->now;
        else if (const auto it = units.constFind(SerialList::foldedSerial(f.serial)); it != units.cend())
            now = *it;
        const LineUnits& l = *f.line;
        if (!now || now->inStock != inStock || now->productCode.compare(l.productCode, Qt::CaseInsensitive) != 0
            || (!l.warehouseCode.isEmpty() && now->warehouseCode.compare(l.warehouseCode, Qt::CaseInsensitive) != 0)
            || seen.contains(now->rowId) || (!inStock && isLent(*now))) {
            // Named as the clerk finds it now: its row's text, or gone, the text it left with.
            const QString current = now ? now->serial : f.row ? textNow(db, f.row->unitRow) : QString();
            throw AppError(refusal.arg(refusalName(current, f.serial)));
        }
        seen.insert(now->rowId);
        MovedUnit m;
        m.unit = *now;
        m.currentSerial = now->serial;
        m.unit.serial = f.serial;   // the refusal of the change names it as the line does
        m.recorded = f.row != nullptr;
        m.before = {otherwise, {}, {}};
        if (f.row && f.row->hasState)
            m.before = f.row->before;
        left.append(m);
    }
    // Then each must have its last move by the document: it may have left and come back.
    for (qsizetype i = 0; i < found.size(); ++i) {
        const bool later = found[i].row ? !found[i].row->last : movedSince(db, left[i].unit);
        if (later)
            throw AppError(by.laterRefusal.arg(refusalName(left[i].currentSerial, found[i].serial)));
    }
    // A unit the document created whose history goes on before it (bought again after it went
    // back to the supplier) is gone again under the text it left with: never beside another
    // unit that carries that text now.
    for (qsizetype i = 0; i < found.size(); ++i)
        if (const OwnRow* r = found[i].row; r && r->textBefore)
            refuseCarried(db, by, r->unitRow, *r->textBefore, refusalName(left[i].currentSerial, found[i].serial));
    return left;
}

void putBackAsFound(const Mover& by, const QList<MovedUnit>& units, const QString& refusal)
{
    if (units.isEmpty())
        return;
    if (!by.deleting())
        throw AppError(QStringLiteral("恢复串号缺少被删除的单据"));
    static const QString where =
        QStringLiteral(" WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ") + OutMark + Returning;
    static const QString remove = QStringLiteral("DELETE FROM spch") + where;
    static const QString restore = QStringLiteral("UPDATE spch SET sl = ?, ckbianhao = ?") + where;
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    for (const MovedUnit& m : units) {
        const SerialUnit& u = m.unit;
        const QVariantList held{u.rowId, u.productCode, u.warehouseCode, u.inStock ? 1 : 0};
        QVariantList stored;
        if (m.before.state == UnitState::Created) {
            stored = Sql::firstRow(db, remove, held);
        } else {
            const QString into = m.before.warehouseCode.isEmpty() ? u.warehouseCode : m.before.warehouseCode;
            stored = Sql::firstRow(db, restore, QVariantList{m.before.state == UnitState::InStock ? 1 : 0, into} + held);
        }
        if (stored.isEmpty()) {
            SerialUnit named = u;
            named.serial = refusalName(m.currentSerial, u.serial);
            refuse(refusal, named);
        }
        writeHistory(db, by, u, stored.value(0).toString());
    }
    t.commit();
}

QList<MovedUnit> unitsRemovedBy(const Mover& by, const QList<LineUnits>& lines)
{
    const QSqlDatabase db = dm().db();
    QList<OwnRow> rows = ownRows(db, by);
    QList<MovedUnit> units;
    QStringList byText;
    for (const LineUnits& l : lines)
        for (const QString& serial : l.serials) {
            MovedUnit m;
            m.unit.productCode = l.productCode;
            m.unit.warehouseCode = l.warehouseCode;
            if (const OwnRow* r = rowOf(rows, serial)) {
                // Back (bought again: the purchase its last move) or moved since by another
                // document. A row another unit holds (written by an earlier version) is no sign.
                if (!r->last)
                    throw AppError(by.laterRefusal.arg(refusalName(textNow(db, r->unitRow), serial)));
                // Gone under the text it left with, which no other unit may carry when it comes back.
                refuseCarried(db, by, 0, r->text, r->text);
                m.recorded = true;
                m.unit.rowId = r->unitRow;
                m.unit.serial = r->text;   // the text it left with
                m.before = r->before;
            } else {
                m.unit.serial = serial;
                m.before = {UnitState::InStock, l.warehouseCode, {}};
                byText << serial;
            }
            units.append(m);
        }
    if (const QString undecided = UndecidedSerials::deleteRefusal(db, byText); !undecided.isEmpty())
        throw AppError(undecided);
    // Without a row of the document: in the serial table again under its text.
    const QHash<QString, SerialUnit> again = unitsOf(byText);
    for (const QString& serial : byText)
        if (again.contains(SerialList::foldedSerial(serial)))
            throw AppError(by.laterRefusal.arg(serial));
    return units;
}

void transfer(const Mover& by, const QString& productCode, const QString& from, const QString& to, double quantity,
              const QList<SerialUnit>& units)
{
    if (from.compare(to, Qt::CaseInsensitive) == 0)
        throw AppError(QStringLiteral("调出仓库 和调入仓库不能是同一个仓库"));
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    relocate(by, heldAs(units, productCode, from), to, QStringLiteral("串号%1已不在调出仓库的库存中"));
    move(productCode, from, -quantity);
    move(productCode, to, quantity);
    t.commit();
}
}
