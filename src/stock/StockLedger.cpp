#include "StockLedger.h"

#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <cmath>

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
}

double move(const QString& productCode, const QString& warehouseCode, double qty)
{
    if (productCode.isEmpty() || warehouseCode.isEmpty())
        throw AppError(QStringLiteral("商品编号和仓库编号不能为空"));
    if (!std::isfinite(qty))
        throw AppError(QStringLiteral("数量无效"));
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // One statement on the unique pair: no window between the lookup and the write.
    Sql::exec(db,
              QStringLiteral("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, round(?, 4), ?) "
                             "ON CONFLICT (spbianhao, ckbianhao) DO UPDATE "
                             "SET kcshuliang = round(COALESCE(kcshuliang, 0) + excluded.kcshuliang, 4)"),
              {productCode, qty, warehouseCode});
    const double after = quantity(productCode, warehouseCode);
    t.commit();
    return after;
}

double quantity(const QString& productCode, const QString& warehouseCode)
{
    return stockRow(productCode, warehouseCode).value_or(0);
}

std::optional<double> stockRow(const QString& productCode, const QString& warehouseCode)
{
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT kcshuliang FROM kc WHERE spbianhao = ? AND ckbianhao = ?"),
                             {productCode, warehouseCode});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toDouble();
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

int setInStock(const QList<qint64>& rowIds, bool inStock)
{
    if (rowIds.isEmpty())
        return 0;
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const int mark = inStock ? 1 : 0;
    int changed = 0;
    for (const qint64 id : rowIds)
        changed += Sql::exec(db, QStringLiteral("UPDATE spch SET sl = ? WHERE rowid = ? AND sl IS NOT ?"),
                             {mark, id, mark});
    t.commit();
    return changed;
}

int removeUnits(const QList<qint64>& rowIds, const QString& inStockAt)
{
    if (rowIds.isEmpty())
        return 0;
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    int removed = 0;
    for (const qint64 id : rowIds) {
        removed += inStockAt.isEmpty()
            ? Sql::exec(db, QStringLiteral("DELETE FROM spch WHERE rowid = ?"), {id})
            : Sql::exec(db, QStringLiteral("DELETE FROM spch WHERE rowid = ? AND sl = 1 AND ckbianhao = ?"),
                        {id, inStockAt});
    }
    t.commit();
    return removed;
}

qint64 addUnit(const QString& productCode, const QString& warehouseCode, const QString& serial, const QDate& date)
{
    if (productCode.isEmpty() || warehouseCode.isEmpty() || serial.trimmed().isEmpty())
        throw AppError(QStringLiteral("商品编号、仓库编号和串号不能为空"));
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    QSqlQuery q = Sql::query(db,
        QStringLiteral("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES (?, ?, 1, ?, ?, '')"),
        {productCode, DateUtil::toDb(date), warehouseCode, serial.trimmed()});
    const qint64 id = q.lastInsertId().toLongLong();
    q.finish();
    t.commit();
    return id;
}

bool setSerialText(qint64 rowId, const QString& serial)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const int n = Sql::exec(db, QStringLiteral("UPDATE spch SET ch1 = ? WHERE rowid = ?"), {serial, rowId});
    t.commit();
    return n == 1;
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
    return units;
}

int returnToStock(const QList<qint64>& rowIds, const QString& warehouseCode)
{
    if (rowIds.isEmpty())
        return 0;
    if (warehouseCode.trimmed().isEmpty())
        throw AppError(QStringLiteral("请您先填写仓库信息"));
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    int changed = 0;
    for (const qint64 id : rowIds)
        changed += Sql::exec(db, QStringLiteral("UPDATE spch SET sl = 1, ckbianhao = ? WHERE rowid = ? AND COALESCE(sl, 0) = 0"),
                             {warehouseCode, id});
    t.commit();
    return changed;
}
}
