#pragma once
// The shipped report templates in tests: read one, render it, read back what its PDF says.
#include "core/ReportData.h"
#include "framework/RecordingReportHost.h"
#include "report/ReportEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace reporttest {

// A template under resources/report/ (a paper style's folder may lead the path); an unreadable
// one is warned about and comes back empty.
report::ReportTemplate installed(const QString& relative);

// What a PDF of the rendered report says, without the blanks between glyphs; its page count
// into *pages when asked.
QString pdfOf(const report::RenderedReport& r, int* pages = nullptr);

// The data column "pack" of a data function: every paper style the shop can choose (its folder
// with the trailing '/') and the installed default ("").
void packs();

// The template of a paper style, rendered with what a form handed over and written to PDF:
// the engine's warnings (skipped objects, missing fields) and the PDF's text. A template that
// cannot be read or written gives its error as the only warning.
struct Printed {
    QStringList warnings;
    QString text;
};
Printed print(const QString& file, const QList<ReportDataset>& datasets, const ReportVariables& variables);
// The same with what a form handed to the recording report host.
inline Printed print(const QString& file, const RecordingReportHost::Call& call)
{
    return print(file, call.datasets, call.variables);
}

}
