#pragma once

class FormCatalog;

// The purchase form and its dialogs.
void registerPurchasingForms(FormCatalog& catalog);
