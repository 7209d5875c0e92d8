/*
 * Takes a template name through path check, reading and filling, then hands the pages to the
 * preview or to a file writer. Preview and export share render(), while the editor gets the
 * template name and data unrendered. The lower steps return their reason in an error string, and
 * only the outer commands show it, so each failure is reported once. The export of finished pages
 * is a separate function, so it can be used without rendering again.
 */
#include "ReportService.h"

#include "DialogRunner.h"
#include "ReportEngine.h"
#include "ReportOutput.h"
#include "ReportPreviewDialog.h"
#include "TemplateEditorDialog.h"
#include "TemplateReader.h"
#include "core/Prompt.h"
#include "core/Tdm.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Messages show this short form rather than the full path on the disk.
QString shownName(const QString& templateFile)
{
    return QStringLiteral("report/") + templateFile;
}

}  // namespace

QString ReportService::templatePath(const QString& templateFile)
{
    return AppPaths::inside(AppPaths::file(QStringLiteral("report")), templateFile);
}

QString ReportService::checkedTemplatePath(const QString& templateFile, QString* error)
{
    // The name is checked before the disk is touched; an empty path means it was refused. The
    // error pointer must not be null, as it is written without a test.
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
    // Only a missing entry is filled in: a caller that passes the name as an empty text keeps it
    // empty. hasDm() guards dm(), so rendering also works without the data module.
    if (!v.contains(QStringLiteral("公司名称")) && hasDm())
        v.insert(QStringLiteral("公司名称"), dm().company().userunitname);
    return v;
}

bool ReportService::render(const QString& templateFile, const QList<ReportDataset>& datasets,
                           const ReportVariables& variables, report::RenderedReport* out, QString* error)
{
    // The output is assigned only after both checks pass, so on false the caller's report is
    // unchanged.
    const QString path = checkedTemplatePath(templateFile, error);
    if (path.isEmpty())
        return false;
    report::ReportTemplate tpl;
    if (!report::readTemplateFile(path, &tpl, error))
        return false;
    *out = report::renderReport(tpl, datasets, withDefaults(variables));
    return true;
}

bool ReportService::preview(const QString& templateFile, const QList<ReportDataset>& datasets,
                            const ReportVariables& variables, QWidget* parent)
{
    report::RenderedReport rendered;
    QString error;
    if (!render(templateFile, datasets, variables, &rendered, &error)) {
        Prompt::current().error(error);
        return false;
    }
    // The title drops the folder and the last suffix only: "a/bill.v2.xyz" gives "bill.v2".
    report::DialogRunner::current().run(new ReportPreviewDialog(rendered, QFileInfo(templateFile).completeBaseName(), parent));
    return true;
}

bool ReportService::design(const QString& templateFile, const QList<ReportDataset>& datasets,
                           const ReportVariables& variables, QWidget* parent)
{
    QString error;
    // Only the name and the file's presence are checked here; the template is not read, so one
    // that render() cannot read still reaches the editor.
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
    if (!render(templateFile, datasets, variables, &rendered, &error)) {
        Prompt::current().error(error);
        return false;
    }
    return exportRenderedReport(rendered, kind, QFileInfo(templateFile).completeBaseName());
}

bool exportRenderedReport(const report::RenderedReport& rendered, ReportFileKind kind, const QString& baseName)
{
    // The captions and filters hold UTF-8 text and are decoded with fromUtf8; the suffix is plain
    // ASCII and is also compared with what the user typed.
    struct Kind {
        const char* caption;
        const char* filter;
        const char* suffix;
    };
    // Indexed by the enum's value, so the rows must stay in the order Pdf, Excel, Jpeg, Rtf; a new
    // kind needs a row here and a case in the switch below.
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
    // An empty path means the user cancelled, which returns false without a message.
    if (path.isEmpty())
        return false;
    // The suffix is added, not replaced: for PDF, "bill.v2" becomes "bill.v2.pdf", while
    // "bill.PDF" stays as it is.
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + suffix;
    QString error;
    bool ok = false;
    switch (kind) {
    case ReportFileKind::Pdf:
        ok = report::writePdf(rendered, path, &error, baseName);
        break;
    case ReportFileKind::Excel:
        ok = report::writeXlsx(rendered, path, &error);
        break;
    case ReportFileKind::Jpeg:
        ok = report::writeJpeg(rendered, path, &error);
        break;
    case ReportFileKind::Rtf:
        ok = report::writeRtf(rendered, path, &error);
        break;
    }
    // The writers only fill in the error text; it is shown here, once for all four kinds.
    if (!ok)
        Prompt::current().error(error);
    return ok;
}
