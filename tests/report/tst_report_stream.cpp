// Long printouts: rows read through a cursor, pages handed on as they are laid out, progress,
// cancel and the page bound said before printing.
#include "ReportTestData.h"
#include "core/JobProgress.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/SqlRowSource.h"
#include "core/Transaction.h"
#include "framework/ModalRunner.h"
#include "framework/ReportHost.h"
#include "framework/ReportHostInstall.h"
#include "report/DialogRunner.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/ReportPreviewDialog.h"
#include "report/ReportService.h"
#include "report/TemplateReader.h"
#include "support/TestEnv.h"
#include "support/forms/ReportTemplates.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace reporttest;

namespace {

// Keep this in the same order as the SELECT list in streamed(), which hands both to the same
// SqlRowSource. The table and the INSERT in makeSales() use this order too, so a new column has to
// go into all four places.
const QStringList kFields = {"liushuihao", "riqi", "czkh", "czck", "czywy", "zshuliang", "yfjine", "sfjine",
                             "qkjine", "beizhu"};

// n sales in a table of the test's database; every tenth customer's rows together.
void makeSales(int n)
{
    // There is no IF NOT EXISTS, so a second call on the same database fails; a test calls this
    // once for its own TestEnv.
    Sql::exec(dm().db(), QStringLiteral("CREATE TABLE longlist (liushuihao TEXT PRIMARY KEY, riqi TEXT, czkh TEXT, "
                                        "czck TEXT, czywy TEXT, zshuliang REAL, yfjine REAL, sfjine REAL, "
                                        "qkjine REAL, beizhu TEXT)"));
    // One transaction spares a commit per insert, which matters at 10000 rows. It has to be
    // committed before the list is read, as streamed() builds its source from the database path
    // and not from this connection.
    Transaction t(dm().db());
    // Six padded digits make text order equal number order. The customer comes from integer
    // division: rows 1 to 9 give 客户0, rows 10 to 19 give 客户1, and with 437 rows the last group is
    // the eight rows 430 to 437. The first and last groups are thus shorter than the others.
    for (int i = 1; i <= n; ++i)
        Sql::exec(dm().db(), QStringLiteral("INSERT INTO longlist VALUES (?,?,?,?,?,?,?,?,?,?)"),
                  {QStringLiteral("XS%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("2026-03-01"),
                   QStringLiteral("客户%1").arg(i / 10), QStringLiteral("一号仓"), QStringLiteral("李娜"), 1.0,
                   100.25, 100.0, 0.25, QString()});
    t.commit();
}

// Describes the rows without holding them. Callers pass the same n they gave makeSales().
ReportDataset streamed(int n)
{
    ReportDataset d;
    d.name = QStringLiteral("frxDBDataset1");
    d.fields = kFields;
    // The ORDER BY keeps a customer's rows together for grouped() and puts XS000001 first and the
    // highest number last, which the tests look for on the first and last pages.
    d.source = std::make_shared<SqlRowSource>(dm().databasePath(),
                                              QStringLiteral("SELECT liushuihao, riqi, czkh, czck, czywy, zshuliang, "
                                                             "yfjine, sfjine, qkjine, beizhu FROM longlist "
                                                             "ORDER BY liushuihao"),
                                              QVariantList{}, kFields, n);
    return d;
}

// A list grouped by customer: the group footer reads the last row of its group.
ReportTemplate grouped()
{
    ReportTemplate tpl;
    QString error;
    // The group change shows only when the next row is read: at row 10 the customer turns to 客户1,
    // yet the footer must still name XS000009. The condition's quotes are entities because it
    // stands inside an XML attribute. [TotalPages#] needs the page count before the first page can
    // be finished.
    const QString bands =
        band("TfrxGroupHeader", "G1", 20, 20, memo(0, 0, 300, 18, "[frxDBDataset1.\"czkh\"]"),
             "Condition=\"frxDBDataset1.&#34;czkh&#34;\"")
        + band("TfrxMasterData", "MasterData1", 60, 20, memo(0, 0, 200, 18, "[frxDBDataset1.\"liushuihao\"]"),
               "DataSet=\"frxDBDataset1\" DataSetName=\"frxDBDataset1\"")
        + band("TfrxGroupFooter", "F1", 100, 20,
               memo(0, 0, 400, 18, "止于 [frxDBDataset1.\"liushuihao\"] 共 [COUNT(MasterData1)]"))
        + band("TfrxPageFooter", "PF", 200, 20, memo(0, 0, 200, 18, "第 [Page#] 页 共 [TotalPages#] 页"));
    // A template that fails to read is only logged. QVERIFY can't be used here, as it returns
    // without a value.
    if (!readTemplate(wrapPage(bands), &tpl, &error))
        qWarning() << error;
    return tpl;
}

// One entry per page, so a failed QCOMPARE of two reports points to the page where they part.
// pageText() serves pages held in the report and pages in a store alike.
QStringList texts(const RenderedReport& r)
{
    QStringList out;
    for (int i = 0; i < r.pageCount(); ++i)
        out << r.pageText(i);
    return out;
}

}  // namespace

class ReportStreamTest : public QObject {
    Q_OBJECT
private slots:
    void streamedPagesMatchPagesInMemory_data();
    void streamedPagesMatchPagesInMemory();
    void longListKeepsOnePageAtATime();
    void cancelStopsTheLayout();
    void pageBoundIsSaidBeforeOutput();
    void listPreviewIsLaidOutByCursor();
};

void ReportStreamTest::streamedPagesMatchPagesInMemory_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("sales list (page totals: two runs)") << "list";
    QTest::newRow("groups closed over the row before") << "groups";
}

