#pragma once
#include "ReportModel.h"
#include "core/ReportData.h"

class JobProgress;
class QWidget;

// Files the preview and the forms' export commands write.
enum class ReportFileKind { Pdf, Excel, Jpeg, Rtf };

// The report module behind the forms' print interface (ReportHost, installed by
// installReportHost()): loads a template from the program's report folder, fills it and shows
// the print preview, the template editor or an export. Failures are shown through Prompt.
class ReportService {
public:
    static bool preview(const QString& templateFile, const QList<ReportDataset>& datasets,
                        const ReportVariables& variables, QWidget* parent = nullptr);
    static bool design(const QString& templateFile, const QList<ReportDataset>& datasets,
                       const ReportVariables& variables, QWidget* parent = nullptr);
    static bool exportTo(const QString& templateFile, const QList<ReportDataset>& datasets,
                         const ReportVariables& variables, ReportFileKind kind);

    // Full path of a template inside the report folder; empty when the name would leave it.
    static QString templatePath(const QString& templateFile);
    // The template's full path, or an empty string with the reason when it cannot be used.
    static QString checkedTemplatePath(const QString& templateFile, QString* error);

    // Loads and fills a template of the report folder. False with a Chinese message when the
    // name leaves the folder, the file is missing or cannot be read.
    static bool render(const QString& templateFile, const QList<ReportDataset>& datasets,
                       const ReportVariables& variables, report::RenderedReport* out, QString* error);

    // A long printout: rows read through their sources and pages packed as they are laid out,
    // on the calling thread (a worker), with progress and cancel. Variables as given (call
    // withDefaults before, on the window's thread).
    static bool renderPages(const QString& templateFile, const QList<ReportDataset>& datasets,
                            const ReportVariables& variables, JobProgress& progress, report::RenderedReport* out,
                            QString* error);
    // Bounds of a long printout; the preview says when one cut it short, and printing asks first.
    static constexpr int LongMaxPages = 10000;
    static constexpr qint64 LongMaxRows = 2000000;

    // The shop's name for "公司名称" when the caller gave none.
    static ReportVariables withDefaults(const ReportVariables& variables);
};

// Asks for the target file (through Prompt) and writes the rendered report behind a progress
// dialog; failures are shown. False when cancelled or failed.
bool exportRenderedReport(const report::RenderedReport& report, ReportFileKind kind, const QString& baseName,
                          QWidget* parent = nullptr);

// Before a report cut short by a bound is printed or exported: says so and asks whether to go
// on with the pages there are. True when it was not cut short.
bool confirmCutShort(const report::RenderedReport& report);
