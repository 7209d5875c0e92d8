// Long lists leave the window's thread: exports and printouts read the rows through a cursor of
// their own, show progress, and a cancel leaves no file behind.
#include "core/AppError.h"
#include "core/JobProgress.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "framework/DataGrid.h"
#include "core/GridExport.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/ProgressRun.h"
#include "core/SqlListModel.h"
#include "support/TestEnv.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// QTest stores data-table cells as metatype values, so the enum is declared here for addColumn and
// QFETCH to carry it.
Q_DECLARE_METATYPE(GridExport::Format)

namespace {

// Must stay within five digits for code() and well above both the 1000 rows read before the cancel
// and the 4000 rows the filtered printout expects.
constexpr int kRows = 30000;

// The first column carries the footer label "合计：" and the last one is summed; the export test
// looks for that label to find the footer.
GridColumns columns()
{
    return {
        GridColumn("bianhao", "编号", 80).text(QStringLiteral("合计：")),
        GridColumn("mingcheng", "名称", 140),
        GridColumn("jine", "金额", 90, GridColumn::Format::Money).sum(),
    };
}

// Mirrors printf('L%05d') in the table's INSERT: code(1) is "L00001" and code(30000) is "L30000".
// The fixed width makes text order equal number order and keeps one code from matching inside
// another.
QString code(int i) { return QStringLiteral("L%1").arg(i, 5, 10, QLatin1Char('0')); }

// Gives the bytes to search in. An xlsx is a zip archive, so its sheet XML is unpacked to standard
// output; other formats are read as they are. A failure yields empty bytes, which the callers'
// checks then reject.
QByteArray fileText(const QString& path, GridExport::Format format)
{
    if (format == GridExport::Format::Excel) {
        QProcess p;   // rows of a constant-memory workbook hold their strings inline
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
        p.waitForFinished(60000);
        return p.readAllStandardOutput();
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows of another source; asks the job to stop when row `at` is read.
class CancelAt : public ReportRowSource {
public:
    // The progress object is only borrowed and must outlive every cursor opened here; the inner
    // source is shared.
    CancelAt(std::shared_ptr<const ReportRowSource> inner, JobProgress* progress, int at)
        : m_inner(std::move(inner)), m_progress(progress), m_at(at)
    {
    }
    QStringList fields() const override { return m_inner->fields(); }
    qint64 count() const override { return m_inner->count(); }
    // Each cursor counts its own rows from zero, so a second pass over the source would ask for
    // the stop at the same row again.
    std::unique_ptr<ReportRowCursor> open() const override
    {
        struct Cursor : ReportRowCursor {
            std::unique_ptr<ReportRowCursor> inner;
            JobProgress* progress;
            int at;
            int read = 0;
            bool next(QVariantList* row) override
            {
                // Counts before reading, so `at` is one-based: with 1000, the stop is asked for on
                // the 1000th call and that row is still handed out. The job has to notice the
                // request by itself.
                if (++read == at)
                    progress->cancel();
                return inner->next(row);
            }
        };
        auto c = std::make_unique<Cursor>();
        c->inner = m_inner->open();
        c->progress = m_progress;
        c->at = m_at;
        return c;
    }

private:
    std::shared_ptr<const ReportRowSource> m_inner;
    JobProgress* m_progress;
    int m_at;
};

}  // namespace

// The table is filled once in initTestCase and shared by all tests, which only read it; a test
// that changed its rows would disturb the others.
class LongExportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void exportWritesEveryRowThroughACursor_data() { formats(); }
    void exportWritesEveryRowThroughACursor();
    void cancelLeavesNoFile_data() { formats(); }
    void cancelLeavesNoFile();
    void progressDialogCancelsTheJob();
    void listPrintoutReadsTheShownRowsByCursor();

private:
    static void formats();
    std::unique_ptr<TestEnv> env;
};

void LongExportsTest::initTestCase()
{
    env = std::make_unique<TestEnv>();
    QVERIFY(env->started());
    const QSqlDatabase db = env->data().db();
    // The table and its rows are written in one transaction, so the many inserts are committed
    // together.
    Transaction t(db);
    Sql::exec(db, "CREATE TABLE longrows (id INTEGER PRIMARY KEY, bianhao TEXT, mingcheng TEXT, jine REAL)");
    // The recursive query counts from 1 to kRows. Row 8, for example, becomes "L00008", "手机1" (8 %
    // 7) and 0.08; names repeat every 7 rows and amounts every 100.
    Sql::exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO longrows SELECT i, printf('L%05d', i), '手机' || (i % 7), 0.01 * (i % 100) "
                                 "FROM n")
                      .arg(kRows));
    t.commit();
}

