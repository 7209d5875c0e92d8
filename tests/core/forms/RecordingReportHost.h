/*
 * Installs itself as the report host on construction and keeps each request in calls, in order, so
 * a test can read what a form wanted printed. It must live until the last print of the test, since
 * its destructor uninstalls it.
 */
#pragma once
#include "core/forms/ReportHost.h"

// Stands in for the report module: records what the forms hand over.
class RecordingReportHost : public ReportHost {
public:
    struct Call {
        QString kind;   // preview, design, export
        QString templateFile;
        QList<ReportDataset> datasets;
        ReportVariables variables;
        ExportKind exportKind = ExportKind::Excel;

        // Returns the first dataset of that name, or null. The pointer leads into this Call and
        // ends with it.
        const ReportDataset* dataset(const QString& name) const
        {
            for (const ReportDataset& d : datasets)
                if (d.name == name)
                    return &d;
            return nullptr;
        }
    };

    RecordingReportHost() { ReportHost::install(this); }
    ~RecordingReportHost() override { ReportHost::install(nullptr); }

    bool previewReport(const QString& t, const QList<ReportDataset>& d, const ReportVariables& v, QWidget*) override
    {
        // exportKind keeps its default here and says nothing about a preview.
        calls.append({QStringLiteral("preview"), t, d, v});
        return succeed;
    }
    bool designReport(const QString& t, const QList<ReportDataset>& d, const ReportVariables& v, QWidget*) override
    {
        calls.append({QStringLiteral("design"), t, d, v});
        return succeed;
    }
    bool exportReport(const QString& t, const QList<ReportDataset>& d, const ReportVariables& v, ExportKind k,
                      QWidget*) override
    {
        calls.append({QStringLiteral("export"), t, d, v, k});
        return succeed;
    }

    QList<Call> calls;
    // Set to false, a request is still recorded but reported to the form as failed.
    bool succeed = true;
};
