#pragma once

class FormCatalog;

// Opening stock, stocktake with its detail list, and the stock alarm; also installs the
// product list's "创建期初库存".
void registerStockOps(FormCatalog& catalog);
