#pragma once
#include "framework/ReportHost.h"

// Stands in for the report module: records what the forms hand over.
class RecordingReportHost : public ReportHost {
public:
    struct Call {
        QString kind;   // preview, design, export
        QString templateFile;
        QList<ReportDataset> datasets;
        ReportVariables variables;
        ExportKind exportKind = ExportKind::Excel;
        QStringList streamed;   // sets handed over as a cursor (read here, as the report would)

        const ReportDataset* dataset(const QString& name) const
        {
            for (const ReportDataset& d : datasets)
                if (d.name == name)
                    return &d;
            return nullptr;
        }
    };

    // Rows read from their cursors at the call, so that tests see them like rows in memory.
    static QList<ReportDataset> held(const QList<ReportDataset>& sets, QStringList* streamed)
    {
        QList<ReportDataset> out;
        for (const ReportDataset& d : sets) {
            if (d.isStream())
                *streamed << d.name;
            out << d.materialized();
        }
        return out;
    }
    void record(const QString& kind, const QString& t, const QList<ReportDataset>& d, const ReportVariables& v,
                ExportKind k = ExportKind::Excel)
    {
        Call c{kind, t, {}, v, k, {}};
        c.datasets = held(d, &c.streamed);
        calls.append(c);
    }

    RecordingReportHost() { ReportHost::install(this); }
    ~RecordingReportHost() override { ReportHost::install(nullptr); }

    bool previewReport(const QString& t, const QList<ReportDataset>& d, const ReportVariables& v, QWidget*) override
    {
        record(QStringLiteral("preview"), t, d, v);
        return succeed;
    }
    bool designReport(const QString& t, const QList<ReportDataset>& d, const ReportVariables& v, QWidget*) override
    {
        record(QStringLiteral("design"), t, d, v);
        return succeed;
    }
    bool exportReport(const QString& t, const QList<ReportDataset>& d, const ReportVariables& v, ExportKind k,
                      QWidget*) override
    {
        record(QStringLiteral("export"), t, d, v, k);
        return succeed;
    }

    QList<Call> calls;
    bool succeed = true;
};
