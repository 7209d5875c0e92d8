/*
 * Gathers the registration functions of the program's subsystems into one function and hands it to
 * the form catalogue. Control goes from registerAllForms to FormCatalog::install, and from there
 * through the lambda, which passes the same catalogue to one subsystem after another.
 */
#include "FormRegistration.h"

#include "shell/forms/ShellForms.h"
#include "framework/FormCatalog.h"
#include "masterdata/forms/MasterdataForms.h"
#include "purchasing/forms/OrderForms.h"
#include "purchasing/forms/SupplierReturnForms.h"
#include "sales/forms/PosForms.h"
#include "purchasing/forms/PurchasingLists.h"
#include "sales/forms/SalesForms.h"
#include "sales/forms/SalesDialogs.h"
#include "sales/forms/ReturnLists.h"
#include "sales/forms/SalesLists.h"
#include "stock/forms/StockForms.h"
#include "stock/forms/BundleForms.h"
#include "stock/forms/LoanForms.h"
#include "sales/forms/ReturnForms.h"
#include "purchasing/forms/PurchasingForms.h"
#include "repairs/forms/RepairForms.h"
#include "statistics/forms/StatisticsForms.h"
#include "finance/forms/FinanceForms.h"

void registerAllForms()
{
    // The lambda captures nothing and works on the catalogue it is given, so it needs no state of
    // registerAllForms and stays valid after that returns. A subsystem whose registration is not
    // called here adds no forms through this function.
    FormCatalog::install([](FormCatalog& catalog) {
        // In the order of the subsystems.
        registerShellForms(catalog);
        registerMasterdataForms(catalog);
        registerSalesForms(catalog);
        registerSalesDialogs(catalog);
        registerSalesLists(catalog);
        registerReturnLists(catalog);
        registerPosForms(catalog);
        registerStockForms(catalog);
        registerReturnForms(catalog);
        registerPurchasingForms(catalog);
        registerPurchasingLists(catalog);
        registerSupplierReturnForms(catalog);
        registerOrderForms(catalog);
        registerBundleForms(catalog);
        registerRepairForms(catalog);
        registerStatisticsForms(catalog);
        registerFinanceForms(catalog);
        registerLoanForms(catalog);
    });
}
