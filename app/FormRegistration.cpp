#include "FormRegistration.h"

#include "core/forms/CoreForms.h"
#include "core/forms/FormCatalog.h"
#include "masterdata/forms/MasterdataForms.h"
#include "sales/forms/PosForms.h"
#include "sales/forms/SalesForms.h"
#include "sales/forms/SalesForms2.h"
#include "sales/forms/ReturnLists.h"
#include "sales/forms/SalesForms3.h"
#include "stock/forms/StockForms2.h"
#include "stock/forms/StockForms.h"
#include "sales/forms/ReturnForms.h"

void registerAllForms()
{
    FormCatalog::install([](FormCatalog& catalog) {
        // In the order of the subsystems.
        registerCoreForms(catalog);
        registerMasterdataForms(catalog);
        registerSalesForms(catalog);
        registerSalesDialogs(catalog);
        registerSalesLists(catalog);
        registerReturnLists(catalog);
        registerPosForms(catalog);
        registerStockOps(catalog);
        registerStockForms(catalog);
        registerReturnForms(catalog);
    });
}
