/*
 * Turns a template name, datasets and variables into rendered pages and hands them to the preview
 * or an export, or opens the template in the editor. Data without a stream is rendered directly by
 * render; a single stream sends the call through renderLong, which runs renderPages as a job with
 * progress and cancel. Both ways resolve the name through checkedTemplatePath. render and
 * renderPages only fill in the error text, and the functions above them show it.
 */
#include "ReportService.h"

#include "DialogRunner.h"
#include "ReportEngine.h"
#include "ReportOutput.h"
#include "ReportPreviewDialog.h"
#include "TemplateEditorDialog.h"
#include "TemplateReader.h"
#include "core/JobProgress.h"
#include "core/Prompt.h"
#include "core/TdmLookups.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Messages name the template as report/ plus its name instead of its full path on disk.
QString shownName(const QString& templateFile)
{
    return QStringLiteral("report/") + templateFile;
}

// One stream among the datasets is enough to choose the long way; an empty list counts as having
// none.
bool anyStream(const QList<ReportDataset>& datasets)
{
    return std::any_of(datasets.cbegin(), datasets.cend(), [](const ReportDataset& d) { return d.isStream(); });
}

// A long printout laid out off the window's thread; false (nothing shown) when cancelled or
// failed, the failure told.
bool renderLong(const QString& templateFile, const QList<ReportDataset>& datasets, const ReportVariables& variables,
                report::RenderedReport* out, QWidget* parent)
{
    QString error;
    // Checked before the job starts, so a bad name or a missing file is told without a progress
    // dialog opening first. renderPages checks again for its other callers.
    if (ReportService::checkedTemplatePath(templateFile, &error).isEmpty()) {
        Prompt::current().error(error);
        return false;
    }
    // The defaults read dm(), so they are filled in here, before the job; the job only gets the
    // finished copy.
    const ReportVariables vars = ReportService::withDefaults(variables);
    bool ok = false;
    const bool finished = report::DialogRunner::current().runJob(
        QStringLiteral("打印"),
        [&](JobProgress& progress) { ok = ReportService::renderPages(templateFile, datasets, vars, progress, out, &error); },
        parent);
    // A cancel can show as an unfinished job or as the flag in the report. Either way the user
    // knows already, so no message follows.
    if (!finished || out->cancelled)
        return false;
    if (!ok)
        Prompt::current().error(error);
    return ok;
}

}  // namespace

QString ReportService::templatePath(const QString& templateFile)
{
    return AppPaths::inside(AppPaths::file(QStringLiteral("report")), templateFile);
}

// error is written without a null test, so callers must pass a valid pointer. It is set only on
// failure, together with the empty result.
QString ReportService::checkedTemplatePath(const QString& templateFile, QString* error)
{
    const QString path = templatePath(templateFile);
    if (path.isEmpty()) {
        *error = QStringLiteral("报表模板名称无效：%1").arg(templateFile);
        return {};
    }
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("找不到报表模板：%1").arg(shownName(templateFile));
        return {};
    }
    return path;
}

ReportVariables ReportService::withDefaults(const ReportVariables& variables)
{
    ReportVariables v = variables;
    // Only a missing key is filled: a name the caller gave as an empty string stays empty. hasDm()
    // is asked before dm() is used.
    if (!v.contains(QStringLiteral("公司名称")) && hasDm())
        v.insert(QStringLiteral("公司名称"), dm().company().userunitname);
    return v;
}

// out is replaced only after the template has been read, so a failure leaves it as it was. No
// options are passed, so LongMaxPages and LongMaxRows play no part here.
bool ReportService::render(const QString& templateFile, const QList<ReportDataset>& datasets,
                           const ReportVariables& variables, report::RenderedReport* out, QString* error)
{
    const QString path = checkedTemplatePath(templateFile, error);
    if (path.isEmpty())
        return false;
    report::ReportTemplate tpl;
    if (!report::readTemplateFile(path, &tpl, error))
        return false;
    *out = report::renderReport(tpl, datasets, withDefaults(variables));
    return true;
}

bool ReportService::renderPages(const QString& templateFile, const QList<ReportDataset>& datasets,
                                const ReportVariables& variables, JobProgress& progress, report::RenderedReport* out,
                                QString* error)
{
    const QString path = checkedTemplatePath(templateFile, error);
    if (path.isEmpty())
        return false;
    report::ReportTemplate tpl;
    if (!report::readTemplateFile(path, &tpl, error))
        return false;
    // The total for the progress bar. A negative row count adds nothing instead of lowering the
    // sum: 500 and -1 give 500.
    qint64 rows = 0;
    for (const ReportDataset& d : datasets)
        rows += std::max(0, d.rowCount());
    // Pages leave the engine through the sink and collect in this store. The sink refers to the
    // local variable, which outlives the renderReport call below.
    auto store = std::make_shared<report::PageStore>();
    report::RenderOptions options;
    options.maxPages = LongMaxPages;
    options.maxRows = LongMaxRows;
    options.pageSink = [&store](report::RenderedPage&& page) { store->add(page); };
    // With a page total the rows are read twice: the bar runs once over both readings.
    const int runs = tpl.usesTotalPages ? 2 : 1;
    // With 1000 rows and two readings, row 400 sets the bar to 400 of 2000 while counting and to
    // 1400 of 2000 while laying out; with one reading it is 400 of 1000. The result turns false
    // once the user has cancelled.
    options.progress = [&](int pages, qint64 read, bool counting) {
        progress.set(counting || runs == 1 ? read : rows + read, rows * runs);
        progress.setText(counting ? QStringLiteral("正在统计页数：已读 %1 行").arg(read)
                                  : QStringLiteral("正在排版：第 %1 页，已排 %2 行").arg(pages + 1).arg(read));
        return !progress.cancelled();
    };
    *out = report::renderReport(tpl, datasets, variables, options);
    // Must follow the assignment above, which replaces the whole report and would drop a store set
    // earlier.
    out->store = store;
    // Also true after a cancel, so the caller has to look at out->cancelled, as renderLong does.
    return true;
}

