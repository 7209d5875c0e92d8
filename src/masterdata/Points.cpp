/*
 * Books a manual points document, finds customers by card or code and describes the points history
 * for a grid. For a booking, the typed text becomes a signed number, the customer is looked up
 * inside a transaction, and PointsLedger::book does the writing before the commit. The history
 * functions only build the query and the columns; the field names of the columns must match the
 * aliases in that query.
 */
#include "Points.h"

#include "masterdata/CustomerRules.h"
#include "finance/PointsLedger.h"

#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/Money.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace Points {
namespace {
// Points are kept to two decimals, as the ledger rows write them.
double twoDecimals(double v) { return Money::fromDouble(v).rounded(2).toDouble(); }

// Turns the first result row into a map of column name to value. No row gives nullopt, which
// callers can tell apart from a row of empty values.
std::optional<QVariantMap> firstRow(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = Sql::query(dm().db(), sql, binds);
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row[rec.fieldName(i)] = q.value(i);
    // Releases the statement once the values are copied, so no open read lingers on the
    // connection.
    q.finish();
    return row;
}
}

QString directionWord(Direction d)
{
    return d == Direction::Increase ? QStringLiteral("增加") : QStringLiteral("减少");
}

// "12.5" gives 12.5 for an increase and -12.5 for a decrease; "1000000000" is refused because the
// limit itself is already too large. A typed minus sign is kept, so "-5" as a decrease gives 5.
std::optional<double> pointsOf(const QString& text, Direction direction)
{
    bool ok = false;
    double v = text.trimmed().toDouble(&ok);
    // Qt reports an overflow such as "1e400" as infinity with ok false. The typed word "inf"
    // parses with ok true and falls to the next test, where it counts as 0.
    if (!ok && std::isinf(v))
        return std::nullopt;           // digits beyond any double: too large, not "not a number"
    if (!ok || !std::isfinite(v))
        v = 0;                         // empty or not a number books 0
    if (std::abs(v) >= MaxPoints)
        return std::nullopt;
    v = twoDecimals(v);
    if (direction == Direction::Decrease)
        v = -v;
    // Negating 0 gives -0.0, which compares equal to 0 and is replaced here.
    return v == 0 ? 0.0 : v;           // never a negative zero
}

Result post(const Document& doc)
{
    Result r;
    if (doc.customerCode.isEmpty()) {
        r.refusal = QStringLiteral("请选择客户");
        return r;
    }
    if (doc.salespersonCode.isEmpty()) {
        r.refusal = QStringLiteral("请选择经办人");
        return r;
    }
    const std::optional<double> points = pointsOf(doc.pointsText, doc.direction);
    if (!points) {
        r.refusal = QStringLiteral("积分数值过大，请重新输入");
        return r;
    }
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    // The customer may have been deleted since it was picked. Testing inside the transaction keeps
    // the check and the booking together, and the refusal returns without a commit.
    if (!Sql::exists(db, QStringLiteral("SELECT 1 FROM khinfo WHERE bianhao = ?"), {doc.customerCode})) {
        r.refusal = QStringLiteral("该客户已不存在，请重新选择客户");
        return r;
    }
    PointsLedger::Booking b;
    b.customerCode = doc.customerCode;
    b.salespersonCode = doc.salespersonCode;
    b.date = doc.date.isValid() ? doc.date : QDate::currentDate();
    // The points already carry their sign; the direction word goes along as text and must not be
    // applied to the number a second time.
    b.points = *points;
    b.reason = doc.reason;
    b.remark = doc.remark;
    b.direction = directionWord(doc.direction);
    PointsLedger::book(b);
    t.commit();
    // Set only after the commit, so a refused document reports 0 points.
    r.points = *points;
    return r;
}

std::optional<QVariantMap> customerByCard(const QString& card)
{
    const QString c = card.trimmed();
    if (!CustomerRules::isMember(c))
        return std::nullopt;
    // Several customers may carry the same card number; the lowest rowid wins, which keeps the
    // answer the same from call to call.
    return firstRow(QStringLiteral("SELECT * FROM khinfo WHERE zbianhao = ? ORDER BY rowid LIMIT 1"), {c});
}

std::optional<QVariantMap> customerByCode(const QString& code)
{
    if (code.isEmpty())
        return std::nullopt;
    return firstRow(QStringLiteral("SELECT * FROM khinfo WHERE bianhao = ?"), {code});
}

CrmListing history(const QString& customerCode)
{
    CrmListing l;
    // The left joins keep ledger rows whose customer or salesperson no longer exists; their names
    // are then NULL.
    l.sql = QStringLiteral(
        "SELECT j.id AS id, j.khbianhao AS khbianhao, k.mingcheng AS khmc, j.jf AS jf, j.shiyou AS shiyou, "
        "j.bz AS bz, j.rq AS rq, y.mingcheng AS ywymc, j.ywybianhao AS ywybianhao, j.zj AS zj, j.djh AS djh "
        "FROM jfmx j LEFT JOIN khinfo k ON k.bianhao = j.khbianhao "
        "LEFT JOIN yewuyuan y ON y.bianhao = j.ywybianhao");
    if (!customerCode.isEmpty()) {
        l.sql += QStringLiteral(" WHERE j.khbianhao = ?");
        l.binds << customerCode;
    }
    l.keyColumn = QStringLiteral("id");
    return l;
}

GridColumns historyColumns()
{
    GridColumns c;
    c << GridColumn(QStringLiteral("khmc"), QStringLiteral("客户姓名"), 110).text(QStringLiteral("合计："));
    c << GridColumn(QStringLiteral("jf"), QStringLiteral("积分"), 80, GridColumn::Format::Number).sum();
    c << GridColumn(QStringLiteral("shiyou"), QStringLiteral("事由"), 160);
    c << GridColumn(QStringLiteral("bz"), QStringLiteral("备注"), 160);
    c << GridColumn(QStringLiteral("rq"), QStringLiteral("日期"), 90, GridColumn::Format::Date);
    c << GridColumn(QStringLiteral("ywymc"), QStringLiteral("经办人"), 90);
    return c;
}

QString historyCaption(const QVariantMap& customer)
{
    // A missing or NULL jifen is shown as 0.
    const QVariant points = customer.value(QStringLiteral("jifen"));
    return QStringLiteral("客户：") + customer.value(QStringLiteral("mingcheng")).toString() + QStringLiteral(" 积分是")
        + CustomerRules::plainNumber(points.isNull() ? QVariant(0) : points);
}
}
