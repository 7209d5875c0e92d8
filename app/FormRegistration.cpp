#include "FormRegistration.h"

#include "core/forms/CoreForms.h"
#include "core/forms/FormCatalog.h"
#include "masterdata/forms/MasterdataForms.h"
#include "purchasing/forms/OrderForms.h"
#include "sales/forms/SalesForms.h"
#include "sales/forms/SalesForms2.h"
#include "sales/forms/SalesForms3.h"

void registerAllForms()
{
    FormCatalog::install([](FormCatalog& catalog) {
        // In the order of the subsystems.
        registerCoreForms(catalog);
        registerMasterdataForms(catalog);
        registerSalesForms(catalog);
        registerSalesDialogs(catalog);
        registerSalesLists(catalog);
        registerOrderForms(catalog);
    });
}
