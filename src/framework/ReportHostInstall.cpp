/*
 * Connects the forms' print interface to the report engine, and the engine's dialogs back to the
 * program's own runners. A form's call reaches ReportModuleHost, which forwards it to
 * ReportService and returns its result unchanged. In the other direction ModalDialogRunner passes
 * dialogs to ModalRunner and long jobs to ProgressRun. installReportHost() must run before a form
 * prints, or the default host answers instead.
 */
#include "ReportHostInstall.h"

#include "framework/ModalRunner.h"
#include "framework/ProgressRun.h"
#include "framework/ReportHost.h"
#include "report/DialogRunner.h"
#include "report/ReportService.h"

#include <QDialog>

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
    // The parent is dropped because exportTo() takes none.
    bool exportReport(const QString& templateFile, const QList<ReportDataset>& datasets,
                      const ReportVariables& variables, ExportKind kind, QWidget*) override
    {
        // Whatever is neither Excel nor Rtf becomes Jpeg, so a new ExportKind needs its own case
        // here.
        const ReportFileKind file = kind == ExportKind::Excel ? ReportFileKind::Excel
                                    : kind == ExportKind::Rtf ? ReportFileKind::Rtf
                                                              : ReportFileKind::Jpeg;
        return ReportService::exportTo(templateFile, datasets, variables, file);
    }
};

// The preview and the designer open like every other form: registered while open, scriptable
// in tests.
class ModalDialogRunner : public report::DialogRunner {
public:
    int run(QDialog* dialog) override { return ModalRunner::run(dialog); }
    bool runJob(const QString& title, const std::function<void(JobProgress&)>& job, QWidget* parent) override
    {
        return ProgressRun::run(title, job, parent);
    }
};

}  // namespace

void installReportHost()
{
    // Static because ReportHost::install() does not take ownership: the object must outlive every
    // later print call. A second call installs the same two objects again.
    static ReportModuleHost host;
    static ModalDialogRunner runner;
    ReportHost::install(&host);
    report::DialogRunner::install(&runner);
}
