#pragma once
#include "CrmListing.h"
#include "core/GridColumn.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>

// The manual points document, the card search and the points history. Points themselves are
// booked only through the points ledger (PointsLedger.h).
namespace Points {

// Points document ("积分单据").
enum class Direction { Increase, Decrease };   // "增加" / "减少"
QString directionWord(Direction d);

struct Document {
    QString customerCode;
    QString salespersonCode;
    QDate date;
    QString pointsText;         // as typed
    Direction direction = Direction::Increase;
    QString reason;
    QString remark;
};

// Points of a typed text: an empty or unparsable text is 0; negated for a decrease.
// Values beyond what points can sensibly hold come back empty (refused).
std::optional<double> pointsOf(const QString& text, Direction direction);
inline constexpr double MaxPoints = 1e9;

struct Result {
    QString refusal;    // shown to the user; nothing was written
    double points = 0;  // the booked points (signed)
    bool ok() const { return refusal.isEmpty(); }
};
// Checks the document and books it in one transaction: the jfmx row and the customer's jifen,
// all or nothing. Refusals: "请选择客户", "请选择经办人", a customer that no longer exists,
// points too large. Database failures throw DbError (nothing written).
Result post(const Document& doc);

// The first customer (khinfo row, in table order) whose card number zbianhao is the trimmed
// text; none for an empty text or "否" (the word for "no card").
std::optional<QVariantMap> customerByCard(const QString& card);
// The khinfo row of a code; none when it does not exist.
std::optional<QVariantMap> customerByCode(const QString& code);

// History: jfmx rows with the customer's and the salesperson's names joined (khmc, ywymc).
// An empty code lists every customer's rows.
CrmListing history(const QString& customerCode = {});
// Columns of the history grid: 客户姓名 (footer "合计："), 积分 (sum), 事由, 备注, 日期, 经办人.
GridColumns historyColumns();
// The history's caption for one customer: "客户：" + name + " 积分是" + points.
QString historyCaption(const QVariantMap& customer);
}
