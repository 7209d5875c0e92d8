#pragma once

class FormCatalog;

// Every stock form in the catalogue: the stock view with its unit-serial list and detail dialog,
// the serial trace and the serial edit, opening stock, stocktake with its detail list and the
// stock alarm; also installs the product list's "创建期初库存".
void registerStockForms(FormCatalog& catalog);
