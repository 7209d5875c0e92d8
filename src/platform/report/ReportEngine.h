#pragma once
#include "ReportModel.h"
#include "core/ReportData.h"

#include <QDateTime>
#include <QList>

// Fills a template from named row sets and report variables and lays it out on pages:
// page and column headers repeated on every page, data bands per row with their headers,
// footers and groups, stretching bands, sums, page numbers, cross-tabs. Whatever the data
// or the template, the result is bounded (pages, rows) and the reasons for cutting it
// short are in the warnings.
namespace report {

struct RenderOptions {
    QDateTime now;                 // [Date], [Time]; invalid: the current time
    int maxPages = 2000;
    qint64 maxRows = 1000000;      // data rows over the whole report
};

RenderedReport renderReport(const ReportTemplate& tpl, const QList<ReportDataset>& datasets,
                            const ReportVariables& variables, const RenderOptions& options = {});

}  // namespace report
