#pragma once
#include "masterdata/ProductService.h"

#include <QString>
#include <functional>

class QWidget;

// What the product list and its dialogs ask of forms above master data: a product's opening
// stock, a new bundle's definition and a stored bundle's view. The form that takes a task on
// declares it where it is registered, with how it is readied for the product before it runs:
//   catalog.add<Tkbsp_frm>("kbsp_frm").declare(ProductListTask{.task = ProductTask::ViewBundle,
//       .start = [](QWidget* f, const ProductHandOver& p) { ... startView(p.productCode); }});
// Until a task is declared, the entries that need it are off and a new bundle hands nothing over.
enum class ProductTask { OpeningStock, DefineBundle, ViewBundle };

// The product a task is run for: a new bundle hands over its opening quantity and warehouse as
// well, the other tasks only the code.
using ProductHandOver = ProductService::BundleHandOver;

struct ProductListTask {
    ProductTask task = ProductTask::OpeningStock;
    std::function<void(QWidget* form, const ProductHandOver& product)> start{};
};

namespace ProductTasks {
// The form declared for the task; empty when none is.
QString formFor(ProductTask task);
inline bool available(ProductTask task) { return !formFor(task).isEmpty(); }
// Creates the task's form, readies it for the product and runs it modally; a bundle's task
// reads the open product list again on its row afterwards. Without a declared form nothing
// happens.
void run(ProductTask task, const ProductHandOver& product);
void run(ProductTask task, const QString& productCode);
}
