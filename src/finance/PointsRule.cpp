/*
 * Reads and saves the setting that decides how customers earn points, and computes the points of a
 * sale from it. The mode is stored as a short word, converted by modeOf() and modeWord(), beside
 * the amount that earns one point. Calculations get a cleaned rule from read(), while the settings
 * dialog is filled from the raw stored text and writes back through save().
 */
#include "PointsRule.h"

#include "core/TdmLookups.h"

namespace PointsRule {
namespace {
const QString kSection = QStringLiteral("xtbl");
const QString kModeKey = QStringLiteral("khjf");
const QString kPerPointKey = QStringLiteral("dh");

// Digits only (blanks around allowed) and at least 1; 0 otherwise.
int wholeNumberAtLeastOne(const QString& text)
{
    // Returns 0 as the sign of unusable text, which cannot clash with a valid result. The digit
    // check rejects forms that toInt() would accept, such as "+5".
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    bool ok = false;
    // Digits alone may still not fit an int: "99999999999" leaves ok false and gives 0.
    const int v = t.toInt(&ok);
    return ok && v >= 1 ? v : 0;
}
}

QString modeWord(Mode mode)
{
    switch (mode) {
    case Mode::ByProduct: return QStringLiteral("sp");
    case Mode::ByTotal: return QStringLiteral("ze");
    case Mode::Off: return QStringLiteral("bj");
    case Mode::Other: break;
    }
    return {};
}

// The match is exact, so a different case or a stray blank gives Mode::Other, under which
// salePoints() books nothing.
Mode modeOf(const QString& word)
{
    if (word == QLatin1String("sp"))
        return Mode::ByProduct;
    if (word == QLatin1String("ze"))
        return Mode::ByTotal;
    if (word == QLatin1String("bj"))
        return Mode::Off;
    return Mode::Other;
}

int perPointOf(const QString& dhText)
{
    const int v = wholeNumberAtLeastOne(dhText);
    return v > 0 ? v : DefaultPerPoint;
}

// Missing keys mean points by product and the default amount per point. An unusable amount also
// becomes the default, so perPoint is at least 1 for code that divides by it.
Rule read()
{
    const IniFile& ini = dm().settings();
    Rule r;
    r.mode = modeOf(ini.readString(kSection, kModeKey, QStringLiteral("sp")));
    r.perPoint = perPointOf(ini.readString(kSection, kPerPointKey, QString::number(DefaultPerPoint)));
    return r;
}

int pointsForPaid(Money paid, int perPoint)
{
    if (perPoint < 1)
        perPoint = DefaultPerPoint;
    // Integer division of ten-thousandths truncates toward zero, as the rule wants.
    return int(paid.units() / (int64_t(perPoint) * Money::Scale));
}

SalePoints salePoints(const Rule& rule, const QList<double>& linePoints, Money paid)
{
    SalePoints s;
    switch (rule.mode) {
    case Mode::ByProduct: {
        // Summed exactly (as ten-thousandths), then kept to the ledger's two decimals.
        Money sum;
        // Only the total is rounded. Two lines of 0.004 make 0.008 and so 0.01, while rounding
        // each line would give 0.
        for (const double p : linePoints)
            sum += Money::fromDouble(p);
        s.points = sum.rounded(2).toDouble();
        break;
    }
    case Mode::ByTotal:
        s.points = pointsForPaid(paid, rule.perPoint);
        break;
    case Mode::Off:
        // Off sets the header's points to 0 without asking for a booking; Mode::Other below
        // returns the defaults unchanged.
        s.headerPoints = 0.0;
        return s;
    case Mode::Other:
        return s;
    }
    // Reached only by the two earning modes, even when the points come to 0.
    s.book = true;
    s.headerPoints = s.points;
    return s;
}

// The index must match the numbering in save(): 0 by product, 1 by total, 2 off. The amount text
// is passed on only for "ze".
DialogState dialogState(const QString& khjf, const QString& dhText)
{
    DialogState s;
    if (khjf == QLatin1String("sp")) {
        s.index = 0;
    } else if (khjf == QLatin1String("ze")) {
        s.index = 1;
        s.panelVisible = true;
        s.perPointText = dhText;
    } else if (khjf == QLatin1String("bj")) {
        s.index = 2;
    } else {
        // An unknown word: the first item with the panel shown and empty.
        s.index = 0;
        s.panelVisible = true;
    }
    return s;
}

// Returns the text as stored, without the check done by perPointOf(), so the dialog can show a
// value that read() would replace by the default.
QString storedPerPointText()
{
    return dm().settings().readString(kSection, kPerPointKey, QString::number(DefaultPerPoint));
}

DialogState storedDialogState()
{
    return dialogState(dm().settings().readString(kSection, kModeKey, QStringLiteral("sp")), storedPerPointText());
}

// Returns an empty string on success and otherwise the message to show. The amount per point is
// checked and written only for index 1; the other choices leave the stored one as it is.
QString save(int index, const QString& dhText)
{
    if (index < 0 || index > 2)
        return QStringLiteral("请选择积分方式");
    IniFile& ini = dm().settings();
    const QString failed = QStringLiteral("设置保存失败");
    if (index == 1) {
        const int perPoint = wholeNumberAtLeastOne(dhText);
        if (perPoint == 0)
            return QStringLiteral("兑换1个积分的消费金额必须是不小于1的整数");
        // dh first: a failed write leaves the old mode, never "ze" with an unchecked dh.
        if (!ini.writeString(kSection, kPerPointKey, QString::number(perPoint)))
            return failed;
    }
    const Mode mode = index == 0 ? Mode::ByProduct : index == 1 ? Mode::ByTotal : Mode::Off;
    if (!ini.writeString(kSection, kModeKey, modeWord(mode)))
        return failed;
    return {};
}
}
