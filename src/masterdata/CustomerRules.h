#pragma once
#include "core/PartyTarget.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Membership and member level of a customer (table khinfo, levels in djjf). The price tier of
// a price class is partyTierOfCustomerClass (core/PartyTier.h), which the pick frames share.
namespace CustomerRules {
// A customer is a member when the card number is neither empty nor "否".
bool isMember(const QString& zbianhao);

struct LevelRow {
    QString hydj;   // level name
    double jfxx;    // lower bound (exclusive)
    double jfsx;    // upper bound (exclusive); -1 = none
};
// Member levels in the order they are tested (by lower bound).
QList<LevelRow> loadLevels();
// The first level whose bounds strictly contain the points; empty when none does.
QString levelFor(double points, const QList<LevelRow>& levels);

// An amount or number as plain decimal text ("12.5", "0"); a null value gives no text.
QString plainNumber(const QVariant& value);

// What the sales desk and POS till show for a picked customer; `customer` holds the khinfo row.
MemberDetails memberDetails(const QVariantMap& customer, const QList<LevelRow>& levels);
// The points document's label.
QString pointsLabel(const QVariantMap& customer);

// Everything a caller row of the customer picker asks for, from the khinfo row.
PartyExtra extraFor(bool priceTier, bool member, bool points, const QVariantMap& customer);
}
