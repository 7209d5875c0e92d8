/*
 * Books money movements over a shop whose documents are already posted. It reads back the codes
 * stored in the database, draws parties, amounts and dates from a random source of its own, and
 * hands each booking to PartyMoney or OtherMoney. Payments on account come first, then repayments
 * of the sales found owing at that moment, then expenses and incomes. One transaction spans them
 * all and is committed at the end.
 */
#include "ShopFinance.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "finance/OtherMoney.h"
#include "finance/PartyMoney.h"

#include <QSqlQuery>

namespace ShopFinance {
namespace {
QStringList codes(const QString& sql)
{
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(), sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}
}

void generate(const ShopSize& size)
{
    // Seeded from the shop's seed but with a sequence of its own, so a draw added here does not
    // shift what the generator draws.
    ShopRandom rnd(size.seed * 7 + 3);
    // pick() draws a position in these lists, so their order must be fixed: in another order the
    // same seed would name other parties.
    const QStringList customers = codes(QStringLiteral("SELECT bianhao FROM khinfo ORDER BY rowid"));
    const QStringList suppliers = codes(QStringLiteral("SELECT bianhao FROM gy ORDER BY rowid"));
    const QStringList salespeople = codes(QStringLiteral("SELECT bianhao FROM yewuyuan ORDER BY rowid"));
    const QStringList accounts = codes(QStringLiteral("SELECT bianhao FROM gscc WHERE bianhao LIKE 'ZH%' ORDER BY rowid"));
    // pick() needs a filled list: below(0) gives 0, and at(0) of an empty list is out of range.
    if (customers.isEmpty() || suppliers.isEmpty() || salespeople.isEmpty() || accounts.isEmpty())
        return;
    const int days = size.years * 365;
    const QDate firstDay = size.lastDay.addDays(1 - days);
    const auto pick = [&rnd](const QStringList& from) { return from.at(rnd.below(int(from.size()))); };
    const auto entry = [&](int minYuan, int maxYuan) {
        PartyMoney::Entry e;
        // Whole cents turned into ten-thousandths: 1234 cents become 123400 units, which is 12.34.
        e.amount = Money::fromUnits(qint64(rnd.between(minYuan * 100, maxYuan * 100)) * 100);
        e.salesperson = pick(salespeople);
        e.account = pick(accounts);
        e.remark = rnd.chance(30) ? QStringLiteral("月结") : QString();
        e.date = firstDay.addDays(rnd.below(days));
        return e;
    };
    const auto direction = [&rnd] {
        return rnd.chance(70) ? PartyMoney::Direction::PartyPays : PartyMoney::Direction::ShopPays;
    };

    Transaction t(dm().db());
    for (int i = 0, n = std::max(4, size.sales / 100); i < n; ++i)
        PartyMoney::pay(PartyMoney::Party::Customer, pick(customers), direction(), entry(10, 2000));
    for (int i = 0, n = std::max(4, size.purchases / 20); i < n; ++i)
        PartyMoney::pay(PartyMoney::Party::Supplier, pick(suppliers), direction(), entry(100, 20000));
    const QStringList owing = codes(QStringLiteral("SELECT liushuihao FROM yewuzhu WHERE djzhuangtai > 0 ORDER BY rowid"));
    // With no sale owing n is 0 and pick(owing) is not reached. The list is read once, so the same
    // sale can be drawn twice.
    for (int i = 0, n = std::min(int(owing.size()), std::max(2, size.sales / 200)); i < n; ++i) {
        const PartyMoney::Entry e = entry(10, 500);
        PartyMoney::repaySale(pick(owing), e, e.amount.toString());
    }
    for (const OtherMoney::Kind kind : {OtherMoney::Kind::Expense, OtherMoney::Kind::Income}) {
        const bool expense = kind == OtherMoney::Kind::Expense;
        const QStringList items = expense ? QStringList{QStringLiteral("房租"), QStringLiteral("水电"), QStringLiteral("工资")}
                                          : QStringList{QStringLiteral("佣金"), QStringLiteral("返利")};
        // A shop of 10000 sales gets 50 expenses and 25 incomes; a tiny one gets 4 of each.
        for (int i = 0, n = std::max(4, size.sales / (expense ? 200 : 400)); i < n; ++i) {
            const PartyMoney::Entry p = entry(50, 5000);
            OtherMoney::Entry e{0, pick(items), QStringLiteral("本店"), p.amount, p.remark, p.salesperson, p.account, p.date};
            const qint64 id = OtherMoney::book(kind, e);
            if (rnd.chance(10))
                OtherMoney::remove(kind, id);
        }
    }
    t.commit();
}
}
