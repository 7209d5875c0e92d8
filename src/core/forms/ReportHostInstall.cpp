/*
 * Connects the print interface to the report engine. installReportHost registers one
 * ReportModuleHost, whose methods pass their arguments on to ReportService and return its result,
 * so callers reach the engine through ReportHost::current().
 */
#include "ReportHostInstall.h"

#include "core/forms/ReportHost.h"
#include "platform/report/ReportService.h"

namespace {

// The print interface lives with the forms; the engine below it knows nothing of them.
class ReportModuleHost : public ReportHost {
public:
    bool previewReport(const QString& templateFile, const QList<ReportDataset>& datasets,
                       const ReportVariables& variables, QWidget* parent) override
    {
        return ReportService::preview(templateFile, datasets, variables, parent);
    }
    bool designReport(const QString& templateFile, const QList<ReportDataset>& datasets,
                      const ReportVariables& variables, QWidget* parent) override
    {
        return ReportService::design(templateFile, datasets, variables, parent);
    }
    bool exportReport(const QString& templateFile, const QList<ReportDataset>& datasets,
                      const ReportVariables& variables, ExportKind kind, QWidget*) override
    {
        // Translates the interface's kind into the engine's own enum; whatever is neither Excel
        // nor Rtf becomes Jpeg.
        const ReportFileKind file = kind == ExportKind::Excel ? ReportFileKind::Excel
                                    : kind == ExportKind::Rtf ? ReportFileKind::Rtf
                                                              : ReportFileKind::Jpeg;
        return ReportService::exportTo(templateFile, datasets, variables, file);
    }
};

}  // namespace

void installReportHost()
{
    // Static because ReportHost keeps only the pointer; calling this again installs the same
    // object.
    static ReportModuleHost host;
    ReportHost::install(&host);
}
