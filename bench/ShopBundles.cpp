/*
 * Fills a shop with test bundles and ordinary splits by calling the product, bundle and split
 * services. One ordered list of stocked goods feeds both parts: a running index hands out bundle
 * components first, then the goods left over are split into details. Each bundle must be saved as
 * a product before it can be defined, assembled and split, because those calls need its code.
 */
#include "ShopBundles.h"

#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/ProductService.h"
#include "stock/BundleService.h"
#include "stock/ProductSplit.h"

#include <QSqlQuery>
#include <QStringList>

namespace ShopBundles {
namespace {
// Goods without serials that have stock in the warehouse, in code order.
QStringList goodsInStock(const QString& warehouse, int count)
{
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(),
                             QStringLiteral("SELECT sp.bianhao FROM sp JOIN kc ON kc.spbianhao = sp.bianhao AND kc.ckbianhao = ? "
                                            "WHERE sp.sfjkc = '是' AND sp.sfkb = '否' AND COALESCE(sp.cfptsp, '') = '' "
                                            "AND kc.kcshuliang > 2 AND NOT EXISTS (SELECT 1 FROM spch WHERE spch.spbianhao = sp.bianhao) "
                                            "AND NOT EXISTS (SELECT 1 FROM cfptsp WHERE cfptsp.spbianhao = sp.bianhao) "
                                            "ORDER BY sp.bianhao LIMIT ?"),
                             {warehouse, count});
    while (q.next())
        out << q.value(0).toString();
    return out;
}
}

void make(int bundles, const QString& warehouse)
{
    const QString warehouseName = Sql::scalar(dm().db(), QStringLiteral("SELECT mingcheng FROM ck WHERE bianhao = ?"), {warehouse}).toString();
    // Six goods per bundle cover the components, at most five each, and leave at least one per
    // bundle for the ordinary splits below.
    const QStringList goods = goodsInStock(warehouse, 5 * bundles + bundles);
    if (goods.isEmpty())
        return;   // a shop without such goods gets no bundle
    int next = 0;
    for (int b = 0; b < bundles; ++b) {
        ProductService::Draft d;
        d.texts = {{QStringLiteral("mingcheng"), QStringLiteral("配件套装%1").arg(b + 1)}, {QStringLiteral("leixing"), QStringLiteral("配件")},
                   {QStringLiteral("sfkb"), QStringLiteral("是")}, {QStringLiteral("sfjkc"), QStringLiteral("是")},
                   {QStringLiteral("danwei"), QStringLiteral("套")}};
        d.opening = {{warehouse, warehouseName, QStringLiteral("2")}};
        const ProductService::Saved s = ProductService::save(ProductService::Dialog::Full, ProductService::Mode::Add, {}, d);
        // The bundle part is checked as well as the result, since its count is read for the
        // definition.
        if (!s.ok() || !s.bundle)
            throw AppError(QStringLiteral("bundle not saved: ") + s.refusal);
        // The first bundle gets five parts, the following ones 3, 4, 2 and so on. With three
        // bundles, 12 of the 18 goods requested are used.
        const int parts = b == 0 ? 5 : 2 + b % 3;
        QList<BundleService::NewComponent> components;
        // The index wraps when goods are short, so bundles then share components; it ends past the
        // list and no ordinary split follows.
        for (int c = 0; c < parts; ++c)
            components << BundleService::componentOf(goods[(next++) % goods.size()], 1 + c % 2);
        BundleService::define(s.code, components, s.bundle->count, warehouse);
        BundleService::assemble(s.code, 3, warehouse);
        BundleService::split(s.code, 1, warehouse);
    }
    // Ordinary splits: a first split into ten details, a second, one detail unit put back.
    for (int i = 0; i < bundles && next + i < goods.size(); ++i) {
        const QString product = goods[next + i];
        ProductSplit::Request r{warehouse, product, QStringLiteral("2"), QStringLiteral("10"), {}, ProductSplit::detailTexts(product, 10)};
        const QString detail = ProductSplit::post(r);
        // Later posts name the detail product made by the first, so its new-detail texts are
        // cleared.
        r.newDetail.reset();
        r.detail = detail;
        r.countText = QStringLiteral("1");
        ProductSplit::post(r);
        r.countText = QStringLiteral("-1");
        ProductSplit::post(r);
    }
}

QString bundleWith(int components)
{
    // Each component has its own row, so the group size is the component count; the lowest code
    // wins.
    return Sql::scalar(dm().db(), QStringLiteral("SELECT sp FROM dbsp GROUP BY sp HAVING COUNT(*) = ? ORDER BY sp LIMIT 1"), {components})
        .toString();
}
}
