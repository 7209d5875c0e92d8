/*
 * Looks through the program's form declarations for the first one made for the given picker and
 * hands its form key to the catalogue to open.
 */
#include "PickerForms.h"

#include "FormCatalog.h"
#include "core/FormDeclarations.h"

namespace PickerForms {
QString formOf(PartyPicker picker)
{
    for (const auto& d : FormDeclarations::program().of<PickerForm>())
        if (d.value.picker == picker)
            return d.form;
    return {};
}

void open(PartyPicker picker)
{
    const QString form = formOf(picker);
    if (!form.isEmpty() && FormCatalog::isInstalled() && FormCatalog::has(form))
        FormCatalog::open(form);
}
}
