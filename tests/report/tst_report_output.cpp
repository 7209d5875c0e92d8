/*
 * Renders sale-note reports from shared test data and checks what leaves the program through the
 * printer, the xlsx, jpeg, rtf and pdf writers, the preview and the template editor. The output
 * tests pass a RenderedReport straight to the writers, while the dialog tests go through
 * ReportHost::current() or build a TemplateEditorDialog themselves. Around each test, init() and
 * cleanup() set up and take down a TestEnv, a ScriptedPrompt that answers and records questions,
 * and the report host. A test that opens a dialog through the host must set its ModalRunner script
 * first, and afterwards reads ModalRunner::opened() and the prompt's calls.
 */
#include "ReportTestData.h"
#include "core/Prompt.h"
#include "framework/ModalRunner.h"
#include "framework/ReportHost.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/ReportPreviewDialog.h"
#include "framework/ReportHostInstall.h"
#include "report/ReportService.h"
#include "report/TemplateEditorDialog.h"
#include "report/TemplateReader.h"
#include "support/TestEnv.h"
#include "support/forms/ReportTemplates.h"

#include <QDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace reporttest;

namespace {

// Renders without a dialog or the host, so tests that use only this need no installTemplate()
// call.
RenderedReport renderInstalled(const QString& file, const QList<ReportDataset>& data, const ReportVariables& vars)
{
    return renderReport(installed(file), data, vars);
}

RenderedReport threePages()
{
    // 150 lines are enough to fill at least three pages. Their serial numbers run from
    // 861234567800000 to 861234567800149, so the first and last numbers tell which pages were
    // output.
    ReportDataset lines = saleLines(150);
    return renderInstalled("提货单.fr3", {saleHeader(), lines}, saleVariables());
}

// Needs the unzip command on the path; -p sends the entry's content to standard output. If the
// tool or the entry is missing the result holds no such content, and the caller's contains()
// checks fail.
QByteArray unzipEntry(const QString& zip, const QString& entry)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// Empty content means "copy the sale-note template from the source tree", whatever name is given.
// QVERIFY returns from this helper only: the failure is recorded, but the calling test carries on.
void installTemplate(const TestEnv& env, const QString& name, const QByteArray& content = {})
{
    // QFile does not create folders, so the environment's report folder must exist by now.
    // WriteOnly truncates, so an earlier template of the same name is replaced completely.
    QFile f(env.path(QStringLiteral("report/") + name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    if (content.isEmpty()) {
        QFile src(TestEnv::sourceDir() + QStringLiteral("/resources/report/提货单.fr3"));
        QVERIFY(src.open(QIODevice::ReadOnly));
        f.write(src.readAll());
    } else {
        f.write(content);
    }
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around it and around each
// data row. A slot ending in _data only supplies the rows for the slot of the same name.
class ReportOutputTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void printsThroughThePrinterQueue();
    void printsAPageRange();
    void excelHoldsTextsAndNumbers();
    void jpegIsOnePicturePerPage();
    void rtfIsPlainValidRtf();
    void emptyReportIsNotWritten();

    void previewShowsTheFilledTemplate();
    void templateProblemsAreShownNotOpened_data();
    void templateProblemsAreShownNotOpened();
    void shopNameComesFromTheShopRecord();
    void exportAsksForTheFileAndWritesIt();

    void editorRerendersAfterTypingAndSaves();
    void editorKeepsLastPreviewOfBrokenText();
    void editorAsksBeforeDroppingChanges();

private:
    std::unique_ptr<TestEnv> m_env;
    // It is handed to nobody: while it lives, the questions and messages of the code under test
    // arrive in it. Hence it must exist before a test opens anything.
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void ReportOutputTest::init()
{
    m_env = std::make_unique<TestEnv>();
    // When this fails, Qt Test does not run the test function itself.
    QVERIFY(m_env->started());
    m_prompt = std::make_unique<ScriptedPrompt>();
    installReportHost();
    // The list of opened dialogs is static and outlives a test; names left from an earlier one
    // would break the exact comparisons with opened().
    ModalRunner::clearOpened();
}

void ReportOutputTest::cleanup()
{
    // Scripts capture locals of the finished test by reference, so they must not stay callable.
    // The prompt and the environment then go in the reverse order of their creation.
    ModalRunner::clearScript();
    ReportHost::install(nullptr);
    m_prompt.reset();
    m_env.reset();
}

void ReportOutputTest::printsThroughThePrinterQueue()
{
    const RenderedReport r = threePages();
    QVERIFY(r.pages.size() >= 3);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // In PDF format QPrinter writes to a file, so no real printer is needed and the pages can be
    // counted.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    QString error;
    QVERIFY2(printReport(r, printer, &error), qPrintable(error));
    QCOMPARE(pdfPageCount(dir.filePath("printed.pdf")), int(r.pages.size()));
    // This is the serial number of the last of the 150 lines, so finding it shows that printing
    // reached the end of the report.
    QVERIFY(squeezed(pdfText(dir.filePath("printed.pdf"))).contains("861234567800149"));
}

void ReportOutputTest::printsAPageRange()
{
    const RenderedReport r = threePages();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("range.pdf"));
    QString error;
    const int n = int(r.pages.size());
    // The range counts from 1 and includes both ends. With n = 3, pages 2 and 3 are printed, which
    // gives the n - 1 = 2 pages expected below.
    QVERIFY(printReport(r, printer, &error, 2, n));
    QCOMPARE(pdfPageCount(dir.filePath("range.pdf")), n - 1);
    const QString text = pdfText(dir.filePath("range.pdf"));
    QVERIFY(text.contains(QStringLiteral("861234567800149")));   // on the last page
    QVERIFY(!text.contains(QStringLiteral("861234567800000")));  // on the first
}

void ReportOutputTest::excelHoldsTextsAndNumbers()
{
    const RenderedReport r = renderInstalled("提货单.fr3", {saleHeader(), saleLines()}, saleVariables());
    QTemporaryDir dir;
    const QString path = dir.filePath("note.xlsx");
    QString error;
    QVERIFY2(writeXlsx(r, path, &error), qPrintable(error));
    // An xlsx file is a zip: texts are collected in sharedStrings.xml, while the sheet itself
    // holds numbers and indexes into that list.
    const QString strings = QString::fromUtf8(unzipEntry(path, "xl/sharedStrings.xml"));
    for (const char* s : {"新华数码通讯店", "客户：王小明", "智能手机X9", "金额大写：陆仟贰佰玖拾柒元整"})
        QVERIFY2(strings.contains(QString::fromUtf8(s)), s);
    // Amounts are numbers in the cells, not texts.
    const QString sheet = QString::fromUtf8(unzipEntry(path, "xl/worksheets/sheet1.xml"));
    // A shared text cell would have its index inside the v element, so finding the amount there
    // shows it was stored as a number. 6297 is the same total that the text above spells out in
    // Chinese numerals.
    QVERIFY(sheet.contains("<v>5998</v>"));
    QVERIFY(sheet.contains("<v>6297</v>"));
    // No partial file may remain beside the finished workbook.
    QVERIFY(!QFile::exists(path + ".part"));
}

void ReportOutputTest::jpegIsOnePicturePerPage()
{
    const RenderedReport r = threePages();
    QTemporaryDir dir;
    QStringList written;
    QString error;
    QVERIFY(writeJpeg(r, dir.filePath("提货单.jpg"), &error, &written));
    QCOMPARE(written.size(), r.pages.size());
    // With several pages, the page number goes between the base name and the suffix, counting from
    // 1.
    QCOMPARE(QFileInfo(written.first()).fileName(), QStringLiteral("提货单_1.jpg"));
    for (const QString& f : written) {
        const QImage img(f);
        QVERIFY(!img.isNull());
        // 210 mm / 25.4 * 150 gives 1240 pixels and 297 mm / 25.4 * 150 gives 1754, both rounded.
        QCOMPARE(img.size(), QSize(1240, 1754));   // A4 at 150 dpi
    }
    // A single page keeps the chosen name.
    const RenderedReport one = renderInstalled("提货单.fr3", {saleHeader(), saleLines()}, saleVariables());
    written.clear();
    QVERIFY(writeJpeg(one, dir.filePath("单页.jpg"), &error, &written));
    QCOMPARE(written, QStringList{dir.filePath("单页.jpg")});
}

void ReportOutputTest::rtfIsPlainValidRtf()
{
    const RenderedReport r = threePages();
    // The scan below walks the bytes once and tracks group nesting: depth may never fall below
    // zero and must end at zero, or the braces do not pair up.
    const QByteArray rtf = rtfDocument(r);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        QVERIFY(uchar(c) < 0x80);
        if (c == '\\') {
            // Skipping the next byte keeps escaped braces out of the count: in "\{" the brace is
            // text, not the start of a group. For a control word only its first letter is skipped,
            // which cannot change the depth.
            ++i;   // escaped character or control word start
            continue;
        }
        if (c == '{')
            ++depth;
        if (c == '}')
            --depth;
        QVERIFY(depth >= 0);
    }
    QCOMPARE(depth, 0);
    // Breaks stand between pages, so three pages have two. The search matches a prefix: any other
    // control word that begins with \page would be counted as well.
    QCOMPARE(rtf.count("\\page"), int(r.pages.size()) - 1);
    QVERIFY(rtf.contains("\\trowd"));
    // Chinese escaped as Unicode: 提, and 客户 of "客户：王小明".
    QVERIFY(rtf.contains("\\u25552?"));
    QVERIFY(rtf.contains("\\u23458?\\u25143?"));
    QVERIFY(rtf.contains("XS1024"));
}

void ReportOutputTest::emptyReportIsNotWritten()
{
    QTemporaryDir dir;
    QString error;
    // A report without pages is refused with its own message, and no file may appear at the
    // target.
    QVERIFY(!writePdf(RenderedReport(), dir.filePath("x.pdf"), &error));
    QCOMPARE(error, QStringLiteral("报表没有内容"));
    QVERIFY(!QFile::exists(dir.filePath("x.pdf")));
    // Here the template is rendered without data, and the expected message is the one for an
    // unwritable file, not the one for an empty report.
    QVERIFY(!writePdf(renderInstalled("提货单.fr3", {}, {}), "/nonexistent-folder/x.pdf", &error));
    QVERIFY(error.startsWith(QStringLiteral("无法写入文件：")));
}

void ReportOutputTest::previewShowsTheFilledTemplate()
{
    installTemplate(*m_env, "提货单.fr3");
    QString shown;
    int pages = 0;
    // The script receives the dialog when it would be run modally, and its return value becomes
    // the dialog's result. It copies what it needs into locals, because the test can reach the
    // dialog only from here. If the cast fails, pages stays 0 and the check below fails.
    ModalRunner::setScript([&](QWidget* w) {
        auto* d = qobject_cast<ReportPreviewDialog*>(w);
        if (d) {
            shown = d->renderedReport().pageText(0);
            pages = int(d->renderedReport().pages.size());
            d->goToPage(1);
        }
        return int(QDialog::Accepted);
    });
    QVERIFY(ReportHost::current().previewReport("提货单.fr3", {saleHeader(), saleLines()}, saleVariables()));
    QCOMPARE(ModalRunner::opened(), QStringList{"report_preview"});
    QCOMPARE(pages, 1);
    QVERIFY(shown.contains("单号：XS1024"));
    QVERIFY(shown.contains("客户：王小明"));
    QVERIFY(m_prompt->calls.isEmpty());
}

void ReportOutputTest::templateProblemsAreShownNotOpened_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("leaves the folder") << "../data/sys.ini" << "报表模板名称无效：../data/sys.ini";
    QTest::newRow("absolute") << "/etc/passwd" << "报表模板名称无效：/etc/passwd";
    QTest::newRow("missing") << "无此模板.fr3" << "找不到报表模板：report/无此模板.fr3";
    QTest::newRow("broken") << "坏.fr3" << "报表模板 坏.fr3 无法读取。报表模板格式错误（第 1 行第 14 列）：";
}

void ReportOutputTest::templateProblemsAreShownNotOpened()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    installTemplate(*m_env, "坏.fr3", "<TfrxReport><x");
    // Accepts whatever dialog is opened, so an unexpected one would show up in opened() rather
    // than block the test.
    ModalRunner::setScript([](QWidget*) { return int(QDialog::Accepted); });
    QVERIFY(!ReportHost::current().previewReport(file, {}, {}));
    // Checked before designReport() runs, because both calls share the same prompt and the same
    // list of opened dialogs.
    QCOMPARE(m_prompt->calls.size(), 1);
    QCOMPARE(m_prompt->calls[0].kind, QStringLiteral("error"));
    QVERIFY2(m_prompt->calls[0].text.startsWith(message), qPrintable(m_prompt->calls[0].text));
    QVERIFY(ModalRunner::opened().isEmpty());
    // A broken template opens in the designer, where it can be mended; the others do not.
    const bool broken = file == QStringLiteral("坏.fr3");
    QCOMPARE(ReportHost::current().designReport(file, {}, {}), broken);
    QCOMPARE(ModalRunner::opened(), broken ? QStringList{"report_design"} : QStringList());
}

