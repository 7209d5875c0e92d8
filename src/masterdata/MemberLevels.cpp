/*
 * Keeps the points levels of table djjf free of overlaps. add takes the typed texts and runs check
 * against the rows load returns, inserting only when no refusal comes back, all in one
 * transaction. check itself touches no database and works on the list it is given. An upper bound
 * of -1 marks a level without an end, so the interval tests branch on whether the new level, the
 * existing one or neither is open.
 */
#include "MemberLevels.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <cmath>
#include <optional>

namespace MemberLevels {
namespace {
bool isNoBound(double v) { return std::abs(v - NoUpperBound) < 1e-9; }

std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString lowerInside(const QString& n) { return QStringLiteral("积分下线在") + n + QStringLiteral("的区间里"); }
QString upperInside(const QString& n) { return QStringLiteral("积分上线在") + n + QStringLiteral("的区间里"); }
}

bool Level::open() const { return isNoBound(upper); }

QString check(const QString& name, const QString& lowerText, const QString& upperText, const QList<Level>& existing)
{
    const QString n = name.trimmed();
    // Names are compared without surrounding blanks, so " 金卡" and "金卡" are one level.
    for (const Level& l : existing)
        if (l.name.trimmed() == n)
            return QStringLiteral("等级编号不能重复");
    if (n.isEmpty() || lowerText.trimmed().isEmpty() || upperText.trimmed().isEmpty())
        return QStringLiteral("请把选项填写完整");
    const QString badBounds = QStringLiteral("输入的上下线有误");
    const std::optional<double> lower = number(lowerText);
    // The -1 marker is valid for the upper bound only; as a lower bound it is refused like any
    // negative number.
    if (!lower || *lower < 0)
        return badBounds;
    const std::optional<double> upper = number(upperText);
    if (!upper || std::abs(*upper + 2) < 1e-9)   // -2 reads as "not a number"
        return badBounds;
    const double x = *lower;
    const double s = *upper;
    const bool newOpen = isNoBound(s);
    // Equal bounds are refused too. Since the lower bound is at least 0, any other negative upper
    // such as -5 also ends here.
    if (!newOpen && !(s > x))
        return QStringLiteral("上线积分不能小于下线积分");

    for (const Level& l : existing) {
        const double L = l.lower;
        const double U = l.upper;
        if (l.open()) {
            if (newOpen)
                return QStringLiteral("您已经有最大上线了，不能在增加最大上线");
            // A bounded level against the open one: it may only lie wholly below its start.
            if (L <= x)
                return lowerInside(l.name);
            // With an open level from 1000, a new 500 to 1000 is refused because the ends touch,
            // while 500 to 999 passes.
            if (L <= s)
                return upperInside(l.name);
            continue;
        }
        // An open newcomer covers everything above its start. Against 100 to 200, a start of 150
        // or even 50 is refused, and 200 passes.
        if (newOpen) {
            // Starting where a bounded level ends is allowed, as for two bounded levels.
            if (x < U)
                return lowerInside(l.name);
            continue;
        }
        // Against an existing 100 to 200: 150 to 300 fails here, 50 to 100 fails the upper test
        // because touching the start counts as inside, 50 to 250 fails as enclosing, and 200 to
        // 300 passes.
        if (L <= x && x < U)
            return lowerInside(l.name);
        if (L <= s && s <= U)
            return upperInside(l.name);
        if (x <= L && s >= U)
            return QStringLiteral("新增区间包含了") + l.name;
    }
    return {};
}

QList<Level> load()
{
    QList<Level> levels;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT id, hydj, jfxx, jfsx FROM djjf ORDER BY id"));
    while (q.next())
        levels.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(),
                       q.value(3).toDouble()});
    return levels;
}

QString add(const QString& name, const QString& lowerText, const QString& upperText)
{
    const QSqlDatabase db = dm().db();
    // The existing levels are read inside the transaction that inserts, so the check and the write
    // see the same table.
    Transaction t(db);
    const QString refusal = check(name, lowerText, upperText, load());
    if (!refusal.isEmpty())
        return refusal;
    Sql::exec(db, QStringLiteral("INSERT INTO djjf (hydj, jfxx, jfsx) VALUES (?, ?, ?)"),
              {name.trimmed(), lowerText.trimmed().toDouble(), upperText.trimmed().toDouble()});
    t.commit();
    return {};
}

void remove(qint64 id)
{
    Sql::exec(dm().db(), QStringLiteral("DELETE FROM djjf WHERE id = ?"), {id});
}

CrmListing listing()
{
    return {QStringLiteral("SELECT id, hydj, jfxx, jfsx FROM djjf"), {}, QStringLiteral("id")};
}

GridColumns columns()
{
    GridColumns c;
    // The keys repeat the column names that listing() selects; change the two together.
    c << GridColumn(QStringLiteral("id"), QStringLiteral("编号"), 70, GridColumn::Format::Integer);
    c << GridColumn(QStringLiteral("hydj"), QStringLiteral("积分等级"), 140);
    c << GridColumn(QStringLiteral("jfxx"), QStringLiteral("积分下线"), 100, GridColumn::Format::Number);
    c << GridColumn(QStringLiteral("jfsx"), QStringLiteral("积分上线"), 100, GridColumn::Format::Number);
    return c;
}
}
