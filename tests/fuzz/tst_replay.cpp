// Every input the fuzzers found a fault with (fuzz/regressions/<parser>/) fed again to the parser
// as the program builds it: each must end in a result or a clear refusal, as the fix made it.
#include "masterdata/ProductImport.h"
#include "masterdata/sms/SmsPdu.h"
#include "platform/IniFile.h"
#include "report/ReportEngine.h"
#include "report/TemplatePacks.h"
#include "report/TemplateReader.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns an empty path if the bytes cannot be written in full. The file is closed on return, so
// the parser finds the complete content.
QString copyInto(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// Lists files and folders at every depth, hidden ones included, with full paths and sorted.
QStringList everything(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

}  // namespace

// The folder an input lies in names its parser, and replay() picks the branch by that name; each
// file becomes a data row of its own.
class TestFuzzReplay : public QObject {
    Q_OBJECT
private slots:
    void replay_data()
    {
        QTest::addColumn<QString>("parser");
        QTest::addColumn<QString>("path");
        const QDir root(TestEnv::sourceDir() + QStringLiteral("/fuzz/regressions"));
        for (const QString& parser : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& file : QDir(root.filePath(parser)).entryList(QDir::Files))
                QTest::newRow(qPrintable(parser + QLatin1Char('/') + file)) << parser << root.filePath(parser + QLatin1Char('/') + file);
        // A data function without rows would leave nothing to run, so missing inputs are reported
        // as a skip.
        if (root.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
            QSKIP("no kept inputs");
    }

    void replay()
    {
        QFETCH(QString, parser);
        QFETCH(QString, path);
        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        if (parser == QLatin1String("xls")) {
            // Every kept workbook is refused, never read: as damaged, or (a worksheet behind a chart,
            // macro or module sheet) with what the user can do about it.
            const ProductImport::Opened o = ProductImport::readWorkbook(copyInto(dir, QStringLiteral("book.xls"), bytes));
            // One kept workbook, known by its file name, must get the advice about sheet order;
            // all others get the message for damaged files. Renaming that file breaks the check.
            const bool sheetOrder = QFileInfo(path).fileName() == QLatin1String("worksheet-behind-other-sheet.xls");
            QCOMPARE(o.refusal, sheetOrder ? QStringLiteral("工作簿中的图表、宏表或模块表排在工作表之前，不能导入。"
                                                            "请把它们移到所有工作表之后（或删除），另存后再导入")
                                           : QStringLiteral("文件已损坏或不是Excel 97-2003工作簿(*.xls)，不能导入"));
        } else if (parser == QLatin1String("template")) {
            report::ReportTemplate tpl;
            QString error;
            if (report::readTemplate(bytes, &tpl, &error)) {
                report::RenderOptions options;
                // The page limit also ends the rendering of a template that would otherwise go on
                // producing pages.
                options.maxPages = 20;
                const report::RenderedReport out = report::renderReport(tpl, {}, {}, options);
                QVERIFY(out.pages.size() <= options.maxPages);
            } else {
                QVERIFY(!error.isEmpty());
            }
        } else if (parser == QLatin1String("packs")) {
            // The target lies two folders below the temporary one, so an entry that climbs out
            // with ".." still lands where everything() sees it.
            const QString report = dir.filePath(QStringLiteral("program/report"));
            QVERIFY(QDir().mkpath(report));
            const QString archive = copyInto(dir, QStringLiteral("pack.zip"), bytes);
            QString error;
            QStringList written;
            const bool ok = report::unpackTemplates(archive, report, &error, &written);
            QCOMPARE(ok, error.isEmpty());
            // Only the archive, the "program" folder and paths that start with the report folder
            // may exist afterwards.
            for (const QString& p : everything(dir.path()))
                QVERIFY2(p == archive || p == dir.filePath(QStringLiteral("program")) || p.startsWith(report), qPrintable(p));
            // A refused archive must leave nothing behind, not even the entries that came before
            // the bad one.
            if (!ok)
                QVERIFY(everything(report).isEmpty());
        } else if (parser == QLatin1String("ini")) {
            const QString file = copyInto(dir, QStringLiteral("sys.ini"), bytes);
            IniFile ini(file);
            const QStringList sections = ini.sections();
            // Adds one key, which makes the class write out a file it has just parsed; the other
            // sections must survive that.
            QVERIFY(ini.writeString(QStringLiteral("Fuzz"), QStringLiteral("Touched"), QStringLiteral("1")));
            IniFile again(file);
            // The section just written to is left out because its values changed. Its name is
            // compared without case, since an input may spell it differently.
            for (const QString& s : sections)
                if (s.compare(QStringLiteral("Fuzz"), Qt::CaseInsensitive) != 0)
                    QCOMPARE(again.sectionValues(s), ini.sectionValues(s));
        } else if (parser == QLatin1String("pdu")) {
            // Latin-1 maps every byte to one character, so any input reaches the decoder without
            // loss.
            const SmsPdu::Delivered d = SmsPdu::DecodePDU(QString::fromLatin1(bytes));
            QVERIFY(d.ok() || !d.error.isEmpty());
        } else {
            // A new folder of inputs without a branch here fails instead of passing unnoticed.
            QFAIL(qPrintable(QStringLiteral("no replay for %1").arg(parser)));
        }
    }
};

QTEST_MAIN(TestFuzzReplay)
#include "tst_replay.moc"