void ReportOutputTest::shopNameComesFromTheShopRecord()
{
    dm().ExecTempSQL("DELETE FROM company");
    dm().ExecTempSQL("INSERT INTO company (userunitname) VALUES (?)", {QStringLiteral("城南手机专卖")});
    // The row was replaced directly by SQL, so the company data has to be read again before the
    // new name can be seen.
    dm().reloadCompany();
    QCOMPARE(ReportService::withDefaults({}).value("公司名称").toString(), QStringLiteral("城南手机专卖"));
    // What the form hands over wins.
    QCOMPARE(ReportService::withDefaults(saleVariables()).value("公司名称").toString(), QStringLiteral("新华数码通讯店"));
}

void ReportOutputTest::exportAsksForTheFileAndWritesIt()
{
    installTemplate(*m_env, "提货单.fr3");
    QTemporaryDir dir;
    m_prompt->pushFile(dir.filePath("导出"));   // no suffix: added
    QVERIFY(ReportHost::current().exportReport("提货单.fr3", {saleHeader(), saleLines()}, saleVariables(),
                                               ReportHost::ExportKind::Rtf));
    QCOMPARE(m_prompt->calls.size(), 1);
    QCOMPARE(m_prompt->calls[0].kind, QStringLiteral("save"));
    QVERIFY(fileBytes(dir.filePath("导出.rtf")).startsWith("{\\rtf1"));
    // Cancelling the file dialog writes nothing and says nothing.
    m_prompt->clear();
    // No file name is queued this time, which counts as cancelling. The single recorded call is
    // the file dialog itself, so no message followed it.
    QVERIFY(!ReportHost::current().exportReport("提货单.fr3", {}, {}, ReportHost::ExportKind::Excel));
    QCOMPARE(m_prompt->calls.size(), 1);
}

