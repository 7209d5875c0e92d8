#pragma once
#include "core/GridModel.h"
#include "core/ReportData.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class JobProgress;

// Export of a grid's rows: all rows of the list (search, filters and order applied), the
// shown columns in their shown order with their titles, and the footer.
namespace GridExport {

enum class Format { Excel, Text, Html };

struct Options {
    QList<int> columns;        // model columns in output order; empty = every visible column
    bool footer = true;        // add the footer row when any column has one
    QString footerCaption = QStringLiteral("合计：");
};

QString suffix(Format format);                     // "xlsx", "txt", "htm"
// The format a file name's suffix asks for (xlsx/xls, txt, htm/html); nothing for others.
std::optional<Format> formatOf(const QString& path);
QString dialogFilter();                            // the save dialog's filter

// What the writers need, taken from a grid model on the window's thread: the output columns,
// the footer, and the rows as a cursor (an SQL list's SELECT read on a connection of the
// writing thread; rows in memory copied), so that the file is written off the window's thread.
struct Sheet {
    GridColumns columns;              // the output columns in order
    bool footer = false;              // write a footer row
    QStringList footerTexts;          // per output column
    QVariantList footerValues;        // per output column: the number behind it, or invalid
    std::shared_ptr<const ReportRowSource> rows;
    QList<int> rowColumns;            // per output column: its place in a row of `rows`, -1 none
};
Sheet sheetOf(const GridModel& model, const Options& options = {});

// Writes a sheet on the calling thread (any). The file appears only whole: it is written under a
// temporary name beside it and renamed at the end; a failure or cancel leaves no file. False
// with *error set (cancel: "已取消").
bool writeSheet(Format format, const QString& path, const Sheet& sheet, QString* error = nullptr,
                JobProgress* progress = nullptr);

// Writers of a model (on the window's thread); false with *error set.
bool write(Format format, const QString& path, const GridModel& model, const Options& options = {},
           QString* error = nullptr);
bool writeXlsx(const QString& path, const GridModel& model, const Options& options = {}, QString* error = nullptr);
bool writeText(const QString& path, const GridModel& model, const Options& options = {}, QString* error = nullptr);
bool writeHtml(const QString& path, const GridModel& model, const Options& options = {}, QString* error = nullptr);


}
