#pragma once
#include <QString>

// Bundles and ordinary splits on a generated shop, made through their services after the
// documents: bundles of goods without serials (the first of five components) defined from the
// first warehouse, some assembled and split there, and ordinary products split into details and
// partly recombined. They write no document, so the checker sees only their stock rows.
namespace ShopBundles {
void make(int bundles, const QString& warehouse);
// The code of a bundle of `components` components, or empty when the shop has none.
QString bundleWith(int components);
}
