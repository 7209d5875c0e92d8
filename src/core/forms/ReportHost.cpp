/*
 * Keeps the one print interface the program uses. Until install() supplies a host, current()
 * returns a fallback that tells the user the report module is unavailable and reports failure.
 */
#include "ReportHost.h"

#include "core/Prompt.h"
#include "platform/AppPaths.h"

namespace {
class MissingReportHost : public ReportHost {
public:
    bool previewReport(const QString&, const QList<ReportDataset>&, const ReportVariables&, QWidget*) override
    {
        Prompt::show(QStringLiteral("报表模块不可用"));
        return false;
    }
    bool designReport(const QString&, const QList<ReportDataset>&, const ReportVariables&, QWidget*) override
    {
        Prompt::show(QStringLiteral("报表模块不可用"));
        return false;
    }
};

MissingReportHost g_missing;
ReportHost* g_host = nullptr;
}

// Serves hosts that do not override the export, the fallback among them.
bool ReportHost::exportReport(const QString&, const QList<ReportDataset>&, const ReportVariables&, ExportKind,
                              QWidget*)
{
    Prompt::show(QStringLiteral("报表模块不可用"));
    return false;
}

ReportHost& ReportHost::current() { return g_host ? *g_host : static_cast<ReportHost&>(g_missing); }

// Stores the bare pointer: the host must outlive its use, and null brings the fallback back.
void ReportHost::install(ReportHost* host) { g_host = host; }

QString ReportHost::templatePath(const QString& templateFile)
{
    return AppPaths::inside(AppPaths::file(QStringLiteral("report")), templateFile);
}
