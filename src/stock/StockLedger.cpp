#include "StockLedger.h"

#include "SerialList.h"
#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Quantity.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QSet>
#include <QSqlQuery>

namespace StockLedger {
namespace {
const QString kUnitColumns = QStringLiteral("rowid, spbianhao, ckbianhao, ch1, ch2, rq, sl");

SerialUnit unitFrom(const QSqlQuery& q)
{
    SerialUnit u;
    u.rowId = q.value(0).toLongLong();
    u.productCode = q.value(1).toString();
    u.warehouseCode = q.value(2).toString();
    u.serial = q.value(3).toString();
    u.serial2 = q.value(4).toString();
    u.date = DateUtil::dateFromDb(q.value(5));
    u.inStock = q.value(6).toInt() == 1;
    return u;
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
// What each checked change gives back: the unit's serial as stored, for its history.
const QString Returning = QStringLiteral(" RETURNING ch1");

// The unit history of one unit a change took (its serial as stored): a posting's row after every
// other; for a delete, its document must hold the unit's last row, whose rows of the unit go.
void writeHistory(const QSqlDatabase& db, const Mover& by, const SerialUnit& u, const QString& stored)
{
    const QString serial = stored.isEmpty() ? u.serial : stored;
    if (!by.deleting()) {
        // chid: the unit's spch rowid as the document found it, so a delete can give a removed
        // unit its own row back.
        static const QString add = QStringLiteral("INSERT INTO spchyd (ch1, gl, lsh, chid) VALUES (?, ?, ?, ?)");
        Sql::exec(db, add, {serial, by.table, by.number, u.rowId > 0 ? QVariant(u.rowId) : QVariant()});
        return;
    }
    // The document's rows of the unit go in one statement, only while it holds the unit's last
    // row. They go through the serial's index alone (its few rows): the unary + keeps the planner
    // off the index on the document's number, which would walk all the document's rows per unit.
    static const QString drop = QStringLiteral(
        "DELETE FROM spchyd WHERE ch1 = ? AND +lsh = ? AND +gl = ? "
        "AND (SELECT l.gl = ? AND l.lsh = ? FROM spchyd l WHERE l.ch1 = ? ORDER BY l.id DESC LIMIT 1)");
    if (Sql::exec(db, drop, {serial, by.number, by.table, by.table, by.number, serial}) > 0)
        return;
    // Nothing went: a unit without any recorded move is judged by where it stands; one whose last
    // row is another document's has moved since.
    static const QString recorded = QStringLiteral("SELECT 1 FROM spchyd WHERE ch1 = ? LIMIT 1");
    if (Sql::exists(db, recorded, {serial}))
        throw AppError(by.laterRefusal.arg(u.serial.isEmpty() ? serial : u.serial));
}

// Runs one kept statement per unit, which gives the unit's stored serial back (RETURNING ch1); the
// first unit it does not change (or find) refuses, and the caller's transaction must not commit.
// Each unit changed is written to its history in the same go.
template <class Binds>
void checkEach(const Mover& by, const QString& sql, const QList<SerialUnit>& units, const QString& refusal, Binds binds)
{
    if (units.isEmpty())
        return;
    if (by.table.isEmpty() || by.number.isEmpty())
        throw AppError(QStringLiteral("串号变动缺少单据编号"));
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    for (const SerialUnit& u : units) {
        const QVariant stored = Sql::scalar(db, sql, binds(u));
        if (!stored.isValid())
            refuse(refusal, u);
        writeHistory(db, by, u, stored.toString());
    }
    t.commit();
}

// A new unit in stock under `rowId` while no row holds it (0: a new rowid), see addUnit().
qint64 insertUnit(const Mover& by, const QString& productCode, const QString& warehouseCode, const QString& serial,
                  const QDate& date, qint64 rowId)
{
    if (productCode.isEmpty() || warehouseCode.isEmpty() || serial.trimmed().isEmpty())
        throw AppError(QStringLiteral("商品编号、仓库编号和串号不能为空"));
    if (by.table.isEmpty() || by.number.isEmpty())
        throw AppError(QStringLiteral("串号变动缺少单据编号"));
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // ch1 is NOCASE: a row of the serial in any case keeps the new one out. A NULL rowid (none
    // asked, or the asked one taken) is a new one.
    const QVariant asked = rowId > 0 ? QVariant(rowId) : QVariant();
    const QVariant id = Sql::scalar(db,
        QStringLiteral("INSERT INTO spch (rowid, spbianhao, rq, sl, ckbianhao, ch1, ch2) "
                       "SELECT CASE WHEN EXISTS (SELECT 1 FROM spch WHERE rowid = ?) THEN NULL ELSE ? END, "
                       "?, ?, 1, ?, ?, '' WHERE NOT EXISTS (SELECT 1 FROM spch WHERE ch1 = ?) RETURNING rowid"),
        {asked, asked, productCode, DateUtil::toDb(date), warehouseCode, serial.trimmed(), serial.trimmed()});
    if (id.isValid()) {
        SerialUnit u;
        u.rowId = id.toLongLong();
        u.serial = serial.trimmed();
        writeHistory(db, by, u, u.serial);
    }
    t.commit();
    return id.isValid() ? id.toLongLong() : 0;
}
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

std::optional<SerialUnit> unitOf(const QString& serial)
{
    if (serial.isEmpty())
        return std::nullopt;
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT ") + kUnitColumns
                                 + QStringLiteral(" FROM spch WHERE ch1 = ? "
                                                  "ORDER BY (sl = 1) DESC, rowid DESC LIMIT 1"),
                             {serial});
    if (!q.next())
        return std::nullopt;
    SerialUnit u = unitFrom(q);
    q.finish();
    return u;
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
                               + InStockMark + Returning;
    checkEach(by, sql, units, refusal,
              [](const SerialUnit& u) { return QVariantList{u.rowId, u.productCode, u.warehouseCode, 1}; });
}

void putBack(const Mover& by, const QList<SerialUnit>& units, const QString& into, const QString& refusal)
{
    static const QString where =
        QStringLiteral(" WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ") + OutMark + Returning;
    static const QString stays = QStringLiteral("UPDATE spch SET sl = 1") + where;
    static const QString moves = QStringLiteral("UPDATE spch SET sl = 1, ckbianhao = ?") + where;
    if (into.isEmpty())
        checkEach(by, stays, units, refusal,
                  [](const SerialUnit& u) { return QVariantList{u.rowId, u.productCode, u.warehouseCode, 0}; });
    else
        checkEach(by, moves, units, refusal,
                  [&into](const SerialUnit& u) { return QVariantList{into, u.rowId, u.productCode, u.warehouseCode, 0}; });
}

void returnToStock(const Mover& by, const QList<SerialUnit>& units, const QString& into, const QString& refusal)
{
    if (units.isEmpty())
        return;
    if (into.trimmed().isEmpty())
        throw AppError(QStringLiteral("请您先填写仓库信息"));
    static const QString sql =
        QStringLiteral("UPDATE spch SET sl = 1, ckbianhao = ? WHERE rowid = ? AND spbianhao = ? AND ") + OutMark + Returning;
    checkEach(by, sql, units, refusal,
              [&into](const SerialUnit& u) { return QVariantList{into, u.rowId, u.productCode, 0}; });
}

void relocate(const Mover& by, const QList<SerialUnit>& units, const QString& to, const QString& refusal)
{
    static const QString sql =
        QStringLiteral("UPDATE spch SET ckbianhao = ? WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ")
        + InStockMark + Returning;
    checkEach(by, sql, units, refusal,
              [&to](const SerialUnit& u) { return QVariantList{to, u.rowId, u.productCode, u.warehouseCode, 1}; });
}

void removeUnits(const Mover& by, const QList<SerialUnit>& units, const QString& refusal)
{
    static const QString sql =
        QStringLiteral("DELETE FROM spch WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ") + InStockMark + Returning;
    checkEach(by, sql, units, refusal,
              [](const SerialUnit& u) { return QVariantList{u.rowId, u.productCode, u.warehouseCode, 1}; });
}

void requireUnits(const Mover& by, const QList<SerialUnit>& units, bool inStock, const QString& refusal)
{
    static const QString sql =
        QStringLiteral("SELECT ch1 FROM spch WHERE rowid = ? AND spbianhao = ? AND ckbianhao = ? AND ") + OutMark;
    checkEach(by, sql, units, refusal, [inStock](const SerialUnit& u) {
        return QVariantList{u.rowId, u.productCode, u.warehouseCode, inStock ? 1 : 0};
    });
}

std::optional<std::pair<QString, QString>> lastMove(const QString& serial)
{
    const QVariantList row = Sql::firstRow(
        dm().db(), QStringLiteral("SELECT gl, lsh FROM spchyd WHERE ch1 = ? ORDER BY id DESC LIMIT 1"), {serial.trimmed()});
    if (row.isEmpty())
        return std::nullopt;
    return std::pair{row.value(0).toString(), row.value(1).toString()};
}

qint64 addUnit(const Mover& by, const QString& productCode, const QString& warehouseCode, const QString& serial,
               const QDate& date)
{
    return insertUnit(by, productCode, warehouseCode, serial, date, 0);
}

qint64 restoreUnit(const Mover& by, const QString& productCode, const QString& warehouseCode, const QString& serial,
                   const QDate& received)
{
    if (!by.deleting())
        throw AppError(QStringLiteral("恢复串号缺少被删除的单据"));
    if (!received.isValid())
        throw AppError(QStringLiteral("串号的入库日期无效"));
    // The row the unit had when the deleted document took it, as the document's own history row
    // of the unit kept it (none before the history kept rows).
    static const QString own = QStringLiteral("SELECT chid FROM spchyd WHERE ch1 = ? AND gl = ? AND lsh = ? "
                                              "ORDER BY id DESC LIMIT 1");
    const qint64 rowId = Sql::scalar(dm().db(), own, {serial.trimmed(), by.table, by.number}).toLongLong();
    return insertUnit(by, productCode, warehouseCode, serial, received, rowId);
}

bool setSerialText(qint64 rowId, const QString& expected, const QString& serial)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const int n = Sql::exec(db, QStringLiteral("UPDATE spch SET ch1 = ? WHERE rowid = ? AND ch1 = ? AND sl = 1"),
                            {serial, rowId, expected});
    if (n != 1)
        return false;
    // The history goes with the unit; a serial with moves of its own (a unit that carried it left
    // for good) would give this unit a stranger's history. The columns are NOCASE: a change of
    // case only keeps the unit's own rows.
    if (Sql::exists(db, QStringLiteral("SELECT 1 FROM spchyd WHERE ch1 = ? AND ch1 <> ?"), {serial, expected}))
        throw AppError(SerialWithHistoryRefusal);
    Sql::exec(db, QStringLiteral("UPDATE spchyd SET ch1 = ? WHERE ch1 = ?"), {serial, expected});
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

QList<SerialUnit> unitsAsLeft(const QList<LineUnits>& lines, bool inStock, const QString& refusal)
{
    QStringList all;
    for (const LineUnits& l : lines)
        all << l.serials;
    const QHash<QString, SerialUnit> units = unitsOf(all);
    // A unit out of stock may have been taken back and lent since: it is no longer as a sale
    // left it.
    QHash<QString, QSet<QString>> lent;   // product -> its lent serials
    auto isLent = [&lent](const SerialUnit& u) {
        const QString product = SerialList::foldedSerial(u.productCode);
        if (!lent.contains(product))
            lent.insert(product, SerialList::lentSerials(u.productCode));
        return lent.value(product).contains(SerialList::foldedSerial(u.serial));
    };
    QList<SerialUnit> left;
    QSet<qint64> seen;
    for (const LineUnits& l : lines) {
        for (const QString& serial : l.serials) {
            const auto it = units.constFind(SerialList::foldedSerial(serial));
            if (it == units.cend() || it->inStock != inStock
                || it->productCode.compare(l.productCode, Qt::CaseInsensitive) != 0
                || (!l.warehouseCode.isEmpty() && it->warehouseCode.compare(l.warehouseCode, Qt::CaseInsensitive) != 0)
                || seen.contains(it->rowId)
                || (!inStock && isLent(*it)))
                throw AppError(refusal.arg(serial));
            seen.insert(it->rowId);
            SerialUnit u = *it;
            u.serial = serial;   // the refusal of the change names it as the line does
            left.append(u);
        }
    }
    return left;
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
