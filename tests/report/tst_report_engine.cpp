/*
 * Checks the report engine from template to paper. Most tests build a small template with
 * wrapPage(), band() and memo(), or take an installed one, run it through renderReport() with
 * hand-made datasets, and compare the page text with sums worked out by hand. The delivery note
 * goes one step further, through writePdf() and back out of the PDF. Formatting and expression
 * parsing are tested on their own, without a template. The last tests feed broken, oversized or
 * incomplete input and expect a message, a bound or a warning instead of a crash. No state passes
 * from one test to the next.
 */
#include "ReportTestData.h"
#include "report/ReportEngine.h"
#include "report/ReportExpression.h"
#include "report/ReportFormat.h"
#include "report/ReportOutput.h"
#include "report/TemplateReader.h"
#include "support/TestEnv.h"
#include "support/forms/ReportTemplates.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;
using namespace reporttest;

namespace {

// A parse error is only logged here, because the Qt Test checks end just the function they stand
// in. The template then comes back as readTemplate() left it, and the caller's own checks on the
// pages have to fail.
ReportTemplate readOk(const QByteArray& xml)
{
    ReportTemplate tpl;
    QString error;
    if (!readTemplate(xml, &tpl, &error))
        qWarning() << error;
    return tpl;
}

// Pages are joined by a form feed, the same separator pdftotext uses. An exact comparison against
// a string without one therefore also proves that the report took a single page.
QString allText(const RenderedReport& r)
{
    QStringList pages;
    for (int i = 0; i < r.pages.size(); ++i)
        pages << r.pageText(i);
    return pages.join(QLatin1Char('\f'));
}

// Rows are alike except for the document number, which runs from XS1001 to XS1000+n, so totals are
// simple multiples. With n = 100 the amounts 33.33, 30 and 3.33 add up to 3,333.00, 3,000.00 and
// 333.00.
ReportDataset listRows(int n)
{
    ReportDataset d{QStringLiteral("frxDBDataset1"),
                    {"liushuihao", "riqi", "czkh", "czck", "czywy", "zshuliang", "yfjine", "sfjine", "qkjine", "beizhu"},
                    {}};
    for (int i = 1; i <= n; ++i)
        d.rows << QVariantList{QStringLiteral("XS%1").arg(1000 + i), "2026-12-05", "王小明", "一号仓", "李娜", 1.0,
                               33.33, 30.0, 3.33, ""};
    return d;
}

// Expressions see a field x and a variable 店名.
class StubContext : public EvalContext {
public:
    QVariant field(const QString& ds, const QString& f) override
    {
        // The comparison is case-sensitive, and a field other than ds.x gives a null variant.
        return ds == QLatin1String("ds") && f == QLatin1String("x") ? QVariant(7.0) : QVariant();
    }
    QVariant name(const QString& n) override
    {
        // An unknown name yields an empty string, not a null variant; the "unset variable" row of
        // expressions_data() depends on that.
        return n == QStringLiteral("店名") ? QVariant(QStringLiteral("新华")) : QVariant(QString());
    }
    // Present because the interface demands it; none of the expressions tested with this context
    // contains an aggregate.
    QVariant aggregate(const Expr&) override { return 0.0; }
    // A fixed clock keeps the Now() row repeatable: 09:05:03 shows as 09:05 under hh:nn.
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 16), QTime(9, 5, 3)); }
};

}  // namespace

// Qt Test runs the private slots in the order declared and calls a slot named X_data first to fill
// the table for X. A new table must keep that naming, or its test finds no data to fetch.
class ReportEngineTest : public QObject {
    Q_OBJECT
private slots:
    void deliveryNoteShowsTheSaleInEveryStyle_data();
    void deliveryNoteShowsTheSaleInEveryStyle();
    void listBreaksPagesRepeatsHeaderAndTotalsAtTheEnd();
    void groupAndReportSumsAreExactMoney();
    void pageFooterSumsItsOwnPage();
    void longSerialListContinuesOnTheNextPage();
    void crossTabSumsRowsColumnsAndTotals();
    void crossTabOverManyPagesRepeatsItsHeader();
    void displayFormats_data();
    void displayFormats();
    void expressions_data();
    void expressions();
    void badExpressionsAreRefused_data();
    void badExpressionsAreRefused();
    void malformedTemplatesGiveAMessage_data();
    void malformedTemplatesGiveAMessage();
    void hostileSizesAreBounded();
    void skippedContentIsNamed();
    void missingDataIsNamedNotFatal();
};

