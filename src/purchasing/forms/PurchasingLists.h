#pragma once

class FormCatalog;

// The purchase list and the purchase view.
void registerPurchasingLists(FormCatalog& catalog);