void ReportStreamTest::streamedPagesMatchPagesInMemory()
{
    QFETCH(QString, kind);
    TestEnv env;
    makeSales(437);
    const ReportTemplate tpl = kind == QLatin1String("list") ? installed("销售列表.fr3") : grouped();
    const ReportVariables vars = saleVariables();
    // Both renderings get the same clock, so a printed time can't make their texts differ.
    RenderOptions fixed;
    fixed.now = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
    const ReportDataset cursor = streamed(437);
    // The reference result: the same rows read into memory first and laid out without a sink.
    const RenderedReport held = renderReport(tpl, {cursor.materialized()}, vars, fixed);
    QVERIFY(held.pages.size() > 3);

    auto store = std::make_shared<PageStore>();
    RenderOptions opt = fixed;
    opt.pageSink = [&](RenderedPage&& page) { store->add(page); };
    RenderedReport r = renderReport(tpl, {cursor}, vars, opt);
    QVERIFY(r.pages.isEmpty());   // every page went to the sink
    // The store is attached only after rendering; until then r has no pages, and pageText() below
    // would have nothing to read.
    r.store = store;
    QCOMPARE(r.pageTotal, int(held.pages.size()));
    QCOMPARE(texts(r), texts(held));
    const QString last = r.pageText(r.pageCount() - 1);
    QVERIFY2(last.contains("XS000437"), qPrintable(last));
    QVERIFY(r.pageText(0).contains("XS000001"));
}

void ReportStreamTest::longListKeepsOnePageAtATime()
{
    TestEnv env;
    const int n = 10000;
    makeSales(n);
    const ReportTemplate tpl = installed("销售列表.fr3");
    auto store = std::make_shared<PageStore>();
    RenderOptions opt;
    opt.maxPages = ReportService::LongMaxPages;
    opt.pageSink = [&](RenderedPage&& page) { store->add(page); };
    qint64 lastRows = 0;
    // Returning true lets the layout go on; cancelStopsTheLayout() returns false to stop it.
    opt.progress = [&](int, qint64 rows, bool) {
        lastRows = rows;
        return true;
    };
    RenderedReport r = renderReport(tpl, {streamed(n)}, saleVariables(), opt);
    QVERIFY(r.pages.isEmpty());
    r.store = store;
    QVERIFY(!r.truncated);
    QVERIFY(r.pageCount() > 200);
    // The last report may lag behind the end, but by fewer than 100 rows: here it must be above
    // 9900.
    QVERIFY(lastRows > n - 100);
    // Packed pages stay small: a few kilobytes each, far from the laid-out items.
    QVERIFY2(store->bytes() / r.pageCount() < 16 * 1024, qPrintable(QString::number(store->bytes() / r.pageCount())));
    // The literal 0 fits a five-digit n only: 10000 gives XS010000.
    QVERIFY(r.pageText(r.pageCount() - 1).contains(QStringLiteral("XS0%1").arg(n)));
    QVERIFY(r.pageText(0).contains("XS000001"));

    // The PDF is written page by page from the packed pages; every row is in it.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("list.pdf");
    QString error;
    QVERIFY2(writePdf(r, pdf, &error), qPrintable(error));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains("XS000001"));
    QVERIFY(text.contains(QStringLiteral("XS0%1").arg(n)));
}