void ReportEngineTest::deliveryNoteShowsTheSaleInEveryStyle_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("installed") << "提货单.fr3";
    QTest::newRow("A4") << "A4纸张/提货单.fr3";
    QTest::newRow("continuous") << "连续纸/提货单.fr3";
    QTest::newRow("form") << "单据样式/提货单.fr3";
    QTest::newRow("receipt") << "小票销售/提货单.fr3";
}

// Needs pdftotext and pdfinfo on the search path. Without pdfinfo, pdfPageCount() returns -1 and
// the page check fails; without pdftotext the text is empty and the first expected string is
// missed.
void ReportEngineTest::deliveryNoteShowsTheSaleInEveryStyle()
{
    QFETCH(QString, file);
    const RenderedReport r = renderReport(installed(file), {saleHeader(), saleLines()}, saleVariables());
    // The engine reports what it skips or cannot compute as warnings, so an empty list means this
    // layout was rendered in full. It is checked before the PDF so that the warning text shows up
    // as the reason for the failure.
    QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join(QLatin1Char('\n'))));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("note.pdf");
    QString error;
    QVERIFY2(writePdf(r, pdf, &error), qPrintable(error));
    QCOMPARE(pdfPageCount(pdf), 1);
    // What the PDF says (copied or searched text) is what the sale holds.
    const QString text = squeezed(pdfText(pdf));
    // The strings are written without spaces because squeezed() removes them from the PDF text.
    // The line amount 5,998.00 is 2 × 2999, the total 6,297.00 adds the 299 of the second line,
    // and 297.00 is what remains after the 6,000.00 paid. The two serials are those saleLines()
    // makes by default.
    for (const char* expected : {"新华数码通讯店", "XS1024", "2026-12-16", "客户：王小明", "门店一号仓", "李娜",
                                 "智能手机X9", "X9-128G", "星空黑", "861234567800000", "861234567800001", "蓝牙耳机",
                                 "5,998.00", "6,297.00", "6,000.00", "297.00", "陆仟贰佰玖拾柒元整", "送货上门"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
}

void ReportEngineTest::listBreaksPagesRepeatsHeaderAndTotalsAtTheEnd()
{
    const ReportVariables vars{{"公司名称", "新华数码通讯店"},
                               {"开始日期", "从： 2026-12-01"},
                               {"结束日期", "到： 2026-12-31"},
                               {"业务员名称", "李娜"}};
    const RenderedReport r = renderReport(installed("销售列表.fr3"), {listRows(100)}, vars);
    QVERIFY(r.warnings.isEmpty());
    const int n = int(r.pages.size());
    // At least three pages are needed so that the loop below sees a first, a middle and a last
    // page.
    QVERIFY(n >= 3);
    QVERIFY(r.pageText(0).contains("从： 2026-12-01"));
    for (int i = 0; i < n; ++i) {
        const QString page = r.pageText(i);
        QVERIFY2(page.contains("单号 日期 客户"), qPrintable(page.left(200)));
        // The total already stands on page one, so it has to be filled in once the number of pages
        // is known.
        QVERIFY(page.contains(QStringLiteral("第 %1 页  共 %2 页").arg(i + 1).arg(n)));
        QVERIFY(page.contains("制表人：李娜"));
    }
    // Every document once, the totals once, on the last page.
    const QString all = allText(r);
    // All hundred numbers have four digits after XS, so none is the beginning of another and a
    // count of 1 means exactly one row. A row lost or printed twice at a page break would give 0
    // or 2.
    for (int i = 1; i <= 100; ++i)
        QCOMPARE(all.count(QStringLiteral("XS%1 ").arg(1000 + i)), 1);
    QVERIFY(!r.pageText(0).contains("共 100 单"));
    const QString last = r.pageText(n - 1);
    QVERIFY(last.contains("合计：共 100 单 100 3,333.00 3,000.00 333.00"));
}

void ReportEngineTest::groupAndReportSumsAreExactMoney()
{
    // The "%2.2f" survives the building of the template because memo(), band() and wrapPage()
    // insert such text in their last arg() call, with several arguments at once, which does not
    // search inserted text for place markers. Splitting that into chained single calls would
    // replace the %2.
    const QString fmt = QStringLiteral("DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2f\"");
    // memo() escapes its text but not the extra attributes, and band() escapes nothing. That is
    // why the group condition has its quotes written as &#34; by hand while the memo texts use
    // plain ones.
    const QByteArray xml = wrapPage(
        band("TfrxGroupHeader", "GroupHeader1", 0, 20, memo(0, 0, 300, 20, "客户 [frxDBDataset1.\"kh\"]"),
             "Condition=\"frxDBDataset1.&#34;kh&#34;\"")
        + band("TfrxMasterData", "MasterData1", 30, 20, memo(0, 0, 300, 20, "[frxDBDataset1.\"amt\"]"),
               "DataSet=\"frxDBDataset1\"")
        + band("TfrxGroupFooter", "GroupFooter1", 60, 20,
               memo(0, 0, 300, 20, "小计 [SUM(<frxDBDataset1.\"amt\">,MasterData1)]", fmt))
        + band("TfrxReportSummary", "ReportSummary1", 90, 20,
               memo(0, 0, 300, 20, "总计 [SUM(<frxDBDataset1.\"amt\">,MasterData1)] 笔数 [COUNT(MasterData1)]", fmt)));
    // The rows of a group stand next to each other. The report total is 1.005 + 12.5 = 13.505,
    // another tie that must go up to 13.51; adding the rounded group sums would give the same
    // figure here. The format applies to every bracket of a memo, so the count of 4 shows as 4.00,
    // while the unformatted data rows keep 1.001 and 7.5.
    ReportDataset d{"frxDBDataset1", {"kh", "amt"}, {{"甲", 1.001}, {"甲", 0.004}, {"乙", 5.0}, {"乙", 7.5}}};
    const QString text = allText(renderReport(readOk(xml), {d}, {}));
    // 1.001 + 0.004 is 1.005 exactly, which shows as 1.01 (half away from zero), not 1.00.
    QCOMPARE(text, QStringLiteral("客户 甲\n1.001\n0.004\n小计 1.01\n客户 乙\n5\n7.5\n小计 12.50\n总计 13.51 笔数 4.00"));
}

// At 96 units to the inch an A4 page less its margins is 277 mm, about 1047 units. Less 20 for the
// footer, ten bands of 100 fit, so 25 rows split into 10, 10 and 5. With every amount 1, the
// footer sum equals the rows on its page; a sum that was not reset would show 20 on page two.
void ReportEngineTest::pageFooterSumsItsOwnPage()
{
    const QByteArray xml = wrapPage(
        band("TfrxMasterData", "MasterData1", 0, 100, memo(0, 0, 300, 20, "[frxDBDataset1.\"amt\"]"),
             "DataSet=\"frxDBDataset1\"")
        + band("TfrxPageFooter", "PageFooter1", 200, 20,
               memo(0, 0, 700, 20, "本页 [SUM(<frxDBDataset1.\"amt\">,MasterData1)] 第 [Page#]/[TotalPages#] 页")));
    ReportDataset d{"frxDBDataset1", {"amt"}, {}};
    for (int i = 0; i < 25; ++i)
        d.rows << QVariantList{1.0};
    const RenderedReport r = renderReport(readOk(xml), {d}, {});
    QCOMPARE(r.pages.size(), 3);
    QVERIFY(r.pageText(0).endsWith("本页 10 第 1/3 页"));
    QVERIFY(r.pageText(1).endsWith("本页 10 第 2/3 页"));
    QVERIFY(r.pageText(2).endsWith("本页 5 第 3/3 页"));
}

void ReportEngineTest::longSerialListContinuesOnTheNextPage()
{
    // A wholesale line of 150 phones: every serial must reach the paper, none twice.
    const RenderedReport r = renderReport(installed("提货单.fr3"), {saleHeader(), saleLines(150)}, saleVariables());
    // The single sale line has to be split across pages, since its serials alone fill more than
    // one.
    QVERIFY(r.pages.size() >= 3);
    const QString all = allText(r);
    for (int i = 0; i < 150; ++i)
        QCOMPARE(all.count(QStringLiteral("8612345678%1").arg(i, 5, 10, QLatin1Char('0'))), 1);
    // 151 is the 150 phones plus one headset. The quantity must be counted once although its line
    // is continued over several pages, and the total belongs only on the last one.
    QCOMPARE(all.count("合    计 151 "), 1);
    QVERIFY(r.pageText(int(r.pages.size()) - 1).contains("合    计 151 "));
    // The document's particulars head every page.
    for (int i = 0; i < r.pages.size(); ++i)
        QVERIFY(r.pageText(i).contains("单号：XS1024"));
}

void ReportEngineTest::crossTabSumsRowsColumnsAndTotals()
{
    // Wraps one cross table in a summary band; attrs supplies the fields and titles. It is pasted
    // in unescaped, so line breaks inside a value must be written as &#13;&#10;, because an XML
    // reader turns literal ones in an attribute into spaces.
    auto cross = [](const QString& attrs) {
        return wrapPage(band("TfrxReportSummary", "ReportSummary1", 0, 40,
                             QStringLiteral("<TfrxDBCrossView Name=\"Cross1\" Left=\"0\" Top=\"0\" Width=\"300\" "
                                            "Height=\"40\" DataSetName=\"frxDBDataset1\" Font.Name=\"宋体\" "
                                            "Font.Height=\"-12\" %1/>")
                                 .arg(attrs)));
    };
    // The return cancels part of an earlier sale. 张三 at 一号仓 comes to 2 - 1 = 1 piece and 200 - 100
    // = 100.00, and his two sales on 2026-12-02 come to 0 pieces and 0.50.
    ReportDataset facts{"frxDBDataset1", {"czywy", "xsrq", "ckmingcheng", "shuliang", "xjjine"}, {}};
    facts.rows << QVariantList{"张三", "2026-12-01", "一号仓", 2.0, 200.0}
               << QVariantList{"张三", "2026-12-02", "二号仓", 1.0, 100.5}
               << QVariantList{"李四", "2026-12-01", "一号仓", 3.0, 300.0}
               << QVariantList{"张三", "2026-12-02", "一号仓", -1.0, -100.0};  // a return

    // 李四 sold nothing at 二号仓, so that cell stays blank and his line has only two pairs: 一号仓 and
    // the row total. The totals agree both ways: 1 + 4 and 3 + 2 pieces both give 5.
    const QString byColumn = allText(renderReport(
        readOk(cross("RowFields=\"czywy\" ColumnFields=\"ckmingcheng\" CellFields=\"shuliang&#13;&#10;xjjine\" "
                     "RowTitles=\"业务员\" CellTitles=\"数量&#13;&#10;金额\"")),
        {facts}, {}));
    // Rows and columns in pinyin order (二 er before 一 yi, 李 li before 张 zhang).
    QCOMPARE(byColumn, QStringLiteral("业务员 二号仓 一号仓 合计\n数量 金额 数量 金额 数量 金额\n"
                                      "李四 3 300.00 3 300.00\n"
                                      "张三 1 100.50 1 100.00 2 200.50\n"
                                      "合计 1 100.50 4 400.00 5 500.50"));

    // Two row fields and no column field: each 业务员 gets a subtotal line, and there is no total
    // column. Fields are separated by semicolons here and by line breaks above, and both must
    // work. Without titles the field names head the table. A sum of zero is printed as 0, unlike a
    // cell without facts.
    const QString twoLevels = allText(renderReport(
        readOk(cross("RowFields=\"czywy;xsrq\" CellFields=\"shuliang;xjjine\"")), {facts}, {}));
    QCOMPARE(twoLevels, QStringLiteral("czywy xsrq shuliang xjjine\n"
                                       "李四 2026-12-01 3 300.00\n李四 小计 3 300.00\n"
                                       "张三 2026-12-01 2 200.00\n张三 2026-12-02 0 0.50\n张三 小计 2 200.50\n"
                                       "合计 5 500.50"));
}

// Two hundred distinct products make one table row each, in a band declared only 40 high, so the
// table has to break over pages by itself. The padded numbers keep each name unique, and the grand
// total closes the last page.
void ReportEngineTest::crossTabOverManyPagesRepeatsItsHeader()
{
    const QByteArray xml = wrapPage(band(
        "TfrxReportSummary", "ReportSummary1", 0, 40,
        "<TfrxDBCrossView Name=\"Cross1\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"40\" DataSetName=\"frxDBDataset1\" "
        "RowFields=\"spmingcheng\" CellFields=\"shuliang\" RowTitles=\"商品名称\" CellTitles=\"数量\"/>"));
    ReportDataset facts{"frxDBDataset1", {"spmingcheng", "shuliang"}, {}};
    for (int i = 0; i < 200; ++i)
        facts.rows << QVariantList{QStringLiteral("商品%1").arg(i, 3, 10, QLatin1Char('0')), 1.0};
    const RenderedReport r = renderReport(readOk(xml), {facts}, {});
    QVERIFY(r.pages.size() >= 3);
    for (int i = 0; i < r.pages.size(); ++i)
        QVERIFY(r.pageText(i).startsWith("商品名称 数量\n"));
    const QString all = allText(r);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(all.count(QStringLiteral("商品%1 1").arg(i, 3, 10, QLatin1Char('0'))), 1);
    QVERIFY(all.endsWith("合计 200"));
}

void ReportEngineTest::displayFormats_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // Kinds travel through the table as int, a type Qt Test already knows as a column, and
    // displayFormats() casts them back.
    const int num = int(DisplayFormat::Kind::Numeric), date = int(DisplayFormat::Kind::DateTime),
              boolean = int(DisplayFormat::Kind::Boolean), text = int(DisplayFormat::Kind::Text);
    QTest::newRow("fixed") << num << "%2.2f" << QVariant(1234.5) << "1234.50";
    QTest::newRow("thousands") << num << "%2.2n" << QVariant(-1234567.891) << "-1,234,567.89";
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67. Expecting 2.68 pins the rounding to the decimal digits. The next row, -0.125, is an
    // exact tie and must move away from zero to -0.13.
    QTest::newRow("half away") << num << "%2.2f" << QVariant(2.675) << "2.68";
    QTest::newRow("negative half away") << num << "%2.2f" << QVariant(-0.125) << "-0.13";
    QTest::newRow("numeric text") << num << "%2.2n" << QVariant("6297") << "6,297.00";
    QTest::newRow("currency") << num << "%2.2m" << QVariant(88.0) << "￥88.00";
    QTest::newRow("integer") << num << "%d" << QVariant(3.0) << "3";
    QTest::newRow("mask") << num << "#,##0.00" << QVariant(1234.5) << "1,234.50";
    QTest::newRow("mask optional") << num << "0.##" << QVariant(2.5) << "2.5";
    // Sections stand for positive, negative and zero. The negative section brings its own
    // brackets, so -5 prints as (5.00) with no minus sign.
    QTest::newRow("mask sections") << num << "#,##0.00;(#,##0.00);零" << QVariant(-5.0) << "(5.00)";
    QTest::newRow("mask zero") << num << "#,##0.00;(#,##0.00);零" << QVariant(0.0) << "零";
    QTest::newRow("null number") << num << "%2.2f" << QVariant() << "";
    // Text that is no number passes through unchanged, whereas "6297" above is formatted as a
    // number.
    QTest::newRow("not a number") << num << "%2.2f" << QVariant("无") << "无";
    QTest::newRow("date") << date << "yyyy年mm月dd日" << QVariant("2026-12-06") << "2026年12月06日";
    QTest::newRow("date time") << date << "yyyy-mm-dd hh:nn:ss" << QVariant("2026-12-06 08:07:09")
                               << "2026-12-06 08:07:09";
    // mm means the month in the rows above, but minutes when it follows an hour, so 08:07 gives
    // 8:07 and not 8:12.
    QTest::newRow("minutes after hours") << date << "h:mm" << QVariant("2026-12-06 08:07:09") << "8:07";
    QTest::newRow("boolean") << boolean << "否,是" << QVariant("是") << "是";
    // 0.1 + 0.2 is stored as 0.30000000000000004; plain text must not show that tail.
    QTest::newRow("plain double") << text << "" << QVariant(0.1 + 0.2) << "0.3";
    QTest::newRow("plain integral") << text << "" << QVariant(100.0) << "100";
}

