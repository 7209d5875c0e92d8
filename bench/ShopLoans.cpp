/*
 * Lends stock to customers and settles part of the loans again, working from what the database
 * holds at that moment. The code lists are read once, but the phones in stock are read anew for
 * each lend, so a later lend sees what earlier postings left. Each lend is built as a draft and
 * posted; the number it gets then leads to the draft of the give-back or conversion that may
 * follow. Random draws come from the caller's source, so their order is part of what a seed
 * produces.
 */
#include "ShopLoans.h"

#include "ShopGenerator.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "stock/LoanDraft.h"
#include "stock/LoanPosting.h"
#include "stock/LoanQueries.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

namespace ShopLoans {
namespace {
QStringList codes(const QString& sql, const QVariantList& binds = {})
{
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(), sql, binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}
}

void generate(ShopRandom& rnd, int lends, const QDate& lastDay)
{
    const QStringList warehouses = codes(QStringLiteral("SELECT bianhao FROM ck ORDER BY bianhao"));
    const QStringList customers = codes(QStringLiteral("SELECT bianhao FROM khinfo ORDER BY rowid LIMIT 500"));
    const QStringList salespeople = codes(QStringLiteral("SELECT bianhao FROM yewuyuan ORDER BY bianhao"));
    const QStringList accounts = codes(QStringLiteral("SELECT bianhao FROM gscc ORDER BY bianhao"));
    // Only stocked goods without any serial row qualify, so a line of these can be posted with a
    // quantity and no units.
    const QStringList goods = codes(QStringLiteral(
        "SELECT bianhao FROM sp WHERE sfjkc = '是' AND NOT EXISTS (SELECT 1 FROM spch WHERE spch.spbianhao = sp.bianhao) "
        "ORDER BY bianhao LIMIT 200"));
    // Goods may be missing, as a lend can consist of phones alone; without any of these four lists
    // no draft could be filled.
    if (warehouses.isEmpty() || customers.isEmpty() || salespeople.isEmpty() || accounts.isEmpty())
        return;
    Transaction t(dm().db());
    // With 300 lends the first falls 180 days before lastDay and the last one day before it, since
    // 180 * 299 / 300 truncates to 179.
    for (int i = 0; i < lends; ++i) {
        // Spread over the last half year, in order.
        const QDate day = lastDay.addDays(-180 + 180 * i / std::max(1, lends));
        LoanDraft lend(LoanDraft::Kind::Lend);
        lend.header.date = day;
        lend.header.customerCode = customers[rnd.below(int(customers.size()))];
        lend.header.salespersonCode = salespeople[rnd.below(int(salespeople.size()))];
        lend.setWarehouse(warehouses[rnd.below(int(warehouses.size()))]);
        // A phone model with units in stock there: its units lent one to three.
        const QStringList phones = codes(QStringLiteral(
            "SELECT DISTINCT spbianhao FROM spch WHERE sl = 1 AND ckbianhao = ? LIMIT 50"), {lend.warehouse()});
        if (!phones.isEmpty()) {
            const QString phone = phones[rnd.below(int(phones.size()))];
            QList<StockLedger::SerialUnit> units = lend.candidates(phone);
            // mid() cuts to what is there, so a phone with a single unit in stock gives one even
            // when three are drawn.
            units = units.mid(0, rnd.between(1, 3));
            lend.addLine(phone, double(units.size()), units);
        }
        if (!goods.isEmpty() && rnd.chance(50))
            lend.addLine(goods[rnd.below(int(goods.size()))], rnd.between(1, 4), {});
        if (lend.lines.isEmpty())
            continue;
        const QString number = LoanPosting::postLend(lend);

        // What follows: a whole give-back, a part of the first line back, or a conversion.
        const int fate = rnd.below(4);
        // Each of the four fates is equally likely, so about a quarter of the lends stay out.
        if (fate == 3)
            continue;   // still out
        LoanDraft next(fate == 2 ? LoanDraft::Kind::Conversion : LoanDraft::Kind::GiveBack);
        // The follow-up never predates its lend, and the cap keeps a late one from passing
        // lastDay.
        next.header.date = std::min(day.addDays(rnd.between(0, 20)), lastDay);
        next.header.salespersonCode = lend.header.salespersonCode;
        next.header.accountCode = accounts[rnd.below(int(accounts.size()))];
        next.handOver(LoanQueries::handedOver({0, number}));
        if (next.lines.isEmpty())
            continue;
        // Cuts the first line to one piece, then drops the other lines. A goods line has no units,
        // so only its quantity counts; a lend of a single piece comes back whole here too.
        if (fate == 1) {
            LoanLine& first = next.lines.first();
            const QList<StockLedger::SerialUnit> one = first.units.mid(0, 1);
            next.modifyLine(0, 1, one);
            next.lines = next.lines.mid(0, 1);
        }
        if (fate == 2)
            LoanPosting::postConversion(next);
        else
            LoanPosting::postGiveBack(next);
    }
    t.commit();
}
}
