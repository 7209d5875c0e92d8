#pragma once
#include "ReportModel.h"
#include "core/forms/ReportHost.h"

// The report module behind the forms' print interface: loads a template from the program's
// report folder, fills it and shows the print preview, the template editor or an export.
class ReportService : public ReportHost {
public:
    bool previewReport(const QString& templateFile, const QList<ReportDataset>& datasets,
                       const ReportVariables& variables, QWidget* parent = nullptr) override;
    bool designReport(const QString& templateFile, const QList<ReportDataset>& datasets,
                      const ReportVariables& variables, QWidget* parent = nullptr) override;
    bool exportReport(const QString& templateFile, const QList<ReportDataset>& datasets,
                      const ReportVariables& variables, ExportKind kind, QWidget* parent = nullptr) override;

    // Loads and fills a template of the report folder. False with a Chinese message when the
    // name leaves the folder, the file is missing or cannot be read.
    static bool render(const QString& templateFile, const QList<ReportDataset>& datasets,
                       const ReportVariables& variables, report::RenderedReport* out, QString* error);

    // The shop's name for "公司名称" when the caller gave none.
    static ReportVariables withDefaults(const ReportVariables& variables);
};

// Files the preview and the forms' export commands write.
enum class ReportFileKind { Pdf, Excel, Jpeg, Rtf };

// Asks for the target file (through Prompt) and writes the rendered report; failures are
// shown. False when cancelled or failed.
bool exportRenderedReport(const report::RenderedReport& report, ReportFileKind kind, const QString& baseName);

// Installs the report module as the forms' print interface (called once at start-up).
void installReportHost();