// A script left in place would answer the dialogs of the next test, and it may capture locals of a
// test that has ended.
void LongExportsTest::cleanup() { ModalRunner::clearScript(); }

void LongExportsTest::formats()
{
    QTest::addColumn<GridExport::Format>("format");
    QTest::newRow("xlsx") << GridExport::Format::Excel;
    QTest::newRow("txt") << GridExport::Format::Text;
    QTest::newRow("htm") << GridExport::Format::Html;
}

void LongExportsTest::exportWritesEveryRowThroughACursor()
{
    QFETCH(GridExport::Format, format);
    SqlListModel m;
    m.setColumns(columns());
    m.setQuery("SELECT * FROM longrows", {}, "id");
    // Descending order is the reverse of how the rows were inserted, so a file written in table
    // order would fail the position checks below.
    m.setSortOrder({{"bianhao", Qt::DescendingOrder}});
    const GridExport::Sheet sheet = GridExport::sheetOf(m);
    QTemporaryDir dir;
    const QString path = dir.filePath("list." + GridExport::suffix(format));
    JobProgress progress;
    QString error;
    QVERIFY2(GridExport::writeSheet(format, path, sheet, &error, &progress), qPrintable(error));
    QCOMPARE(progress.done(), qint64(kRows));   // every row came through the cursor
    QCOMPARE(progress.total(), qint64(kRows));
    const QByteArray text = fileText(path, format);
    // With the descending sort L30000 is the first row and L00001 the last. A missing code gives
    // -1, so the checks on both positions also prove that the codes are there.
    const qsizetype first = text.indexOf(code(kRows).toUtf8());
    const qsizetype last = text.indexOf(code(1).toUtf8());
    QVERIFY(first > 0);
    QVERIFY(last > first);                           // in the list's order
    QVERIFY(text.indexOf("合计：") > last);           // the footer after the last row
    // Hidden files are listed too, so a temporary file left beside the export would show up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

void LongExportsTest::cancelLeavesNoFile()
{
    QFETCH(GridExport::Format, format);
    SqlListModel m;
    m.setColumns(columns());
    m.setQuery("SELECT * FROM longrows", {}, "id");
    GridExport::Sheet sheet = GridExport::sheetOf(m);
    JobProgress progress;
    // Wraps the sheet's own rows, so the cancel comes from inside the reading at a known row and
    // does not depend on timing.
    sheet.rows = std::make_shared<CancelAt>(sheet.rows, &progress, 1000);
    QTemporaryDir dir;
    const QString path = dir.filePath("list." + GridExport::suffix(format));
    {
        QFile old(path);   // an earlier export of the same name stays as it was
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString error;
    QVERIFY(!GridExport::writeSheet(format, path, sheet, &error, &progress));
    QCOMPARE(error, QStringLiteral("已取消"));
    QVERIFY(progress.done() < kRows);
    // Exactly one name may remain: the earlier file, with no partial or temporary file next to it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    // Read as Text whatever the format, because "old" is no zip archive and the Excel path would
    // try to unpack it.
    QCOMPARE(fileText(path, GridExport::Format::Text), QByteArray("old"));
}

void LongExportsTest::progressDialogCancelsTheJob()
{
    // Short work shows no dialog at all.
    ModalRunner::clearOpened();
    ModalRunner::setScript([](QWidget*) { return int(QDialog::Rejected); });
    QVERIFY(ProgressRun::run("导出", [](JobProgress& p) { p.set(1, 1); }));
    QVERIFY(ModalRunner::opened().isEmpty());

    // Long work: the dialog comes, "取消" asks the job to stop, and the run says so.
    bool stopped = false;
    // Runs in place of the user when a modal form opens; any form other than the progress dialog
    // is just dismissed.
    ModalRunner::setScript([](QWidget* form) {
        auto* dialog = qobject_cast<ProgressDialog*>(form);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->cancelButton->click();
        return int(QDialog::Rejected);
    });
    const bool finished = ProgressRun::run("打印", [&](JobProgress& p) {
        QElapsedTimer t;
        t.start();
        // The 20 second limit turns a cancel that never arrives into a failed check instead of a
        // hanging test.
        while (!p.cancelled() && t.elapsed() < 20000)
            QThread::msleep(5);
        // Tells the two ways out of the loop apart: true after a cancel, false when the time limit
        // ended it.
        stopped = p.cancelled();
    });
    QVERIFY(!finished);
    QVERIFY(stopped);
    QCOMPARE(ModalRunner::opened(), QStringList{"progress_dlg"});

    // What the job throws reaches the caller.
    ModalRunner::setScript([](QWidget*) { return int(QDialog::Rejected); });
    QVERIFY_THROWS_EXCEPTION(AppError, ProgressRun::run("导出", [](JobProgress&) { throw AppError("磁盘已满"); }));

    // Work that cannot stop half way: no "取消", and Esc does not ask the job to stop.
    bool cancelShown = true;
    // cancelShown starts out true, so the check below also fails if the dialog never opens and
    // this script never runs.
    ModalRunner::setScript([&](QWidget* form) {
        auto* dialog = qobject_cast<ProgressDialog*>(form);
        if (!dialog)
            return int(QDialog::Rejected);
        // isHidden() tells whether the button itself was hidden, while isVisible() would also be
        // false when the dialog is not on screen.
        cancelShown = !dialog->cancelButton->isHidden();
        QTest::keyClick(dialog, Qt::Key_Escape);
        return int(QDialog::Rejected);
    });
    bool askedToStop = false;
    QVERIFY(ProgressRun::run(
        "升级数据库",
        [&](JobProgress& p) {
            // Twice the delay before the dialog shows, so the script gets to press Esc before the
            // job looks at the cancel flag.
            QThread::msleep(2 * ProgressRun::ShowAfterMs);
            askedToStop = p.cancelled();
        },
        nullptr, ProgressRun::Cancel::NotOffered));
    QVERIFY(!cancelShown);
    QVERIFY(!askedToStop);
}

void LongExportsTest::listPrintoutReadsTheShownRowsByCursor()
{
    DataGrid grid;
    GridList list(&grid, GridList::Rows::Sql, "id");
    list.setColumns(columns());
    list.setQuery("SELECT * FROM longrows", {}, "id");
    // The name ends in i % 7, so this keeps the rows 3, 10, 17 and so on: 4286 of the 30000.
    QVERIFY(list.sql()->quickFilter("手机3"));
    // Many rows share an amount, so the code is needed as second key for a fixed order. The first
    // row is then L00199 (0.99) and the last L29900 (0.00).
    list.sql()->setSortOrder({{"jine", Qt::DescendingOrder}, {"bianhao", Qt::AscendingOrder}});
    const int shown = list.sql()->rowCount();
    QVERIFY(shown > 4000 && shown < kRows);

    const ReportDataset rows = list.dataset("frxDBDataset1");
    // A stream dataset carries a source instead of rows: the row list stays empty while rowCount()
    // still answers.
    QVERIFY(rows.isStream());
    QVERIFY(rows.rows.isEmpty());
    QCOMPARE(rows.rowCount(), shown);
    const int codeAt = rows.fieldIndex("bianhao");
    auto cursor = rows.source->open();
    QVariantList row;
    int n = 0;
    QString first, last;
    while (cursor->next(&row)) {
        if (n == 0)
            first = row.value(codeAt).toString();
        last = row.value(codeAt).toString();
        ++n;
    }
    // The count and both ends must match the model, which shows that the cursor applies the list's
    // filter as well as its sort order.
    QCOMPARE(n, shown);
    QCOMPARE(first, list.sql()->value(0, "bianhao").toString());
    QCOMPARE(last, list.sql()->value(shown - 1, "bianhao").toString());
}

QTEST_MAIN(LongExportsTest)
#include "tst_long_exports.moc"