bool ReportService::preview(const QString& templateFile, const QList<ReportDataset>& datasets,
                            const ReportVariables& variables, QWidget* parent)
{
    report::RenderedReport rendered;
    QString error;
    if (anyStream(datasets)) {
        if (!renderLong(templateFile, datasets, variables, &rendered, parent))
            return false;
    } else if (!render(templateFile, datasets, variables, &rendered, &error)) {
        Prompt::current().error(error);
        return false;
    }
    // The dialog copies the report, so the local one may end with this function. completeBaseName
    // cuts only the last suffix: "a.b.xml" gives the title "a.b", which the preview also suggests
    // as file name.
    report::DialogRunner::current().run(new ReportPreviewDialog(rendered, QFileInfo(templateFile).completeBaseName(), parent));
    return true;
}

bool ReportService::design(const QString& templateFile, const QList<ReportDataset>& datasets,
                           const ReportVariables& variables, QWidget* parent)
{
    QString error;
    // The editor's constructor reads the file without reporting a failure, so a bad name or
    // missing file is caught here.
    if (checkedTemplatePath(templateFile, &error).isEmpty()) {
        Prompt::current().error(error);
        return false;
    }
    report::DialogRunner::current().run(new TemplateEditorDialog(templateFile, datasets, withDefaults(variables), parent));
    return true;
}

bool ReportService::exportTo(const QString& templateFile, const QList<ReportDataset>& datasets,
                             const ReportVariables& variables, ReportFileKind kind)
{
    report::RenderedReport rendered;
    QString error;
    if (anyStream(datasets)) {
        // There is no window to pass on, so the job and the export below run without a parent.
        if (!renderLong(templateFile, datasets, variables, &rendered, nullptr))
            return false;
    } else if (!render(templateFile, datasets, variables, &rendered, &error)) {
        Prompt::current().error(error);
        return false;
    }
    return exportRenderedReport(rendered, kind, QFileInfo(templateFile).completeBaseName());
}

bool confirmCutShort(const report::RenderedReport& report)
{
    if (!report.truncated)
        return true;
    // The last warning is taken as the reason, so whatever sets truncated has to add its text
    // after the other warnings.
    const QString why = report.warnings.isEmpty() ? QString() : report.warnings.last();
    return Prompt::confirm(QStringLiteral("%1。\n只能输出已排好的 %2 页，是否继续？").arg(why).arg(report.pageCount()));
}

bool exportRenderedReport(const report::RenderedReport& rendered, ReportFileKind kind, const QString& baseName,
                          QWidget* parent)
{
    struct Kind {
        const char* caption;
        const char* filter;
        const char* suffix;
    };
    // Indexed by the enum value, so the rows must keep the order of ReportFileKind: Excel is 1 and
    // finds "xlsx".
    static const Kind kinds[] = {
        {"导出为 PDF 文件", "PDF 文件 (*.pdf)", "pdf"},
        {"导出为 Excel 文件", "Excel 文件 (*.xlsx)", "xlsx"},
        {"导出为 JPEG 图片", "JPEG 图片 (*.jpg)", "jpg"},
        {"导出为 RTF 文档", "RTF 文档 (*.rtf)", "rtf"},
    };
    const Kind& k = kinds[int(kind)];
    const QString suffix = QString::fromLatin1(k.suffix);
    const QString suggested = QDir::home().filePath(baseName + QLatin1Char('.') + suffix);
    QString path = Prompt::current().saveFileName(QString::fromUtf8(k.caption), suggested, QString::fromUtf8(k.filter));
    if (path.isEmpty())
        return false;
    // For a PDF, "list" becomes "list.pdf", "list.PDF" stays, and "list.xlsx" becomes
    // "list.xlsx.pdf".
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + suffix;
    // Asked before the job starts, so a refusal leaves nothing written.
    if (!confirmCutShort(rendered))
        return false;
    QString error;
    bool ok = false;
    const bool finished = report::DialogRunner::current().runJob(
        QString::fromUtf8(k.caption),
        [&](JobProgress& progress) {
            // A new kind needs a case here as well as a row in kinds; without one ok stays false
            // and the message is empty.
            switch (kind) {
            case ReportFileKind::Pdf:
                ok = report::writePdf(rendered, path, &error, baseName, &progress);
                break;
            case ReportFileKind::Excel:
                ok = report::writeXlsx(rendered, path, &error, &progress);
                break;
            case ReportFileKind::Jpeg:
                ok = report::writeJpeg(rendered, path, &error);
                break;
            case ReportFileKind::Rtf:
                ok = report::writeRtf(rendered, path, &error);
                break;
            }
        },
        parent);
    if (!finished)
        return false;
    if (!ok)
        Prompt::current().error(error);
    return ok;
}
