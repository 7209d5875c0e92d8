// The loan printouts from posted documents: the lend, the give-back and the conversion into a
// sale, each rendered with its note's data in every paper style and read back from the PDF.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "report/ReportTestData.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/TemplateReader.h"
#include "stock/LoanDraft.h"
#include "stock/LoanPosting.h"
#include "stock/LoanQueries.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
using Kind = LoanDraft::Kind;
using Db::exec;

// Builds the draft that follows a lend: a give-back or a conversion. The header fields are set
// here by hand, while the lines come from the lend as it is stored at the moment of the call. A
// draft built after another posting therefore sees what that posting left.
LoanDraft handedOver(Kind kind, const QString& lend)
{
    LoanDraft d(kind);
    d.header.date = QDate(2024, 8, 5);
    d.header.salespersonCode = "Y1";
    d.header.accountCode = "ZH1";
    d.handOver(LoanQueries::handedOver({0, lend}));
    return d;
}

// Returns the text of the finished PDF, or a message in its place when a step fails. QVERIFY
// cannot be used in a function that returns a value, so the message travels as the text: the
// caller's first search misses and prints it.
QString rendered(const QString& file, const ReportPayload& p)
{
    report::ReportTemplate tpl;
    QString error;
    if (!report::readTemplateFile(TestEnv::sourceDir() + "/resources/report/" + file, &tpl, &error))
        return "unreadable: " + error;
    const report::RenderedReport r = report::renderReport(tpl, p.datasets, p.variables);
    // A warning counts as a failure, so a template that renders with complaints does not pass.
    if (!r.warnings.isEmpty())
        return "warnings: " + r.warnings.join('\n');
    QTemporaryDir dir;
    if (!report::writePdf(r, dir.filePath("n.pdf"), &error))
        return "no pdf: " + error;
    // The text is extracted before the return destroys dir, which deletes the PDF with it.
    return reporttest::squeezed(reporttest::pdfText(dir.filePath("n.pdf")));
}
}

// One test takes a single lend through all three postings and keeps each note's data as a payload,
// then renders the payloads at the end. The postings build on each other, so their order matters.
class TestLoanTemplates : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, danwei, lsjia, pfjia, pfjia3, avgPrice, sfjkc, sfkb) "
             "VALUES ('P1', '智能手机', '128G', 'X9', '台', 150, 120, 100, 90, '是', '否')");
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '门店', '是')");
        exec("INSERT INTO khinfo (bianhao, mingcheng, zhengjianlx, jiesuanje, qiankuanje, yucunje) VALUES "
             "('KH1', '张三', '三类批发客户', 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '小王')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 3, 'CK1')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES "
             "('P1', '2024-05-01', 1, 'CK1', 'A-1', ''), ('P1', '2024-05-01', 1, 'CK1', 'A-2', ''), "
             "('P1', '2024-05-01', 1, 'CK1', 'A-3', '')");
    }
    void cleanup() { env.reset(); }

    // Lend three phones, give one back, convert one into a sale; each note names its document,
    // the customer, the product and exactly its units, in every paper style.
    void notesOfPostedLoans()
    {
        LoanDraft lend(Kind::Lend);
        lend.header.date = QDate(2024, 8, 1);
        lend.header.customerCode = "KH1";
        lend.header.salespersonCode = "Y1";
        lend.header.remark = "试用";
        lend.setWarehouse("CK1");
        lend.addLine("P1", 3, lend.candidates("P1"));
        const QString lent = LoanPosting::postLend(lend);
        // the lend row keeps the units still out: its note is read before anything comes back
        const ReportPayload lendNote = LoanQueries::lendNote(lent);

        // Taken after the lend is posted, so the line carries all three units, from which the loop
        // picks A-2.
        LoanDraft back = handedOver(Kind::GiveBack, lent);
        QList<StockLedger::SerialUnit> units;
        for (const auto& u : back.lines[0].units)
            if (u.serial == "A-2")
                units << u;
        // Quantity and units change together: 1 piece and the one unit A-2, instead of the 3
        // handed over.
        back.modifyLine(0, 1, units);
        const QString given = LoanPosting::postGiveBack(back);

        // Built only after the give-back is posted, so it starts from what is still out. A-3 is
        // sold from it and A-1 stays with the customer.
        LoanDraft sale = handedOver(Kind::Conversion, lent);
        units.clear();
        for (const auto& u : sale.lines[0].units)
            if (u.serial == "A-3")
                units << u;
        // The method answers with a refusal text, so an empty string means that the figures were
        // taken.
        QCOMPARE(sale.modifyConversionLine(0, "100", "1", "1", units), QString());
        const QString sold = LoanPosting::postConversion(sale);

        struct Note { const char* file; ReportPayload payload; QString number; QStringList serials; QStringList absent; };
        // The last list of each row holds the units that must not be printed. It is empty for the
        // lend, because all three phones went out on it.
        const QList<Note> notes{
            {"借货.fr3", lendNote, lent, {"A-1", "A-2", "A-3"}, {}},
            {"还货.fr3", LoanQueries::giveBackNote(given), given, {"A-2"}, {"A-1", "A-3"}},
            {"借货转销售.fr3", LoanQueries::conversionNote(sold), sold, {"A-3"}, {"A-1", "A-2"}},
        };
        // The empty prefix is the default style and the others are subfolders: three notes in four
        // styles make twelve renderings.
        for (const char* pack : {"", "A4纸张/", "连续纸/", "单据样式/"}) {
            for (const Note& n : notes) {
                const QString where = QString::fromUtf8(pack) + QString::fromUtf8(n.file);
                const QString text = rendered(where, n.payload);
                // This loop must stay ahead of the absent one: an error message from rendered()
                // contains no serials and would satisfy the second loop by itself.
                for (const QString& expected : QStringList{n.number, "张三", "智能手机"} + n.serials)
                    QVERIFY2(text.contains(expected), qPrintable(where + ": " + expected + " in " + text.left(300)));
                for (const QString& other : n.absent)
                    QVERIFY2(!text.contains(other), qPrintable(where + ": " + other));
            }
        }
    }
};

QTEST_MAIN(TestLoanTemplates)
#include "tst_loantemplates.moc"
