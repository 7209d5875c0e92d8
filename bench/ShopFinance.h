#pragma once
#include "ShopGenerator.h"

// Money outside the documents on a generated shop, through the finance services: payments on
// account both ways with customers and suppliers, repayments of sales with arrears, other income
// and expense (some deleted again). Runs after the documents, in one transaction.
namespace ShopFinance {
void generate(const ShopSize& size);
}