void ReportStreamTest::cancelStopsTheLayout()
{
    TestEnv env;
    makeSales(3000);
    int pagesSeen = 0;
    RenderOptions opt;
    opt.pageSink = [&](RenderedPage&&) { ++pagesSeen; };
    // Turns false once three pages are reported, well before 3000 rows are laid out.
    opt.progress = [&](int pages, qint64, bool) { return pages < 3; };
    const RenderedReport r = renderReport(installed("销售列表.fr3"), {streamed(3000)}, saleVariables(), opt);
    QVERIFY(r.cancelled);
    QCOMPARE(pagesSeen, 0);   // page totals: the counting run was stopped before any page went out

    // A written file is left out when cancelled on the way.
    JobProgress progress;
    // Cancelled before either writer starts, so both must refuse and leave nothing behind.
    progress.cancel();
    RenderedReport held = renderReport(installed("销售列表.fr3"), {streamed(3000).materialized()}, saleVariables());
    QTemporaryDir dir;
    QString error;
    QVERIFY(!writePdf(held, dir.filePath("x.pdf"), &error, {}, &progress));
    QCOMPARE(error, QStringLiteral("已取消"));
    QVERIFY(!writeXlsx(held, dir.filePath("x.xlsx"), &error, &progress));
    // Hidden files are listed too, so a leftover temporary file with a dot name would also fail
    // the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void ReportStreamTest::pageBoundIsSaidBeforeOutput()
{
    TestEnv env;
    makeSales(600);
    RenderOptions opt;
    // Far below what 600 rows need: 437 rows of this list already take more than three pages in
    // the first test.
    opt.maxPages = 3;
    const RenderedReport r = renderReport(installed("销售列表.fr3"), {streamed(600)}, saleVariables(), opt);
    QVERIFY(r.truncated);
    QCOMPARE(r.pageCount(), 3);
    QVERIFY(r.warnings.contains(QStringLiteral("报表超过 3 页，只显示前 3 页")));

    QTemporaryDir dir;
    const QString path = dir.filePath("list.pdf");
    {
        // The block ends this prompt before the one answering Yes is built, so the two never
        // overlap.
        ScriptedPrompt prompt;
        prompt.pushFile(path);
        prompt.defaultAnswer = Prompt::Answer::No;
        QVERIFY(!exportRenderedReport(r, ReportFileKind::Pdf, "销售列表"));
        QCOMPARE(prompt.calls.last().kind, QStringLiteral("question"));
        QVERIFY2(prompt.lastText().contains(QStringLiteral("报表超过 3 页")), qPrintable(prompt.lastText()));
        QVERIFY(prompt.lastText().contains(QStringLiteral("只能输出已排好的 3 页")));
        QVERIFY(!QFile::exists(path));
    }
    ScriptedPrompt prompt;
    prompt.pushFile(path);
    prompt.defaultAnswer = Prompt::Answer::Yes;
    QVERIFY(exportRenderedReport(r, ReportFileKind::Pdf, "销售列表"));
    QVERIFY(QFile::exists(path));
}

void ReportStreamTest::listPreviewIsLaidOutByCursor()
{
    TestEnv env;
    makeSales(900);
    // The host is given only the template's file name, so the file is put in the environment's
    // report folder first.
    QVERIFY(QFile::copy(TestEnv::sourceDir() + QStringLiteral("/resources/report/销售列表.fr3"),
                        env.path(QStringLiteral("report/销售列表.fr3"))));
    installReportHost();
    int pages = 0;
    bool packed = false;
    QString first, last;
    // The texts are copied out while the dialog is open, because the assertions run after
    // previewReport() has returned.
    ModalRunner::setScript([&](QWidget* form) {
        // The progress dialog may come first on a slow machine; the preview is what counts.
        if (auto* preview = qobject_cast<ReportPreviewDialog*>(form)) {
            const RenderedReport& r = preview->renderedReport();
            pages = r.pageCount();
            packed = r.store != nullptr && r.pages.isEmpty();
            first = r.pageText(0);
            last = r.pageText(pages - 1);
        }
        return int(QDialog::Accepted);
    });
    const bool shown = ReportHost::current().previewReport(QStringLiteral("销售列表.fr3"), {streamed(900)}, saleVariables());
    // Script, host and runner are removed before the checks: a failing QVERIFY leaves the function
    // at once, and the script refers to locals of this function.
    ModalRunner::clearScript();
    ReportHost::install(nullptr);
    DialogRunner::install(nullptr);
    QVERIFY(shown);
    QVERIFY(packed);
    QVERIFY(pages > 10);
    QVERIFY(first.contains("XS000001"));
    QVERIFY(last.contains("XS000900"));
    QVERIFY2(last.contains(QStringLiteral("共 %1 页").arg(pages)), qPrintable(last));
}

// The moc include below is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(ReportStreamTest)
#include "tst_report_stream.moc"
