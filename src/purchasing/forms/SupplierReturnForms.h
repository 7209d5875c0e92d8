#pragma once

class FormCatalog;

// The return to suppliers: entry form, its line dialogs, the list and the view.
void registerSupplierReturnForms(FormCatalog& catalog);
