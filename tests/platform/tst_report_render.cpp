/*
 * Fills one .fr3 template with a header row, two detail rows and two variables, logs the render
 * warnings, page count and first page's text, and writes the same rendered pages to fixed PDF and
 * JPEG paths under /tmp.
 */
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/TemplateReader.h"
#include "support/TestEnv.h"

#include <QtTest>

using namespace report;

class ReportRenderTest : public QObject {
    Q_OBJECT
private slots:
    void scratch();
};

void ReportRenderTest::scratch()
{
    ReportTemplate tpl;
    QString err;
    QVERIFY2(readTemplateFile(TestEnv::sourceDir() + "/resources/report/提货单.fr3", &tpl, &err), qPrintable(err));
    ReportDataset z{"frxDBDatasetz", {"liushuihao","zddanjuhao","riqi","czkhmc","czckmc","czywymc","zhekou","yfjine","sfjine","qkjine","beizhu"},
                    {{"XS1024","","2026-12-16","王小明","门店一号仓","李娜",1.0,6297.0,6000.0,297.0,"送货上门"}}};
    ReportDataset c{"frxDBDatasetc", {"spmingcheng","spxinghao","spyanse","ch1","shuliang","danjia","zhekou","xjjine"}, {}};
    // The ch1 cell holds two numbers parted by \r for a quantity of 2. The subtotals agree with
    // the header above: 5998 + 299 = 6297, of which 6000 is paid and 297 open.
    c.rows << QVariantList{"智能手机 X9", "X9-128G", "星空黑", "861234567890123\r861234567890124", 2.0, 2999.0, 1.0, 5998.0};
    c.rows << QVariantList{"蓝牙耳机", "BT-02", "白色", "", 1.0, 299.0, 1.0, 299.0};
    ReportVariables v{{"公司名称", "新华数码通讯店"}, {"金额大写", "陆仟贰佰玖拾柒元整"}};
    RenderedReport r = renderReport(tpl, {z, c}, v);
    qDebug() << r.warnings << r.pages.size();
    qDebug().noquote() << r.pageText(0);
    QVERIFY(writePdf(r, "/tmp/scratch.pdf", &err));
    QVERIFY(writeJpeg(r, "/tmp/scratch.jpg", &err));
}

QTEST_MAIN(ReportRenderTest)
#include "tst_report_render.moc"
