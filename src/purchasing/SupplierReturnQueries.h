#pragma once
#include "core/DateUtil.h"
#include "core/ReportData.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Reading stored returns to suppliers for their list, their view and their printed note.
// Every value is bound; dates as half-open day ranges.
namespace SupplierReturnQueries {

struct Select {
    QString sql;
    QVariantList binds;
};

// The list's choice: a period, optionally one supplier and one warehouse; allDates lists every
// return and ignores the rest ("全部").
struct ListFilter {
    DateUtil::Range period;
    QString supplierCode;    // empty: every supplier
    QString warehouseCode;   // empty: every warehouse
    bool allDates = false;
};

// The headers with the names of supplier (czkh), warehouse (czck) and salesperson (czywy),
// keyed by liushuihao, newest first.
Select listReturns(const ListFilter& filter);

// One stored return for the view.
struct StoredReturn {
    bool found = false;
    QVariantMap header;          // gsth fields and czkh, czck, czywy
    QString accountText;         // leixing followed by kahao; empty without an account row
    Select lines;                // gsthc rows with the product fields (spmingcheng ...)
};
StoredReturn loadReturn(const QString& number);

// The printed return note of a stored return: its header ("frxDBDatasetz", with the names
// joined in), its lines ("frxDBDatasetc") and the document variables.
ReportPayload returnNote(const QString& number);
}
