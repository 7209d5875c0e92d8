#pragma once
#include "core/GridColumn.h"

#include <QVariantMap>

class FormCatalog;

// The bundle and split forms: the bundle definition with its component and retail-price
// dialogs, bundle split and assembly, the split of ordinary products with its detail-product
// dialog; and the product list's hooks that open the definition and the view.
void registerBundleForms(FormCatalog& catalog);

namespace BundleGrid {
// The component grid of the definition, the split and the assembly: the product's name, code,
// model, size, colour (titles from the caption section sp), units, description and the bundle.
GridColumns columns();
// One grid row for a component of `bundle`: `units` of `product`, its fields read now.
QVariantMap row(const QString& bundle, const QString& product, double units);
}