void ReportEngineTest::displayFormats()
{
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    DisplayFormat f;
    f.kind = DisplayFormat::Kind(kind);
    f.format = format;
    QCOMPARE(formatValue(value, f), expected);
}

void ReportEngineTest::expressions_data()
{
    QTest::addColumn<QString>("expr");
    QTest::addColumn<QString>("expected");
    QTest::newRow("precedence") << "1+2*3" << "7";
    QTest::newRow("field") << "<ds.\"x\"> * 2" << "14";
    QTest::newRow("bare field") << "ds.\"x\" - 0.5" << "6.5";
    QTest::newRow("join") << "'单号' + ':' + 店名" << "单号:新华";
    // The first > closes the field reference and the second is the comparison, so the parser has
    // to tell them apart.
    QTest::newRow("iif") << "IIF(<ds.\"x\"> > 5, '多', '少')" << "多";
    QTest::newRow("compare text") << "IIF(店名 = '新华', 1, 0)" << "1";
    // 17 div 5 is 3, times 10 is 30, and 17 mod 5 adds 2. Reading the last part as (30 + 17) mod 5
    // would give 2.
    QTest::newRow("div mod") << "(17 div 5) * 10 + 17 mod 5" << "32";
    QTest::newRow("not") << "not (1 = 2)" << "True";
    // Positions count from 1, so 2 is the b.
    QTest::newRow("copy") << "Copy('abcdef', 2, 3)" << "bcd";
    QTest::newRow("format") << "FormatFloat('#,##0.00', 1234.5)" << "1,234.50";
    QTest::newRow("date") << "FormatDateTime('yyyy-mm-dd hh:nn', Now())" << "2026-12-16 09:05";
    QTest::newRow("char codes") << "'a'#13#10'b'" << "a\r\nb";
    QTest::newRow("unset variable") << "未设置的变量" << "";
}

