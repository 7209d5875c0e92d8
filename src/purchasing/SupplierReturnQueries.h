#pragma once
#include "core/DocumentQuery.h"
#include "core/ReportData.h"

#include <QString>

// Reading stored returns to suppliers for their list, their view and their printed note.
// Every value is bound; dates as half-open day ranges.
namespace SupplierReturnQueries {

using Select = DocumentQuery::Select;
using ListFilter = DocumentQuery::ListFilter;   // the party is the supplier

// The headers with the names of supplier (czkh), warehouse (czck) and salesperson (czywy),
// keyed by liushuihao, newest first.
Select listReturns(const ListFilter& filter);

// One stored return for the view: gsth fields and czkh, czck, czywy; gsthc rows with the
// product fields (spmingcheng ...).
using StoredReturn = DocumentQuery::Document;
StoredReturn loadReturn(const QString& number);

// The printed return note of a stored return: its header ("frxDBDatasetz", with the names
// joined in), its lines ("frxDBDatasetc") and the document variables.
ReportPayload returnNote(const QString& number);
}
