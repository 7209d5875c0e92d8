/*
 * Turns a khinfo row into the texts and member data shown for a picked customer. extraFor() is the
 * entry for the picker and fills only the parts asked for; memberDetails() takes the level from
 * levelFor(), which depends on the order loadLevels() gives.
 */
#include "CustomerRules.h"

#include "core/Money.h"
#include "core/NumberText.h"
#include "core/PartyTier.h"
#include "core/TdmLookups.h"

#include <QSqlQuery>
#include <cmath>

namespace CustomerRules {
bool isMember(const QString& zbianhao)
{
    return !zbianhao.isEmpty() && zbianhao != QStringLiteral("否");
}

// Sorting by lower bound decides which level wins where ranges overlap; the id settles equal
// bounds.
QList<LevelRow> loadLevels()
{
    QList<LevelRow> rows;
    QSqlQuery q = dm().OpenTempQuery(QStringLiteral("SELECT hydj, jfxx, jfsx FROM djjf ORDER BY jfxx, id"));
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()});
    return rows;
}

QString levelFor(double points, const QList<LevelRow>& levels)
{
    // With levels 0 to 100 and 100 to -1, 50 points give the first and 150 the second, while
    // exactly 100 gives none, as both bounds are exclusive.
    for (const LevelRow& r : levels) {
        // -1 means no upper bound; the tolerance allows for floating-point storage.
        const bool open = std::abs(r.jfsx + 1.0) < 1e-9;
        if (open ? r.jfxx < points : (r.jfxx < points && points < r.jfsx))
            return r.hydj;
    }
    return {};
}

QString plainNumber(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return NumberText::plainMoney(Money::fromVariant(value));
}

MemberDetails memberDetails(const QVariantMap& customer, const QList<LevelRow>& levels)
{
    MemberDetails m;
    const QString card = customer.value(QStringLiteral("zbianhao")).toString();
    const QString balances = customer.value(QStringLiteral("mingcheng")).toString() + QStringLiteral("欠我公司")
        + plainNumber(customer.value(QStringLiteral("qiankuanje"))) + QStringLiteral("在公司还有结余金额")
        + plainNumber(customer.value(QStringLiteral("yucunje")));
    m.isMember = isMember(card);
    if (m.isMember) {
        m.cardNumber = card;
        m.statusText = QStringLiteral("会员客户") + balances;
        const QVariant points = customer.value(QStringLiteral("jifen"));
        // A member without points shows "0", where plainNumber() alone would give no text.
        m.pointsText = plainNumber(points.isNull() ? QVariant(0) : points);
        // Always set, empty when no level matches, so an earlier customer's level never stays.
        m.level = levelFor(points.toDouble(), levels);
    } else {
        m.statusText = QStringLiteral("客户") + balances;
        m.pointsText = QStringLiteral("不是会员");
    }
    return m;
}

QString pointsLabel(const QVariantMap& customer)
{
    return QStringLiteral("剩余积分：") + plainNumber(customer.value(QStringLiteral("jifen")));
}

// The levels are queried only when member details are wanted; parts not asked for keep their
// defaults.
PartyExtra extraFor(bool priceTier, bool member, bool points, const QVariantMap& customer)
{
    PartyExtra e;
    if (priceTier)
        e.priceTier = partyTierOfCustomerClass(customer.value(QStringLiteral("zhengjianlx")).toString());
    if (member)
        e.member = memberDetails(customer, loadLevels());
    if (points)
        e.pointsLabel = pointsLabel(customer);
    return e;
}
}
