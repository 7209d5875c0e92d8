/*
 * Times the assembling or splitting of ten bundles through BundleService beside the same work in
 * plain prepared statements. Both figures go through tenBundles, which picks a bundle, prepares
 * the bare statements once and then lets BenchTiming alternate the two sides. The bare side checks
 * the bundle and its components first and moves stock afterwards, within one transaction. Both
 * sides write to the shop's database, and the bare commits its runs, so the stock stays moved when
 * the figure is done.
 */
#include "BenchBundles.h"
#include "BenchLists.h"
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
// Forward-only must be set before the query runs; it spares Qt from caching rows, as these results
// are read once from first to last. A statement that cannot be prepared throws here, before any
// timing starts.
QSqlQuery prepared(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw AppError(q.lastError().text());
    return q;
}

// Values are bound by position from 0, so their order must be that of the question marks in the
// statement.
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
    // An empty code means there is nothing to measure: the figure goes back with its note and with
    // both times still at -1.
    if (bundle.isEmpty()) {
        f.note = QStringLiteral("not measured: the shop has no bundle of five components");
        return f;
    }
    // The first component's warehouse serves for the bundle and all its components, on both sides.
    // Calling first() needs a non-empty list, which the search for a bundle of five components
    // provides.
    const QString warehouse = BundleService::components(bundle).first().warehouse;
    const double n = 10;

    // The statements are prepared here, outside the timed lambda, so that a bare run pays for
    // binding and running them but not for parsing the SQL.
    QSqlDatabase db = dm().db();
    // The program's checks as it asks them, each as stored now: the product still a bundle, no
    // unit row of it, and its components read with each one's kind and whether it holds a unit
    // row (none may be a bundle, gone, or a phone with units).
    QSqlQuery isBundle = prepared(db, QStringLiteral("SELECT 1 FROM sp WHERE bianhao = ? AND sfkb = ?"));
    // Gives a row only when the product has a row in spch. The value is the product's name, or the
    // code bound second when the name is empty or missing, which is why the bundle's code is bound
    // three times.
    QSqlQuery heldUnits = prepared(db, QStringLiteral("SELECT COALESCE((SELECT NULLIF(mingcheng, '') FROM sp WHERE bianhao = ?), ?) "
                                                      "FROM spch WHERE spbianhao = ? LIMIT 1"));
    // The left join keeps a component whose product is gone, so that the third column can report
    // it as false; an inner join would drop it unnoticed.
    QSqlQuery parts = prepared(db, QStringLiteral("SELECT d.spbianhao, COALESCE(d.spshuliang, 0), s.bianhao IS NOT NULL, "
                                                  "s.sfkb, EXISTS (SELECT 1 FROM spch c WHERE c.spbianhao = d.spbianhao) "
                                                  "FROM dbsp d LEFT JOIN sp s ON s.bianhao = d.spbianhao WHERE d.sp = ? "
                                                  "ORDER BY d.bianhao"));
    // One statement serves both cases: it inserts the stock row when product and warehouse have
    // none, and otherwise adds the change to it. Rounding to four places keeps binary fractions
    // from piling up over many runs.
    QSqlQuery kc = prepared(db, QStringLiteral("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, round(?, 4), ?) "
                                               "ON CONFLICT (spbianhao, ckbianhao) DO UPDATE SET kcshuliang = "
                                               "round(COALESCE(kcshuliang, 0) + excluded.kcshuliang, 4) RETURNING kcshuliang"));
    QSqlQuery made = prepared(db, QStringLiteral("UPDATE dbsp SET chushi = round(COALESCE(chushi, 0) + ?, 4) WHERE sp = ?"));
    const QString yes = QStringLiteral("是");
    const auto refused = [](const QString& why) { return AppError(QStringLiteral("the bare refuses: ") + why); };
    const auto bare = [&] {
        if (!db.transaction())
            throw AppError(db.lastError().text());
        run(isBundle, {bundle, yes});
        if (!isBundle.next())
            throw refused(QStringLiteral("no bundle"));
        // Resetting the query closes its cursor, so that no read is still open at the commit and
        // the statement is ready for the next run.
        isBundle.finish();
        run(heldUnits, {bundle, bundle, bundle});
        if (heldUnits.next())
            throw refused(QStringLiteral("the bundle holds units"));
        heldUnits.finish();
        run(parts, {bundle});
        // The components are read to the end before any stock is moved, so a refusal comes before
        // the first write.
        QList<std::pair<QString, double>> rows;
        while (parts.next()) {
            if (!parts.value(2).toBool() || parts.value(3).toString() == yes || parts.value(4).toBool())
                throw refused(QStringLiteral("a component may not be one"));
            rows.append({parts.value(0).toString(), parts.value(1).toDouble()});
        }
        parts.finish();
        const auto moveStock = [&](const QString& product, double q) {
            run(kc, {product, q, warehouse});
            // RETURNING makes the upsert give a row, which is stepped to but not used. The
            // statement is then reset for the next product.
            kc.next();
            kc.finish();
        };
        // The bundle moves one way and its components the other. For a component used twice per
        // bundle, assembling adds 10 bundles and takes 20 units; splitting takes 10 bundles and
        // adds 20 units.
        moveStock(bundle, sign * n);
        for (const auto& [product, units] : rows)
            moveStock(product, -sign * n * units);
        run(made, {sign * n, bundle});
        if (!db.commit())
            throw AppError(db.lastError().text());
    };
    QStringList programRan, bareRan;
    // PostingRuns is the least number of runs, however few the caller asks for. Run 0 of each side
    // also records its statements, which compared() then sets side by side.
    const BenchTiming::Pair p = BenchTiming::alternated(
        std::max(runs, BenchTiming::PostingRuns),
        BenchLists::caughtOnFirst(db, programRan,
                                  [&](int) {
                                      sign > 0 ? BundleService::assemble(bundle, n, warehouse)
                                               : BundleService::split(bundle, n, warehouse);
                                  }),
        BenchLists::caughtOnFirst(db, bareRan, [&](int) { bare(); }));
    f.statements = BenchLists::compared(programRan, bareRan);
    f.ms = p.ms;
    f.bare = p.bare;
    return f;
}
}

Figure assembleTenBundles(int runs) { return tenBundles(runs, +1); }
Figure splitTenBundles(int runs) { return tenBundles(runs, -1); }
}
