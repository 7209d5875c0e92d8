// Report templates (.fr3) as found in report/ or a pack: any bytes end in a template or a
// message, and a template read is laid out on a small sale within its bounds.
#include "report/ReportEngine.h"
#include "report/TemplateReader.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

QList<ReportDataset> smallSale()
{
    // Values belong to the field names by position. The amounts agree across the datasets: 5998 +
    // 299 = 6297 due, less 6000 paid leaves 297.
    const ReportDataset header{ReportNames::Header,
                               {"liushuihao", "riqi", "czkhmc", "yfjine", "sfjine", "qkjine", "beizhu"},
                               {{"XS1024", "2026-12-16", "王小明", 6297.0, 6000.0, 297.0, "送货上门"}}};
    ReportDataset lines{ReportNames::Lines, {"spmingcheng", "spxinghao", "ch1", "shuliang", "danjia", "xjjine"}, {}};
    // Two serial numbers share one field, parted by a carriage return, to match the quantity of 2.
    lines.rows << QVariantList{"智能手机X9", "X9-128G", "861234567800001\r861234567800002", 2.0, 2999.0, 5998.0};
    lines.rows << QVariantList{"蓝牙耳机", "BT-02", "", 1.0, 299.0, 299.0};
    ReportDataset list{ReportNames::ListRows, {"liushuihao", "riqi", "czkhmc", "yfjine"}, {}};
    // Gives XS0 to XS11 with amounts from 0 to 115.5, the two customer names taking turns.
    for (int i = 0; i < 12; ++i)
        list.rows << QVariantList{QStringLiteral("XS%1").arg(i), "2026-12-16", i % 2 ? "王小明" : "李娜", 10.5 * i};
    return {header, lines, list};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The platform is chosen when the application object is built, so this must be set before
    // that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does,
    // here until the process ends.
    static int argc = 1;
    static char name[] = "fuzz_template";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QList<ReportDataset> sale = smallSale();
    static const ReportVariables variables{{"公司名称", "新华数码通讯店"}, {"金额大写", "陆仟贰佰玖拾柒元整"}};
    report::ReportTemplate tpl;
    QString error;
    if (!report::readTemplate(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &tpl, &error))
        return 0;
    report::RenderOptions options;
    // A fixed time keeps a run repeatable: the same input does not depend on the clock.
    options.now = QDateTime(QDate(2026, 12, 16), QTime(10, 0));
    options.maxPages = 20;
    options.maxRows = 2000;
    options.maxItemsPerPage = 2000;
    const report::RenderedReport out = report::renderReport(tpl, sale, variables, options);
    // Exactly 20 pages pass and 21 abort, which the fuzzer records as a crash.
    if (out.pages.size() > options.maxPages) {
        std::fprintf(stderr, "property broken: pages beyond the bound\n");
        std::abort();
    }
    return 0;
}
