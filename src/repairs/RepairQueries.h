#pragma once
#include "RepairKinds.h"
#include "core/DateUtil.h"
#include "core/DocumentQuery.h"
#include "core/ReportData.h"

#include <optional>

// The lists of the repair windows and of the repair query, as bound SELECTs over one kind's table
// (key bianhao). Names come by sub-selects on the full master tables (customer, salesperson,
// warehouse; the product from sp by sjbh, the outside good from wxsp by xsbh), so a narrowed
// register never blanks them.
namespace RepairQueries {

// The registrations (送修) and the repaired repairs (修好) of a kind, oldest first.
DocumentQuery::Select pending(Repairs::RepairKind kind);
DocumentQuery::Select repaired(Repairs::RepairKind kind);
// One repair with its names (the print's and the view's header).
DocumentQuery::Select repair(Repairs::RepairKind kind, const QString& number);

// The parts lines of a repair (key lineid), with the product's fields and the warehouse's name.
DocumentQuery::Select parts(const QString& number);

// The query's choice: collected repairs in a period of collection dates (both end days) or all
// of them, or every repair of a serial whatever its state; narrowed by customer and salesperson.
struct Filter {
    std::optional<DateUtil::Range> period;   // nothing: every date
    std::optional<QString> serial;            // by serial (trimmed), every state
    QString customerCode, salespersonCode;    // empty: every one
};
DocumentQuery::Select collected(Repairs::RepairKind kind, const Filter& filter);

// The notes printed from the stored repair: the record's ("frxDBDatasetz" the repair with its
// names, "frxDBDatasetc" its parts) and the collection's ("frxDBDatasetxh", "frxDBDatasetxhc").
ReportPayload recordNote(Repairs::RepairKind kind, const QString& number);
ReportPayload collectNote(Repairs::RepairKind kind, const QString& number);
}
