#pragma once
#include "core/ReportData.h"

#include <QList>
#include <QString>

class QWidget;

// The print interface of the forms. A form hands the name of its template (a file in the
// program's report folder, e.g. "提货单.fr3"), its row sets and its variables; the report
// module installs the real implementation at start-up. Until then (and in tests that install
// nothing) every call shows "报表模块不可用".
class ReportHost {
public:
    virtual ~ReportHost() = default;

    // The defaults of all three only say that the module is missing.

    // Loads the template, fills it and opens the print preview (modal). Returns false when the
    // report could not be shown (or its layout was cancelled); the implementation has told the
    // user why. Row sets read by cursor (a list's rows) are laid out off the window's thread
    // behind a progress dialog.
    virtual bool previewReport(const QString& templateFile, const QList<ReportDataset>& datasets,
                               const ReportVariables& variables, QWidget* parent = nullptr);

    // Opens the template in the report designer ("打印设置"), with the same data for its preview.
    virtual bool designReport(const QString& templateFile, const QList<ReportDataset>& datasets,
                              const ReportVariables& variables, QWidget* parent = nullptr);

    // Fills the template and writes it to a file of the given kind; the implementation asks
    // for the target file itself (the sale view's "导出" menu).
    enum class ExportKind { Excel, Rtf, Jpeg };
    virtual bool exportReport(const QString& templateFile, const QList<ReportDataset>& datasets,
                              const ReportVariables& variables, ExportKind kind, QWidget* parent = nullptr);

    // The installed implementation, or the default that only says the module is missing.
    static ReportHost& current();
    // Installs host (not owned); nullptr restores the default.
    static void install(ReportHost* host);
};
