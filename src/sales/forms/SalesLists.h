#pragma once

class FormCatalog;

// The sales list and the sale view.
void registerSalesLists(FormCatalog& catalog);
