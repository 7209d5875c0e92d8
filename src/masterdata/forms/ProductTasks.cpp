/*
 * Finds the form declared for a product task, readies it for the product and runs it modally, so
 * callers name a task and never a form.
 */
#include "ProductTasks.h"

#include "sp_jiben_frm.h"

#include "core/FormDeclarations.h"
#include "core/FormRegistry.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"

#include <optional>

namespace ProductTasks {
namespace {
std::optional<FormDeclarations::Declared<ProductListTask>> declared(ProductTask task)
{
    // The first declaration for a task wins; later ones are ignored.
    for (const auto& d : FormDeclarations::program().of<ProductListTask>())
        if (d.value.task == task)
            return d;
    return std::nullopt;
}
}

QString formFor(ProductTask task)
{
    const auto d = declared(task);
    return d ? d->form : QString();
}

void run(ProductTask task, const ProductHandOver& product)
{
    const auto d = declared(task);
    if (!d)
        return;
    QWidget* form = FormCatalog::create(d->form);
    if (!form)
        return;
    // The start step is optional and has to come before the modal run, which shows the form.
    if (d->value.start)
        d->value.start(form, product);
    ModalRunner::run(form);
    // Opening stock leaves the product list alone; the other tasks refresh it if it is open.
    if (task != ProductTask::OpeningStock)
        if (auto* list = FormRegistry::findAs<Tsp_jiben_frm>(QStringLiteral("sp_jiben_frm")))
            list->productSaved(product.productCode);
}

void run(ProductTask task, const QString& productCode)
{
    ProductHandOver product;
    product.productCode = productCode;
    run(task, product);
}
}