void ReportEngineTest::expressions()
{
    QFETCH(QString, expr);
    QFETCH(QString, expected);
    QString error;
    const ExprPtr e = parseExpression(expr, &error);
    QVERIFY2(e, qPrintable(error));
    StubContext ctx;
    QCOMPARE(plainText(evaluate(*e, ctx)), expected);
}

// parses tells at which stage the refusal is due: false means parseExpression() must return null
// with a message, true means the expression parses and evaluate() must throw. Unknown functions
// belong to the second kind, so a template naming one can still be read.
void ReportEngineTest::badExpressionsAreRefused_data()
{
    QTest::addColumn<QString>("expr");
    QTest::addColumn<bool>("parses");
    QTest::newRow("dangling operator") << "1 +" << false;
    QTest::newRow("open bracket") << "(1" << false;
    QTest::newRow("open string") << "'abc" << false;
    QTest::newRow("open reference") << "<ds.\"x\"" << false;
    // The brackets balance, so nothing but the nesting depth is a reason to refuse this one.
    QTest::newRow("too deep") << QString(500, QLatin1Char('(')) + "1" + QString(500, QLatin1Char(')')) << false;
    QTest::newRow("division by zero") << "1 / 0" << true;
    QTest::newRow("unknown function") << "Shell('rm')" << true;
    QTest::newRow("text arithmetic") << "'a' * 2" << true;
}

