/*
 * Finds products whose total stock lies outside their limits. rebuild() sums kc into the warning
 * table, and listSelect() builds a query that reads the totals from there and not from kc, so
 * stock moved after a rebuild() does not show until the next one.
 */
#include "StockAlarm.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

namespace StockAlarm {

int rebuild()
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // Emptying and refilling share one transaction, so a failed insert keeps the earlier totals.
    Sql::exec(db, QStringLiteral("DELETE FROM warning"));
    // Totals run over all warehouses: 3 in one and 4.5 in another give 7.5 for the product.
    const int n = Sql::exec(db, QStringLiteral("INSERT INTO warning (\"库存数量\", \"商品编号\") "
                                               "SELECT round(sum(COALESCE(kcshuliang, 0)), 4), spbianhao "
                                               "FROM kc GROUP BY spbianhao"));
    t.commit();
    return n;
}

namespace {
// A limit that is not a number (NULL, or text left by an older program) is empty: SQLite
// would otherwise rank any number below a text and list the product.
const QString kUpper = QStringLiteral("(CASE WHEN typeof(sp.shangxian) IN ('integer', 'real') THEN sp.shangxian END)");
const QString kLower = QStringLiteral("(CASE WHEN typeof(sp.xianxian) IN ('integer', 'real') THEN sp.xianxian END)");
}

QString listSelect(Side side)
{
    QString condition;
    switch (side) {
    case Side::Both:
        // Comparing with an empty limit yields NULL, which does not satisfy WHERE, so a product
        // without limits is not listed.
        condition = QStringLiteral("(w.\"库存数量\" > ") + kUpper + QStringLiteral(" OR w.\"库存数量\" < ") + kLower
                    + QLatin1Char(')');
        break;
    case Side::UpperOnly:
        condition = QStringLiteral("w.\"库存数量\" > ") + kUpper;
        break;
    case Side::LowerOnly:
        condition = QStringLiteral("w.\"库存数量\" < ") + kLower;
        break;
    }
    // The supplier is the one on the product's latest jhc line by jhrq, with the higher rowid
    // deciding a tie.
    return QStringLiteral(
               "SELECT w.\"库存数量\" AS \"库存数量\", w.\"商品编号\" AS \"商品编号\", sp.bianhao AS bianhao, "
               "sp.mingcheng AS \"商品名称\", sp.xinghao AS \"商品型号\", sp.yanse AS \"商品颜色\", "
               "sp.guige AS \"商品规格\", sp.shangxian AS \"库存上限\", sp.xianxian AS \"库存下限\", "
               "(SELECT gy.mingcheng FROM gy WHERE gy.bianhao = "
               "(SELECT j.khbianhao FROM jhc j WHERE j.spbianhao = sp.bianhao "
               "ORDER BY j.jhrq DESC, j.rowid DESC LIMIT 1)) AS \"供货商\" "
               "FROM warning w JOIN sp ON sp.bianhao = w.\"商品编号\" WHERE ")
        + condition;
}

bool isAboveUpper(const QVariant& total, const QVariant& upperLimit)
{
    if (total.isNull() || upperLimit.isNull())
        return false;
    bool okTotal = false;
    bool okUpper = false;
    const double t = total.toDouble(&okTotal);
    const double u = upperLimit.toDouble(&okUpper);
    // The comparison is strict: a total equal to the limit is not above it.
    return okTotal && okUpper && t > u;
}
}
