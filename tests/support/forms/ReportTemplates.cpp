/*
 * Reads report templates from the source tree, renders them and turns the resulting PDF back into
 * text that tests can compare. Each PDF goes into its own temporary directory, which is removed on
 * return, so callers get text and a page count but no file. The column that packs fills holds
 * folder prefixes to put before a template's file name.
 */
#include "support/forms/ReportTemplates.h"

#include "report/ReportTestData.h"
#include "report/ReportOutput.h"
#include "report/TemplateReader.h"
#include "support/TestEnv.h"

#include <QDebug>
#include <QTemporaryDir>
#include <QTest>

namespace reporttest {

report::ReportTemplate installed(const QString& relative)
{
    report::ReportTemplate tpl;
    QString error;
    if (!report::readTemplateFile(TestEnv::sourceDir() + QStringLiteral("/resources/report/") + relative, &tpl, &error))
        qWarning() << error;
    return tpl;
}

QString pdfOf(const report::RenderedReport& r, int* pages)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    if (!report::writePdf(r, pdf, &error))
        qWarning() << error;
    if (pages)
        *pages = pdfPageCount(pdf);
    return squeezed(pdfText(pdf));
}

void packs()
{
    QTest::addColumn<QString>("pack");
    // An empty prefix leaves the path at resources/report/ itself.
    QTest::newRow("installed") << "";
    QTest::newRow("A4") << "A4纸张/";
    QTest::newRow("continuous") << "连续纸/";
    QTest::newRow("form") << "单据样式/";
}

Printed print(const QString& file, const QList<ReportDataset>& datasets, const ReportVariables& variables)
{
    report::ReportTemplate tpl;
    QString error;
    if (!report::readTemplateFile(TestEnv::sourceDir() + QStringLiteral("/resources/report/") + file, &tpl, &error))
        return {{error}, {}};
    const report::RenderedReport r = report::renderReport(tpl, datasets, variables);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    // On a write failure the rendering warnings come first and the error last.
    if (!report::writePdf(r, pdf, &error))
        return {r.warnings + QStringList{error}, {}};
    return {r.warnings, squeezed(pdfText(pdf))};
}

}
