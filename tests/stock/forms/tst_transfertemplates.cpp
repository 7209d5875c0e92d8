// The transfer note and the transfer list templates, rendered in every paper style with the
// data the transfer forms hand over, and read back from the PDF.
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

// Renders the transfer note and the transfer list from in-memory datasets and variables, turns the
// result into a PDF and searches the text read back from it. The _data functions share packs(), so
// both templates run over the same rows, and the fetched pack is the prefix of the template's file
// name. No warnings are allowed before the text is looked at, so a field or variable problem that
// the renderer reports fails with its own message. The two tests share no state.
class TestTransferTemplates : public QObject {
    Q_OBJECT
private slots:
    // Header, both warehouses, every line with its serials once, the total, the captions.
    void transferNote_data() { packs(); }
    void transferNote()
    {
        QFETCH(QString, pack);
        const ReportDataset header{QStringLiteral("frxDBDatasetz"),
                                   {"liushuihao", "zddanjuhao", "riqi", "czck0", "czck1", "czywy", "zshuliang", "beizhu"},
                                   {{"DB3072", "Z-9", "2026-12-16", "门店一号仓", "后仓", "李娜", 3.0, "补货"}}};
        // Cells are matched to fields by position. The first line carries two serials in one ch1
        // cell, parted by a carriage return; the second has no spguige and no serial, so empty
        // cells are rendered too.
        const ReportDataset lines{QStringLiteral("frxDBDatasetc"),
                                  {"spmingcheng", "spxinghao", "spguige", "sptiaoma", "shuliang", "ch1"},
                                  {{"智能手机X9", "X9-128G", "128G", "6901234", 2.0, "860000000000001\r860000000000002"},
                                   {"手机壳", "K1", "", "6905678", 1.0, ""}}};
        // 机型, 容量 and 条码 do not occur inside the variable names 型号, 规格 and 条形码, so a caption
        // printed by its name would not pass for its value.
        const ReportVariables vars{{"商品名称", "品名"}, {"型号", "机型"}, {"规格", "容量"}, {"条形码", "条码"}};
        const RenderedReport r = renderReport(installed(pack + "调拨单.fr3"), {header, lines}, vars);
        QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(QLatin1Char('\n'))));
        int pages = 0;
        const QString text = pdfOf(r, &pages);
        QCOMPARE(pages, 1);
        for (const char* expected : {"仓库调拨单", "DB3072", "Z-9", "2026-12-16", "调出仓库：门店一号仓", "调入仓库：后仓",
                                     "李娜", "品名", "机型", "容量", "条码", "智能手机X9", "X9-128G", "6901234", "手机壳",
                                     "补货", "合计"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        // Counted instead of searched, because contains() would also accept a serial printed
        // twice.
        QCOMPARE(text.count("860000000000001"), 1);
        QCOMPARE(text.count("860000000000002"), 1);
    }

    // The list: its rows, the total quantity, the period and the salesperson.
    void transferList_data() { packs(); }
    void transferList()
    {
        QFETCH(QString, pack);
        // The second row leaves beizhu and zddanjuhao empty, so the list must render without a
        // remark or a manual number.
        const ReportDataset rows{QStringLiteral("frxDBDataset1"),
                                 {"liushuihao", "czck0", "czck1", "zshuliang", "czywy", "riqi", "beizhu", "zddanjuhao"},
                                 {{"DB1001", "一号仓", "二号仓", 3.0, "李娜", "2026-12-05", "补货", "Z-1"},
                                  {"DB1002", "二号仓", "一号仓", 4.0, "王五", "2026-12-06", "", ""}}};
        // The period values bring their own prefix and a space after the colon. The texts expected
        // below have no space there, so they rely on the form in which pdfOf() returns the text.
        const ReportVariables vars{{"公司名称", "新华数码通讯店"},
                                   {"开始日期", "从： 2026-12-01"},
                                   {"结束日期", "到： 2026-12-31"},
                                   {"业务员名称", "李娜"}};
        const RenderedReport r = renderReport(installed(pack + "调拨单列表列表.fr3"), {rows}, vars);
        QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(QLatin1Char('\n'))));
        const QString text = pdfOf(r);
        // 7 is the total of zshuliang, 3 + 4, and no input value contains that digit. 制表人：李娜 is
        // searched with its label because 李娜 alone also stands in the first row.
        for (const char* expected : {"新华数码通讯店", "调拨单列表", "从：2026-12-01", "到：2026-12-31", "DB1001",
                                     "DB1002", "一号仓", "二号仓", "调出仓库", "调入仓库", "2026-12-05", "Z-1", "7",
                                     "制表人：李娜"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
};

QTEST_MAIN(TestTransferTemplates)
#include "tst_transfertemplates.moc"
