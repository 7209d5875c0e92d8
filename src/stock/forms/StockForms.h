#pragma once

class FormCatalog;

// The stock view with its unit-serial list and detail dialog, the serial trace and the serial edit.
void registerStockForms(FormCatalog& catalog);