void ReportOutputTest::editorRerendersAfterTypingAndSaves()
{
    installTemplate(*m_env, "提货单.fr3");
    const QString path = m_env->path("report/提货单.fr3");
    bool checked = false;
    ModalRunner::setScript([&](QWidget* w) {
        auto* d = qobject_cast<TemplateEditorDialog*>(w);
        if (!d)
            return int(QDialog::Rejected);
        // QVERIFY leaves with a plain return, which a lambda returning int does not allow, so the
        // checks sit in an inner void lambda. A failure there leaves checked false, and the test
        // notices it after the dialog has closed.
        [&] {
            QVERIFY(d->renderedReport().pageText(0).contains("单号：XS1024"));
            QVERIFY(!d->isModified());
            d->setText(d->text().replace("销 售 提 货 单", "送 货 单"));
            QVERIFY(d->isModified());
            // Re-rendered by itself shortly after the change.
            QTRY_VERIFY_WITH_TIMEOUT(d->renderedReport().pageText(0).contains("送 货 单"), 3000);
            QVERIFY(d->save());
            QVERIFY(!d->isModified());
            checked = true;
        }();
        return int(QDialog::Accepted);
    });
    QVERIFY(ReportHost::current().designReport("提货单.fr3", {saleHeader(), saleLines()}, saleVariables()));
    QVERIFY(checked);
    QCOMPARE(ModalRunner::opened(), QStringList{"report_design"});
    QVERIFY(QString::fromUtf8(fileBytes(path)).contains("送 货 单"));
    QVERIFY(m_prompt->calls.isEmpty());
}

