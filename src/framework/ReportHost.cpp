/*
 * Keeps the one report host the program prints through. Until one is installed, a plain ReportHost
 * stands in, whose calls show a message and return false.
 */
#include "ReportHost.h"

#include "core/Prompt.h"

namespace {
ReportHost g_missing;
ReportHost* g_host = nullptr;

bool moduleMissing()
{
    Prompt::show(QStringLiteral("报表模块不可用"));
    return false;
}
}

bool ReportHost::previewReport(const QString&, const QList<ReportDataset>&, const ReportVariables&, QWidget*)
{
    return moduleMissing();
}

bool ReportHost::designReport(const QString&, const QList<ReportDataset>&, const ReportVariables&, QWidget*)
{
    return moduleMissing();
}

bool ReportHost::exportReport(const QString&, const QList<ReportDataset>&, const ReportVariables&, ExportKind,
                              QWidget*)
{
    return moduleMissing();
}

ReportHost& ReportHost::current() { return g_host ? *g_host : g_missing; }

void ReportHost::install(ReportHost* host) { g_host = host; }