void ReportEngineTest::badExpressionsAreRefused()
{
    QFETCH(QString, expr);
    QFETCH(bool, parses);
    QString error;
    const ExprPtr e = parseExpression(expr, &error);
    QCOMPARE(bool(e), parses);
    if (!e) {
        QVERIFY(!error.isEmpty());
        return;
    }
    StubContext ctx;
    // The exception type matters: anything other than EvalError fails the row.
    QVERIFY_THROWS_EXCEPTION(EvalError, evaluate(*e, ctx));
}

void ReportEngineTest::malformedTemplatesGiveAMessage_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << "报表模板是空的或不是 XML 文件";
    QTest::newRow("not xml") << QByteArray("这不是模板") << "报表模板格式错误";
    QTest::newRow("cut off") << QByteArray("<TfrxReport><TfrxReportPage><TfrxMasterData Height=\"20\">")
                             << "报表模板格式错误";
    QTest::newRow("other root") << QByteArray("<html><body/></html>") << "这不是报表模板";
    QTest::newRow("no page") << QByteArray("<TfrxReport Version=\"4.0\"/>") << "报表模板中没有报表页";
    // Entities that expand to gigabytes are refused by the XML reader.
    QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    QByteArray prev = "a";
    // Each entity holds ten references to the one before, so e0 is 10 copies of a and e8 is 10 to
    // the 9th. After the loop prev names e8, which the memo text then refers to.
    for (int i = 0; i < 9; ++i) {
        const QByteArray name = "e" + QByteArray::number(i);
        bomb += "<!ENTITY " + name + " \"" + QByteArray("&" + prev + ";").repeated(10) + "\">";
        prev = name;
    }
    bomb += "]><TfrxReport><TfrxReportPage><TfrxReportTitle Height=\"20\"><TfrxMemoView Text=\"&" + prev
            + ";\"/></TfrxReportTitle></TfrxReportPage></TfrxReport>";
    QTest::newRow("entity bomb") << bomb << "报表模板格式错误";
}

