#pragma once
#include "ReportModel.h"
#include "core/ReportData.h"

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

    // The shop's name for "公司名称" when the caller gave none.
    static ReportVariables withDefaults(const ReportVariables& variables);
};

// Asks for the target file (through Prompt) and writes the rendered report; failures are
// shown. False when cancelled or failed.
bool exportRenderedReport(const report::RenderedReport& report, ReportFileKind kind, const QString& baseName);
