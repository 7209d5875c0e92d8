#pragma once
#include "core/Money.h"

#include <QList>
#include <QString>
#include <optional>

// The points rule: settings xtbl/khjf (mode) and xtbl/dh (currency units paid per point).
// Every document that books points reads the rule through read(); only the rule dialog writes it.
namespace PointsRule {
enum class Mode {
    ByProduct,   // "sp": the sum of the lines' points
    ByTotal,     // "ze": the amount paid divided by dh
    Off,         // "bj": no points (the header's points are 0)
    Other        // any other stored text: nothing at all is booked
};

inline constexpr int DefaultPerPoint = 100;

struct Rule {
    Mode mode = Mode::ByProduct;
    int perPoint = DefaultPerPoint;   // dh, always >= 1
};

// The stored mode word of a mode ("sp", "ze", "bj"); empty for Other.
QString modeWord(Mode mode);
Mode modeOf(const QString& word);

// dh as the documents take it: a whole number of at least 1, otherwise 100 (older settings,
// hand edits), so no posting can divide by zero.
int perPointOf(const QString& dhText);

// The rule as stored in data/sys.ini (defaults "sp" and 100).
Rule read();

// Points for an amount paid under "ze": paid / perPoint, truncated toward zero.
int pointsForPaid(Money paid, int perPoint);

// The points of a sale under a rule. "sp": the sum of the lines' points (product points x
// quantity, xjjf); "ze": the amount paid divided by perPoint, truncated toward zero; both are
// booked, also when 0. "bj": the header's points are 0 and nothing is booked. Any other mode:
// nothing at all (the header's points stay empty).
struct SalePoints {
    bool book = false;                   // a jfmx row and khinfo.jifen change are due
    std::optional<double> headerPoints;  // yewuzhu.jifen; empty = left NULL
    double points = 0;                   // what is booked (two decimals)
};
SalePoints salePoints(const Rule& rule, const QList<double>& linePoints, Money paid);

// What the rule dialog shows for the stored settings: the chosen item (0 "按商品", 1 "按付款总额",
// 2 "取消积分"), whether the dh panel shows, and the dh text in its edit.
struct DialogState {
    int index = 0;
    bool panelVisible = false;
    QString perPointText;
};
DialogState dialogState(const QString& khjf, const QString& dhText);
// The dialog state of the stored settings.
DialogState storedDialogState();
// The dh text the edit shows when "按付款总额" is chosen (stored value, default "100").
QString storedPerPointText();

// "确定" of the rule dialog: index 0 writes "sp", 1 "ze" with dh, 2 "bj". With index 1 the dh text
// must be a whole number of at least 1. Returns the refusal text (nothing written) or empty.
// A settings file that cannot be written is reported as a refusal too.
QString save(int index, const QString& dhText);
}