void ReportEngineTest::malformedTemplatesGiveAMessage()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    ReportTemplate tpl;
    QString error;
    QElapsedTimer t;
    t.start();
    QVERIFY(!readTemplate(xml, &tpl, &error));
    // Only the start is compared, which leaves room for details after the message.
    QVERIFY2(error.startsWith(message), qPrintable(error));
    // A refused template must not leave half-read pages behind, as the cut-off row could.
    QVERIFY(tpl.pages.isEmpty());
    // The time limit is there for the entity row: expanding it before refusing would take far
    // longer.
    QVERIFY(t.elapsed() < 5000);
}

void ReportEngineTest::hostileSizesAreBounded()
{
    // A band a million kilometres tall, repeated a billion times, with a memo as wide.
    const QByteArray huge = wrapPage(band("TfrxMasterData", "MasterData1", 0, 1e12,
                                          memo(-1e12, 0, 1e12, 1e12, "[Line#]", "StretchMode=\"smMaxHeight\""),
                                          "RowCount=\"1000000000\" Stretched=\"True\""),
                                     "PaperWidth=\"1e9\" PaperHeight=\"-5\" LeftMargin=\"1e9\"");
    // Absurd sizes do not make the template unreadable; the reader pulls them into range, the
    // width down to 5000 mm or less and the negative height up to at least 10 mm.
    ReportTemplate tpl = readOk(huge);
    QCOMPARE(tpl.pages.size(), 1);
    QVERIFY(tpl.pages[0].paperWidthMm <= 5000);
    QVERIFY(tpl.pages[0].paperHeightMm >= 10);
    QElapsedTimer t;
    t.start();
    RenderedReport r = renderReport(tpl, {}, {});
    QVERIFY(r.truncated);
    // Compared with the default option, not a literal, so the test follows a changed limit.
    QCOMPARE(r.pages.size(), RenderOptions().maxPages);
    QVERIFY(t.elapsed() < 20000);

    // Rows that take no room at all still stop: at the row bound, or when a page holds too much.
    const QByteArray flat = wrapPage(band("TfrxMasterData", "MasterData1", 0, 0, memo(0, 0, 100, 0, "x"),
                                          "RowCount=\"1000000000\""));
    // Bands of no height never fill a page, so the page limit cannot stop them. With one memo per
    // row, 5000 rows reach the row bound before the item bound, provided maxItemsPerPage stays
    // above 5000.
    RenderOptions few;
    few.maxRows = 5000;
    r = renderReport(readOk(flat), {}, {}, few);
    QVERIFY(r.truncated);
    QCOMPARE(r.pages.size(), 1);
    QVERIFY(r.warnings.join(QLatin1Char('\n')).contains("数据行超过 5000 行"));
    // With the default options the same template hits the item bound first, which holds only while
    // maxItemsPerPage is below the default maxRows.
    r = renderReport(readOk(flat), {}, {});
    QVERIFY(r.truncated);
    QCOMPARE(r.pages[0].items.size(), RenderOptions().maxItemsPerPage);
    QVERIFY(r.warnings.contains("页面内容太多，报表已截断"));
}

