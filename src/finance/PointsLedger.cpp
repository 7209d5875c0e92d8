/*
 * Keeps each customer's points total in step with the rows that explain it. book() writes a row
 * and raises the total by the same figure, and removeDocument() uses those rows to reverse it.
 * addWithoutRow() changes the total alone, so removeDocument() cannot take such points back.
 */
#include "PointsLedger.h"

#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Money.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

namespace PointsLedger {
namespace {
// Points are kept to two decimals, as the ledger rows write them.
double twoDecimals(double v) { return Money::fromDouble(v).rounded(2).toDouble(); }
}

void book(const Booking& b)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Rounded once and used for both the row and the total. If only one were rounded, removing the
    // document would leave a remainder on the customer.
    const double points = twoDecimals(b.points);
    Sql::exec(db,
              QStringLiteral("INSERT INTO jfmx (khbianhao, ywybianhao, rq, jf, shiyou, bz, zj, djh) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {b.customerCode, b.salespersonCode, DateUtil::toDb(b.date), points, b.reason, b.remark,
               b.direction, b.documentNo});
    // A customer without points yet (NULL) starts from 0.
    const int changed = Sql::exec(db,
                                  QStringLiteral("UPDATE khinfo SET jifen = round(COALESCE(jifen, 0) + ?, 4) "
                                                 "WHERE bianhao = ?"),
                                  {points, b.customerCode});
    // An UPDATE that matches nothing is no SQL error, so the count is what reveals an unknown
    // customer. The row inserted above goes with the uncommitted transaction.
    if (changed != 1)
        throw AppError(QStringLiteral("客户“%1”不存在").arg(b.customerCode));
    t.commit();
}

int removeDocument(const QString& documentNo)
{
    if (documentNo.isEmpty())
        return 0;   // points documents carry no djh: never remove them by an empty number
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Each customer gets back exactly what the document's rows booked.
    Sql::exec(db,
              QStringLiteral("UPDATE khinfo SET jifen = round(COALESCE(jifen, 0) - "
                             "(SELECT sum(jf) FROM jfmx WHERE djh = ? AND jfmx.khbianhao = khinfo.bianhao), 4) "
                             "WHERE bianhao IN (SELECT khbianhao FROM jfmx WHERE djh = ?)"),
              {documentNo, documentNo});
    const int n = Sql::exec(db, QStringLiteral("DELETE FROM jfmx WHERE djh = ?"), {documentNo});
    t.commit();
    return n;
}

void addWithoutRow(const QString& customerCode, double points)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Takes signed points, so a negative value lowers the total. No lower limit is applied, and
    // the total may fall below 0.
    const int changed = Sql::exec(db,
                                  QStringLiteral("UPDATE khinfo SET jifen = round(COALESCE(jifen, 0) + ?, 4) "
                                                 "WHERE bianhao = ?"),
                                  {twoDecimals(points), customerCode});
    if (changed != 1)
        throw AppError(QStringLiteral("客户“%1”不存在").arg(customerCode));
    t.commit();
}
}
