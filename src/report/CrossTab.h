#pragma once
#include "ReportModel.h"
#include "core/ReportData.h"

#include <QList>
#include <QStringList>

// A cross-tab laid out as a table: row headers from the row fields, one column per value of
// the column fields (or per cell field without column fields), cells summed, a total column,
// subtotals of the first row field and a total row. Tables wider than the page continue in
// blocks below, each with its own column headers.
namespace report {

struct CrossBlock {
    double top = 0;
    double headerTop = 0;
    double headerBottom = 0;
    double bottom = 0;
};

struct CrossTable {
    QList<RenderedItem> items;   // relative to the table's top-left corner
    double height = 0;
    QList<double> cuts;          // row boundaries where a page may break
    QList<CrossBlock> blocks;
};

CrossTable buildCrossTable(const CrossSpec& spec, const ReportDataset* data, double maxWidth, QStringList* warnings);

}  // namespace report
