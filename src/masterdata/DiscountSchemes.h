#pragma once
#include "CrmListing.h"
#include "core/GridColumn.h"

#include <QString>
#include <QStringList>
#include <optional>

// Discount schemes (table spdz): a factor per scheme name (a product names its scheme in sp.mc)
// and member level. The pair (mc, hydj) is unique; factors are numbers >= 0 (1 = no discount).
namespace DiscountSchemes {

// A typed factor: a number of at least 0; none otherwise.
std::optional<double> factorOf(const QString& text);

// Appends a scheme row; returns the refusal (nothing written) or empty.
// "打折命名和会员等级合起来是唯一的" for a pair already present; a factor that is not a number
// of at least 0 is refused too.
QString add(const QString& scheme, const QString& level, const QString& factorText);
void remove(qint64 id);

// The member's factor on a product of a scheme; none when the scheme or level is empty, no row
// matches or the stored factor is unusable (negative, empty).
std::optional<double> factorFor(const QString& scheme, const QString& level);

// Items of the editor's combos: the distinct scheme names (sorted) and the level names (table order).
QStringList schemeNames();
QStringList levelNames();
// The information line of a level: "积分下线是" + lower + "积分上线是" + upper (or "无穷大");
// empty when there is no such level.
QString levelInfo(const QString& level);

// The editor's grid: every spdz row, and its columns.
CrmListing listing();
GridColumns columns();
}
