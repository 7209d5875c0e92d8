#include "BenchBundles.h"
#include "BenchTiming.h"

#include "ShopBundles.h"

#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "stock/BundleService.h"

#include <QSqlError>
#include <QSqlQuery>

namespace BenchBundles {
Figure assembleTenBundles(int runs)
{
    Figure f;
    const QString bundle = ShopBundles::bundleWith(5);
    if (bundle.isEmpty()) {
        f.note = QStringLiteral("not measured: the shop has no bundle of five components");
        return f;
    }
    const QList<BundleService::Component> parts = BundleService::components(bundle);
    const QString warehouse = parts.first().warehouse;
    f.ms = BenchTiming::timed(runs, [&] { BundleService::assemble(bundle, 10, warehouse); });

    QSqlDatabase db = dm().db();
    QSqlQuery kc(db), made(db);
    if (!kc.prepare(QStringLiteral("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, round(?, 4), ?) "
                                   "ON CONFLICT (spbianhao, ckbianhao) DO UPDATE SET kcshuliang = round(kcshuliang + excluded.kcshuliang, 4)"))
        || !made.prepare(QStringLiteral("UPDATE dbsp SET chushi = COALESCE(chushi, 0) + ? WHERE bianhao = ?")))
        throw AppError(db.lastError().text());
    const auto run = [](QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec())
            throw AppError(q.lastError().text());
    };
    f.bare = BenchTiming::timed(runs, [&] {
        if (!db.transaction())
            throw AppError(db.lastError().text());
        run(kc, {bundle, 10.0, warehouse});
        for (const BundleService::Component& c : parts) {
            run(kc, {c.product, -10.0 * c.units, warehouse});
            run(made, {10.0, c.id});
        }
        if (!db.commit())
            throw AppError(db.lastError().text());
    });
    return f;
}
}
