#pragma once
#include "core/DocumentQuery.h"

#include <QString>

// Reading stored sales for the sales list and the sale view, and the one edit the view allows
// (the remark). Every value is bound; dates as half-open day ranges.
namespace SalesQueries {

using Select = DocumentQuery::Select;
using ListFilter = DocumentQuery::ListFilter;   // the party is the customer
using Document = DocumentQuery::Document;

// The sale headers with the names of customer (czkh), warehouse (czck) and salesperson (czywy),
// keyed by liushuihao, newest first.
Select listSales(const ListFilter& filter);

// One stored sale for the view: header with the names, account text, lines with the product
// fields.
using Sale = Document;
Sale loadSale(const QString& number);

// Stores the remark of a sale; throws AppError when it is longer than the column takes or there
// is no such sale.
void updateSaleRemark(const QString& number, const QString& text);
}
