#include "BenchBundles.h"
#include "BenchTiming.h"

#include "ShopBundles.h"

#include "core/AppError.h"
#include "core/TdmLookups.h"
#include "stock/BundleService.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace BenchBundles {
namespace {
QSqlQuery prepared(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw AppError(q.lastError().text());
    return q;
}

void run(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw AppError(q.lastError().text());
}

// sign +1 assembles, -1 splits.
Figure tenBundles(int runs, int sign)
{
    Figure f;
    const QString bundle = ShopBundles::bundleWith(5);
    if (bundle.isEmpty()) {
        f.note = QStringLiteral("not measured: the shop has no bundle of five components");
        return f;
    }
    const QString warehouse = BundleService::components(bundle).first().warehouse;
    const double n = 10;

    QSqlDatabase db = dm().db();
    QSqlQuery parts = prepared(db, QStringLiteral("SELECT spbianhao, spshuliang FROM dbsp WHERE sp = ? ORDER BY bianhao"));
    QSqlQuery kc = prepared(db, QStringLiteral("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, round(?, 4), ?) "
                                               "ON CONFLICT (spbianhao, ckbianhao) DO UPDATE SET kcshuliang = round(kcshuliang + excluded.kcshuliang, 4)"));
    QSqlQuery made = prepared(db, QStringLiteral("UPDATE dbsp SET chushi = round(COALESCE(chushi, 0) + ?, 4) WHERE sp = ?"));
    const auto bare = [&] {
        if (!db.transaction())
            throw AppError(db.lastError().text());
        run(parts, {bundle});
        QList<std::pair<QString, double>> rows;
        while (parts.next())
            rows.append({parts.value(0).toString(), parts.value(1).toDouble()});
        parts.finish();
        run(kc, {bundle, sign * n, warehouse});
        for (const auto& [product, units] : rows)
            run(kc, {product, -sign * n * units, warehouse});
        run(made, {sign * n, bundle});
        if (!db.commit())
            throw AppError(db.lastError().text());
    };
    const BenchTiming::Pair p = BenchTiming::alternated(
        std::max(runs, BenchTiming::PostingRuns),
        [&](int) { sign > 0 ? BundleService::assemble(bundle, n, warehouse) : BundleService::split(bundle, n, warehouse); },
        [&](int) { bare(); });
    f.ms = p.ms;
    f.bare = p.bare;
    return f;
}
}

Figure assembleTenBundles(int runs) { return tenBundles(runs, +1); }
Figure splitTenBundles(int runs) { return tenBundles(runs, -1); }
}
