/*
 * Maintains the discount factors per scheme and member level and looks them up for pricing. Typed
 * factors are checked by factorOf() before add() stores them, and factorFor() checks again on
 * reading, so an unusable stored value counts as no discount row. The remaining functions supply
 * the editor's combos, information line and grid.
 */
#include "DiscountSchemes.h"

#include "MemberLevels.h"
#include "masterdata/CustomerRules.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <cmath>

namespace DiscountSchemes {

std::optional<double> factorOf(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // A negative factor would price a member's goods below zero.
    if (!ok || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

// The pair is tested before the factor, so a duplicate with a bad factor is reported as a
// duplicate. Test and insert share one transaction, and a refusal returns before the commit.
QString add(const QString& scheme, const QString& level, const QString& factorText)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    if (Sql::exists(db, QStringLiteral("SELECT 1 FROM spdz WHERE mc = ? AND hydj = ?"), {scheme, level}))
        return QStringLiteral("打折命名和会员等级合起来是唯一的");
    const std::optional<double> factor = factorOf(factorText);
    if (!factor)
        return QStringLiteral("打折折扣必须是不小于0的数字，如0.9为打九折");
    Sql::exec(db, QStringLiteral("INSERT INTO spdz (mc, hydj, dzbl) VALUES (?, ?, ?)"), {scheme, level, *factor});
    t.commit();
    return {};
}

void remove(qint64 id)
{
    Sql::exec(dm().db(), QStringLiteral("DELETE FROM spdz WHERE id = ?"), {id});
}

// No value differs from a factor of 0: the first means that no factor applies, the second is a
// valid factor.
std::optional<double> factorFor(const QString& scheme, const QString& level)
{
    if (scheme.isEmpty() || level.isEmpty())
        return std::nullopt;
    const QVariant v = Sql::scalar(dm().db(), QStringLiteral("SELECT dzbl FROM spdz WHERE mc = ? AND hydj = ? ORDER BY id LIMIT 1"),
                                   {scheme, level});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double f = v.toDouble(&ok);
    if (!ok || !std::isfinite(f) || f < 0)
        return std::nullopt;
    return f;
}

QStringList schemeNames()
{
    QStringList names;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT DISTINCT mc FROM spdz WHERE mc IS NOT NULL ORDER BY mc"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Taken from the member levels, not from spdz, so levels without a discount are offered too.
QStringList levelNames()
{
    QStringList names;
    for (const MemberLevels::Level& l : MemberLevels::load())
        names << l.name;
    return names;
}

QString levelInfo(const QString& level)
{
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT jfxx, jfsx FROM djjf WHERE hydj = ? ORDER BY id LIMIT 1"), {level});
    if (!q.next())
        return {};
    const double upper = q.value(1).toDouble();
    // The bound is a double, so it is compared with a tolerance; the marker for no limit is shown
    // as words instead of a number.
    const QString upperText = std::abs(upper - MemberLevels::NoUpperBound) < 1e-9
        ? QStringLiteral("无穷大") : CustomerRules::plainNumber(q.value(1));
    return QStringLiteral("积分下线是") + CustomerRules::plainNumber(q.value(0)) + QStringLiteral("积分上线是") + upperText;
}

CrmListing listing()
{
    return {QStringLiteral("SELECT id, mc, hydj, dzbl FROM spdz"), {}, QStringLiteral("id")};
}

GridColumns columns()
{
    GridColumns c;
    c << GridColumn(QStringLiteral("id"), QStringLiteral("打折编号"), 70, GridColumn::Format::Integer);
    c << GridColumn(QStringLiteral("mc"), QStringLiteral("打折名称"), 140);
    c << GridColumn(QStringLiteral("hydj"), QStringLiteral("会员等级"), 120);
    c << GridColumn(QStringLiteral("dzbl"), QStringLiteral("打折折扣"), 80, GridColumn::Format::Number);
    // Applies to the column appended last, so it must directly follow dzbl. Four decimals show a
    // factor such as 0.8875 in full.
    c.last().decimals = 4;
    return c;
}
}
