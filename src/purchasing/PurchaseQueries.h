#pragma once
#include "core/DocumentQuery.h"

#include <QString>

// Reading stored purchases for the purchase list and the purchase view. Every value is bound;
// dates as half-open day ranges.
namespace PurchaseQueries {

using Select = DocumentQuery::Select;
using ListFilter = DocumentQuery::ListFilter;   // the party is the supplier

// The purchase headers with the names of supplier (czkh), warehouse (czck), salesperson (czywy)
// and the account's leixing / kahao (czzh1 / czzh2), keyed by liushuihao, newest first.
Select listPurchases(const ListFilter& filter);

// One stored purchase for the view and its printout: jh fields with czkh, czck, czywy, czzh1,
// czzh2; jhc rows with the product fields (spmingcheng ...), in entry order.
using Purchase = DocumentQuery::Document;
Purchase loadPurchase(const QString& number);
}
