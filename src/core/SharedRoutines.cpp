/*
 * Keeps a product's average cost in the database and turns amounts and texts into the words and
 * codes that documents and searches use. The cost update reads and writes inside one Transaction;
 * the two text routines work from their argument alone.
 */
#include "SharedRoutines.h"

#include "AppError.h"
#include "HzSpell.h"
#include "Sql.h"
#include "TdmLookups.h"
#include "Transaction.h"

#include <cmath>
#include <cstdint>

namespace {
// A quantity in hundredths, as the rule counts it.
int64_t hundredths(double v)
{
    // llround has no defined result for NaN or infinity, so these count as 0.
    return std::isfinite(v) ? int64_t(std::llround(v * 100.0)) : 0;
}
}

void UpdateAvgPrice(const QString& product, double quantity, Money unitCost)
{
    QSqlDatabase db = dm().db();
    Transaction t(db);
    const int64_t stock = hundredths(
        Sql::scalar(db, QStringLiteral("SELECT sum(kcshuliang) FROM kc WHERE spbianhao = ?"), {product}).toDouble());
    const int64_t qty = hundredths(quantity);
    const Money cost = unitCost.rounded(2);

    Money avg;
    if (stock + qty == 0) {
        avg = Money();
    } else if (stock <= 0) {
        avg = cost;
    } else {
        const Money old = Money::fromVariant(
            Sql::scalar(db, QStringLiteral("SELECT avgPrice FROM sp WHERE bianhao = ?"), {product}));
        // Stock 10.00 at 2.0000 plus 5.00 at 3.50 gives (20000 * 1000 + 35000 * 500) / 1500 =
        // 25000 units, which is 2.5.
        const long double num = (long double)old.units() * stock + (long double)cost.units() * qty;
        const long double v = num / (long double)(stock + qty);
        avg = Money::fromUnits(int64_t(v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L)));
    }
    Sql::exec(db, QStringLiteral("UPDATE sp SET avgPrice = ? WHERE bianhao = ?"), {avg.toDb(), product});
    t.commit();
}

QString AmountToChineseCapital(Money amount)
{
    if (amount.isNegative())
        throw AppError(QStringLiteral("金额不能为负数"));
    // Checked after rounding, since 999999999999.996 would gain a thirteenth digit and units has
    // words for twelve before the point.
    if (amount.rounded(2) >= Money::fromUnits(Money::Scale * 1000000000000LL))
        throw AppError(QStringLiteral("金额过大，无法写成大写金额"));

    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // positions -2 .. 11
    static const QString units = QStringLiteral("分角元拾佰仟万拾佰千亿十佰仟");
    const QString text = amount.toString(2);
    QString out;
    int position = -2;
    // Walks from the last digit, so each pair goes in front of the ones before; the point takes no
    // unit.
    for (int i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.'))
            continue;
        out.prepend(units.at(position + 2));
        out.prepend(digits.at(c.unicode() - '0'));
        ++position;
    }
    return out;
}

QString PinyinInitials(const QString& text)
{
    return THzSpell::GetPyHeadOfHz(text);
}
