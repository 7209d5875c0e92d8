#pragma once
#include "core/GridModel.h"

#include <QList>
#include <QString>
#include <optional>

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

// Writers; false with *error set when the file could not be written.
bool write(Format format, const QString& path, const GridModel& model, const Options& options = {},
           QString* error = nullptr);
bool writeXlsx(const QString& path, const GridModel& model, const Options& options = {}, QString* error = nullptr);
bool writeText(const QString& path, const GridModel& model, const Options& options = {}, QString* error = nullptr);
bool writeHtml(const QString& path, const GridModel& model, const Options& options = {}, QString* error = nullptr);

// Asks for the file through Prompt (suggested name with the Excel suffix), writes it and
// reports a failure ("导出失败：..."). Returns true when the file was written; cancel = false.
bool exportInteractive(const GridModel& model, const Options& options = {}, const QString& suggestedName = {});

}
