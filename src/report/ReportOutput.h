#pragma once
#include "ReportModel.h"

#include <QString>
#include <QStringList>

class QPrinter;
class JobProgress;

// Rendered pages to paper and files. Each returns false with a Chinese message in error.
// Where a JobProgress is given, the pages done are told to it, and its cancel stops the work
// ("已取消") with nothing written.
namespace report {

// The printer queue (or a PDF printer in tests); pages from..to are 1-based, 0 = all.
bool printReport(const RenderedReport& report, QPrinter& printer, QString* error, int fromPage = 0, int toPage = 0,
                 JobProgress* progress = nullptr);

bool writePdf(const RenderedReport& report, const QString& path, QString* error, const QString& title = {},
              JobProgress* progress = nullptr);

// One picture per page: the chosen name for a single page, otherwise name_1.jpg, name_2.jpg ...
bool writeJpeg(const RenderedReport& report, const QString& path, QString* error, QStringList* written = nullptr,
               int dpi = 150);

// A workbook with the texts of each page laid out in cells, pages one below the other.
bool writeXlsx(const RenderedReport& report, const QString& path, QString* error, JobProgress* progress = nullptr);

// A plain RTF document: texts as paragraphs, rows of several texts as tables.
bool writeRtf(const RenderedReport& report, const QString& path, QString* error);

// Makes the text of a PDF written by Qt read as the ideographs it shows (see the .cpp).
void repairPdfTextMaps(QByteArray& pdf);

// The RTF text itself (ASCII, every other character escaped).
QByteArray rtfDocument(const RenderedReport& report);

}  // namespace report
