#pragma once
#include "ReportModel.h"
#include "core/ReportData.h"

#include <QDateTime>
#include <QList>

#include <functional>

// Fills a template from named row sets and report variables and lays it out on pages:
// page and column headers repeated on every page, data bands per row with their headers,
// footers and groups, stretching bands, sums, page numbers, cross-tabs. Whatever the data
// or the template, the result is bounded (pages, rows) and the reasons for cutting it
// short are in the warnings.
namespace report {

struct RenderOptions {
    QDateTime now;                 // [Date], [Time]; invalid: the current time
    int maxPages = 2000;
    qint64 maxRows = 200000;       // data rows over the whole report
    int maxItemsPerPage = 20000;
    // When set, each finished page goes here as soon as it is laid out and is not kept in the
    // result (a long printout is written page by page). With a page total in the template the
    // rows are read twice: once to count the pages, once to lay them out.
    std::function<void(RenderedPage&& page)> pageSink;
    // Called before each page with the pages and rows so far (counting: the first of the two
    // runs above); false stops the layout (the result says cancelled).
    std::function<bool(int pages, qint64 rows, bool counting)> progress;
};

RenderedReport renderReport(const ReportTemplate& tpl, const QList<ReportDataset>& datasets,
                            const ReportVariables& variables, const RenderOptions& options = {});

}  // namespace report
