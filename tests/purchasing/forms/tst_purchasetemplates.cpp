// The purchase note and the purchase list templates, rendered in every paper style with the
// data the purchase forms hand over, and read back from the PDF.
#include "report/ReportTestData.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/TemplateReader.h"
#include "support/TestEnv.h"
#include "support/forms/ReportTemplates.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace reporttest;

namespace {
// The figures agree with purchaseLines(): its subtotals 5000 + 40 make yfjine 5040, and 5040 less
// sfjine 5000 leaves qkjine 40; qita 12.5 stays outside that sum.
ReportDataset purchaseHeader()
{
    // Field names and row values are matched by position, so a field added to one list needs its
    // value at the same place in the other.
    return {QStringLiteral("frxDBDatasetz"),
            {"liushuihao", "zddanjuhao", "riqi", "czkh", "czck", "czywy", "zhekou", "yfjine", "sfjine", "qkjine",
             "qita", "beizhu"},
            {{"JH2048", "Z-7", "2026-12-16", "华南通讯器材", "门店一号仓", "李娜", 1.0, 5040.0, 5000.0, 40.0, 12.5,
              "月底结清"}}};
}

// The first line carries two serials in one ch1 value, each ended by CR LF; the second has an
// empty ch1, so a line without serials is rendered as well.
ReportDataset purchaseLines()
{
    return {QStringLiteral("frxDBDatasetc"),
            {"spmingcheng", "spxinghao", "spyanse", "ch1", "shuliang", "jinjia", "zhekou", "xjjine"},
            {{"智能手机X9", "X9-128G", "星空黑", "860000000000001\r\n860000000000002\r\n", 2.0, 2500.0, 1.0, 5000.0},
             {"手机壳", "K1", "透明", "", 2.0, 20.0, 1.0, 40.0}}};
}
}

class TestPurchaseTemplates : public QObject {
    Q_OBJECT
private slots:
    // Every figure and name of the purchase reaches the paper; each serial once.
    void purchaseNote_data() { packs(); }
    void purchaseNote()
    {
        QFETCH(QString, pack);
        // The amounts in words are handed over ready made; changing 5040 or 5000 in
        // purchaseHeader() means changing these texts too.
        const ReportVariables vars{{"公司名称", "新华数码通讯店"},
                                   {"型号", "机型"},
                                   {"金额大写", "伍仟零肆拾元零角零分"},
                                   {"兑付金额大写", "伍仟元零角零分"}};
        const RenderedReport r = renderReport(installed(pack + "进货单.fr3"), {purchaseHeader(), purchaseLines()}, vars);
        QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(QLatin1Char('\n'))));
        int pages = 0;
        const QString text = pdfOf(r, &pages);
        QCOMPARE(pages, 1);
        // The numbers are expected as the paper shows them: 2500.0 becomes 2,500.00 and 12.5
        // becomes 12.50, so a lost display format fails here.
        for (const char* expected : {"新华数码通讯店", "进货单", "JH2048", "Z-7", "2026-12-16", "供货商：华南通讯器材",
                                     "门店一号仓", "李娜", "机型", "智能手机X9", "X9-128G", "星空黑", "手机壳",
                                     "2,500.00", "5,040.00", "5,000.00", "40.00", "12.50", "伍仟零肆拾元零角零分",
                                     "伍仟元零角零分", "月底结清"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // contains() would also accept a serial printed twice, so these two are counted.
        QCOMPARE(text.count("860000000000001"), 1);
        QCOMPARE(text.count("860000000000002"), 1);
    }

    // The list: its rows with their totals (other charges included) and the period.
    void purchaseList_data() { packs(); }
    void purchaseList()
    {
        QFETCH(QString, pack);
        ReportDataset rows{QStringLiteral("frxDBDataset1"),
                           {"liushuihao", "riqi", "czkh", "czck", "czywy", "zshuliang", "yfjine", "sfjine", "qkjine",
                            "qita"},
                           {{"JH1001", "2026-12-05", "华南通讯", "一号仓", "李娜", 3.0, 300.0, 250.0, 50.0, 6.0},
                            {"JH1002", "2026-12-06", "北方数码", "二号仓", "王五", 1.0, 99.99, 99.99, 0.0, 1.25}}};
        // The period texts go in with a space after the colon, while the text read back is
        // compared without it.
        const ReportVariables vars{{"公司名称", "新华数码通讯店"},
                                   {"开始日期", "从： 2026-12-01"},
                                   {"结束日期", "到： 2026-12-31"},
                                   {"业务员名称", "李娜"}};
        const RenderedReport r = renderReport(installed(pack + "进货列表.fr3"), {rows}, vars);
        QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(QLatin1Char('\n'))));
        const QString text = pdfOf(r);
        // The totals stand in no single row: 300 + 99.99 = 399.99, 250 + 99.99 = 349.99 and 6 +
        // 1.25 = 7.25.
        for (const char* expected : {"新华数码通讯店", "进货列表", "从：2026-12-01", "到：2026-12-31", "JH1001",
                                     "JH1002", "华南通讯", "北方数码", "应付金额", "其它费用", "399.99", "349.99",
                                     "7.25", "制表人：李娜"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
};

QTEST_MAIN(TestPurchaseTemplates)
#include "tst_purchasetemplates.moc"