void ReportOutputTest::editorKeepsLastPreviewOfBrokenText()
{
    installTemplate(*m_env, "提货单.fr3");
    const QByteArray before = fileBytes(m_env->path("report/提货单.fr3"));
    TemplateEditorDialog d("提货单.fr3", {saleHeader(), saleLines()}, saleVariables());
    QCOMPARE(d.renderedReport().pages.size(), 1);
    d.setText("<TfrxReport><TfrxReportPage>");
    // Renders at once instead of waiting for the delayed update that follows typing.
    d.refresh();
    QVERIFY(d.statusText().startsWith("报表模板格式错误"));
    QCOMPARE(d.renderedReport().pages.size(), 1);
    // Saving broken text asks first; No keeps the file.
    m_prompt->pushAnswer(Prompt::Answer::No);
    QVERIFY(!d.save());
    QVERIFY(m_prompt->lastText().contains("仍要保存吗？"));
    QCOMPARE(fileBytes(m_env->path("report/提货单.fr3")), before);
}

void ReportOutputTest::editorAsksBeforeDroppingChanges()
{
    installTemplate(*m_env, "提货单.fr3");
    const QByteArray before = fileBytes(m_env->path("report/提货单.fr3"));
    TemplateEditorDialog d("提货单.fr3", {}, {});
    // rejected is emitted only when the dialog really closes, so the count separates a refused
    // close from a completed one.
    QSignalSpy closed(&d, &QDialog::rejected);
    d.setText(d.text() + " ");
    m_prompt->pushAnswer(Prompt::Answer::Cancel);
    d.reject();
    QCOMPARE(closed.count(), 0);
    QCOMPARE(m_prompt->lastText(), QStringLiteral("模板已修改，是否保存？"));
    m_prompt->pushAnswer(Prompt::Answer::No);
    // The text is still modified after Cancel, so closing asks again. No closes the dialog and
    // leaves the file as it was.
    d.reject();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(fileBytes(m_env->path("report/提货单.fr3")), before);
}

// Supplies main() with a QApplication, which the dialogs need. The moc include after it is
// required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(ReportOutputTest)
#include "tst_report_output.moc"