void ReportEngineTest::skippedContentIsNamed()
{
    const QByteArray xml = wrapPage(band(
        "TfrxReportTitle", "ReportTitle1", 0, 100,
        memo(0, 0, 200, 20, "标题")
            + "<TfrxBarCodeView Name=\"BarCode1\" Left=\"0\" Top=\"20\" Width=\"100\" Height=\"40\" Text=\"123\"/>"
              "<TfrxPictureView Name=\"Picture1\" Left=\"0\" Top=\"60\" Width=\"40\" Height=\"40\" "
              "Picture.PropData=\"0A544A504547496D616765DEADBEEF00\"/>"
            + "<TfrxPictureView Name=\"Picture2\" Left=\"40\" Top=\"60\" Width=\"40\" Height=\"40\" "
              "FileLink=\"../../../etc/passwd\"/>"
            + memo(200, 0, 200, 20, "[1/0]", "Name=\"Memo9\"") + memo(400, 0, 200, 20, "[SUM(<x.\"y\">,NoBand)]")));
    // Every object but the title has something wrong with it, and each must be named without
    // stopping the others. The failed [1/0] prints nothing and the sum over an unknown band prints
    // 0, which leaves "标题 0" as the page text.
    const RenderedReport r = renderReport(readOk(xml), {}, {});
    const QString warnings = r.warnings.join(QLatin1Char('\n'));
    QVERIFY2(warnings.contains("不支持的对象已跳过：TfrxBarCodeView（BarCode1）"), qPrintable(warnings));
    QVERIFY(warnings.contains("图片无法识别，已跳过：Picture1"));
    QVERIFY(warnings.contains("图片文件无法读取，已跳过：../../../etc/passwd"));   // outside the program folder
    QVERIFY(warnings.contains("对象 Memo9 的表达式 [1/0] 无法计算：除数为零"));
    QVERIFY(warnings.contains("合计引用的数据带不存在：NoBand"));
    QCOMPARE(r.pages.size(), 1);
    QCOMPARE(r.pageText(0), QStringLiteral("标题 0"));
    for (const RenderedItem& it : r.pages[0].items)
        QVERIFY(it.kind != RenderedItem::Kind::Picture);

    // A picture that does decode is kept: a 2x2 PNG stored behind its class name.
    QImage img(2, 2, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // The leading byte is the length of the class name, 10 for TPngObject. The escape ends at the
    // T because T is no hex digit; a name starting with A to F would be swallowed into it and need
    // a split literal.
    const QByteArray prop = QByteArray("\x0ATPngObject") + png;
    const QByteArray ok = wrapPage(band("TfrxReportTitle", "ReportTitle1", 0, 50,
                                        "<TfrxPictureView Name=\"Logo\" Left=\"0\" Top=\"0\" Width=\"40\" "
                                        "Height=\"40\" Picture.PropData=\"" + QString::fromLatin1(prop.toHex()) + "\"/>"));
    const RenderedReport withPicture = renderReport(readOk(ok), {}, {});
    QVERIFY(withPicture.warnings.isEmpty());
    QCOMPARE(withPicture.pages[0].items.size(), 1);
    // The image keeps its own 2 × 2 pixels; the 40 × 40 of the object is only the frame it is
    // placed in.
    QCOMPARE(withPicture.pages[0].items[0].image.size(), QSize(2, 2));
}

// Two kinds of gap: a dataset that is there but lacks the field, and a dataset not supplied at
// all. The first leaves the memo with just its literal 单, the second makes the data band print no
// rows, and the page still comes out.
void ReportEngineTest::missingDataIsNamedNotFatal()
{
    const QByteArray xml = wrapPage(
        band("TfrxPageHeader", "PageHeader1", 0, 20, memo(0, 0, 300, 20, "[frxDBDatasetz.\"nosuch\"]单"))
        + band("TfrxMasterData", "MasterData1", 30, 20, memo(0, 0, 300, 20, "[frxDBDataset1.\"a\"]"),
               "DataSet=\"frxDBDataset1\""));
    const RenderedReport r = renderReport(readOk(xml), {saleHeader()}, {});
    QCOMPARE(r.pages.size(), 1);
    QCOMPARE(r.pageText(0), QStringLiteral("单"));
    const QString warnings = r.warnings.join(QLatin1Char('\n'));
    QVERIFY(warnings.contains("数据集 frxDBDatasetz 中没有字段 nosuch"));
    QVERIFY(warnings.contains("缺少数据集：frxDBDataset1（数据带 MasterData1）"));
}

// The test class is declared in a .cpp file, so the moc output has to be included after it for
// Q_OBJECT to link.
QTEST_MAIN(ReportEngineTest)
#include "tst_report_engine.moc"
