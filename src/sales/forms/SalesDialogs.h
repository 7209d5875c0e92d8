#pragma once

class FormCatalog;

// The sales line dialogs: the line entry, the line modify and the historic sale prices.
void registerSalesDialogs(FormCatalog& catalog);
