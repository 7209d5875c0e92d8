// The statistics forms over the small shop of the GUI-free tests: what each shows with its
// footers, the page and measure switches, the trees' filters, the printouts' templates and
// variables, the default page, and the main window's entries.
#include "../../statistics/StatisticsShop.h"
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/GridModel.h"
#include "core/Prompt.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "core/SqlListModel.h"
#include "framework/plmDBTreeView.h"
#include "framework/RecordingReportHost.h"
#include "statistics/forms/tj_fl_frm.h"
#include "statistics/forms/tj_frm.h"
#include "statistics/forms/tj_mx_frm.h"
#include "statistics/forms/tj_yybb_frm.h"
#include "report/ReportTestData.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/TemplateReader.h"
#include "shell/forms/mainjc_frm.h"

#include <QAbstractButton>
#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QValueAxis>

#include <cmath>

using namespace report;

namespace {
// The facts checked in these tests lie in March 2026, and the end day counts: S3 and S4 are dated
// 2026-03-31 and belong to the month's five rows. Tests that expect March figures set both dates
// themselves, because the forms open on a current period that holds none of these documents.
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

// Finds the column by field name and returns the footer as formatted text, so an expected value
// needs the column's decimals: "2069.98" for an amount, "6" for a quantity.
QString footer(DataGrid* grid, const QString& field)
{
    return grid->footerCellText(grid->model()->columnIndex(field));
}

// Reads the model from top to bottom, so a comparison checks the order of the rows as well as
// which ones are there. A null value comes back as an empty string.
QStringList column(DataGrid* grid, const QString& field)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->value(r, field).toString();
    return out;
}

// A QLabel has no click() as a button has, so a real left press and release is sent to it.
void clickLabel(QLabel* label)
{
    QTest::mouseClick(label, Qt::LeftButton);
}

// Searches the form's children at any depth and compares the whole text, full-width brackets
// included. The first match is returned, or null when no action has that text.
QAction* menuAction(QWidget* form, const QString& text)
{
    for (QAction* a : form->findChildren<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}
}

// Qt Test runs init() and cleanup() around each test function and each data row, so a test may
// change settings or dates without a later one depending on it. The expected figures rest on the
// rows of StatisticsShop::fill() plus the one salesperson added in init().
class TestStatisticsForms : public DbFixture {
    Q_OBJECT

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        // A failed check here makes Qt Test skip the test function, so no form is built over a
        // shop that did not open.
        QVERIFY(openShop());
        StatisticsShop::fill();
        // The current salesperson needs a name, as the printouts show it: 业务员名称 is expected to be
        // 管理员. The row also puts ADM ahead of Y1 and Y2 in the salesperson tree, which the child
        // index in detail() relies on.
        Db::exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('ADM', '管理员')");
        dm().CurrentSalespersonCode = "ADM";
        // entriesOfTheMainWindow() compares the whole list of opened forms, so it has to start
        // empty.
        ModalRunner::clearOpened();
    }
    // Stands in place of the base's cleanup, so it has to call that one itself, which it does
    // last.
    void cleanup()
    {
        ModalRunner::clearScript();
        FormRegistry::clear();
        DbFixture::cleanup();
    }

    // The month page lists the facts in date order with exact footers; a page switch re-queries
    // the day; the printouts get the mode's variables.
    void dayAndMonthReport()
    {
        // Must exist before a print button is clicked: it records the template, variables and
        // datasets of each call, and the checks read the latest of them.
        RecordingReportHost host;
        Ttj_frm form(Statistics::sales());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.fromDate->setDate(kFrom);
        form.toDate->setDate(kTo);
        form.dayDate->setDate(kTo);
        // The dates are set first because changing the page runs the query by itself; no find
        // button is clicked here.
        form.pages->setCurrentIndex(1);
        QCOMPARE(column(form.grid, "liushuihao"), (QStringList{"S1", "T0", "S2", "S3", "S4"}));
        // The return is subtracted: 2000 - 1000 + 999.99 + 19.99 + 50 = 2069.98.
        QCOMPARE(footer(form.grid, "xjjine"), QString("2069.98"));
        // The rows keep four decimals and the footer shows two: 399 - 200 + 99.6198 + 9.99 + 30 =
        // 338.6098, shown as 338.61.
        QCOMPARE(footer(form.grid, "mltj"), QString("338.61"));
        QCOMPARE(footer(form.grid, "shuliang"), QString("6"));
        // The product name column has nothing to add up, so its footer carries the label of the
        // totals row.
        QCOMPARE(form.grid->footerCellText(form.grid->model()->columnIndex("spmingcheng")), QString("合计："));
        form.findChild<QPushButton*>("RzBitBtn4")->click();   // 打印 of the month page
        QCOMPARE(host.calls.last().templateFile, QString("统计天月销售.fr3"));
        QCOMPARE(host.calls.last().variables.value("开始日期").toString(), QString("从： 2026-03-01"));
        QCOMPARE(host.calls.last().variables.value("业务员名称").toString(), QString("管理员"));
        // Four sales and one return: the printout gets the same facts as the grid.
        QCOMPARE(host.calls.last().dataset("frxDBDataset1")->rowCount(), 5);
        menuAction(&form, "按客户（打印）")->trigger();
        QCOMPARE(host.calls.last().templateFile, QString("统计天月销售(客户).fr3"));

        // "导出xls": every row to the chosen file; a folder that cannot be written is reported
        ScriptedPrompt prompt;
        QTemporaryDir dir;
        // The answer is queued before the click, because the export asks for its file during the
        // click.
        prompt.pushFile(dir.filePath("statistics.txt"));
        form.findChild<QPushButton*>("RzBitBtn7")->click();
        QFile written(dir.filePath("statistics.txt"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        // Decoding as UTF-8 has to give the product name back, and the return has to keep its
        // minus sign and appear without a thousands separator.
        QVERIFY(text.contains("乙手机") && text.contains("-1000.00"));
        // The parent folders do not exist, so the file cannot be created. The export must then
        // leave no file behind and end with an error message.
        prompt.pushFile(dir.filePath("missing/folder/statistics.txt"));
        form.findChild<QPushButton*>("RzBitBtn7")->click();
        QVERIFY(!QFile::exists(dir.filePath("missing/folder/statistics.txt")));
        QVERIFY2(prompt.calls.last().kind == "error", qPrintable(prompt.texts().join('|')));

        // Back on the day page the query uses dayDate, set at the start to March 31, which leaves
        // S3 and S4: 19.99 + 50 = 69.99.
        form.pages->setCurrentIndex(0);
        QCOMPARE(form.mode(), Statistics::ReportMode::Day);
        QCOMPARE(column(form.grid, "liushuihao"), (QStringList{"S3", "S4"}));
        QCOMPARE(footer(form.grid, "xjjine"), QString("69.99"));
        form.findChild<QPushButton*>("RzBitBtn5")->click();
        // In day mode the start date is the bare day, without the "从： " of the month page, and the
        // end date is empty.
        QCOMPARE(host.calls.last().variables.value("开始日期").toString(), QString("2026-03-31"));
        QCOMPARE(host.calls.last().variables.value("结束日期").toString(), QString());
    }

    // The count and footers of the period come from its lean totals; a search or the filter row
    // narrows them to the rows shown, and clearing it gives the period's again.
    void footersFollowSearchAndFilterRow()
    {
        Ttj_frm form(Statistics::sales());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.pages->setCurrentIndex(1);
        form.fromDate->setDate(kFrom);
        form.toDate->setDate(kTo);
        // Here the dates change after the page switch, so the button is needed to query the new
        // period.
        form.monthFindButton->click();
        QCOMPARE(footer(form.grid, "xjjine"), QString("2069.98"));
        // The search matches the customer's name and leaves S2 and S3: 999.99 + 19.99 = 1019.98,
        // with a profit of 99.6198 + 9.99 = 109.6098, shown as 109.61.
        form.grid->model()->quickFilter("李四");
        QCOMPARE(column(form.grid, "liushuihao"), (QStringList{"S2", "S3"}));
        QCOMPARE(footer(form.grid, "xjjine"), QString("1019.98"));
        QCOMPARE(footer(form.grid, "mltj"), QString("109.61"));
        form.grid->model()->clearQuickFilter();
        // Set after the search is cleared, so the filter row narrows alone. The return T0 is the
        // one fact with a negative quantity.
        form.grid->model()->setFieldFilters({{"shuliang", "<0"}});
        QCOMPARE(column(form.grid, "liushuihao"), QStringList{"T0"});
        QCOMPARE(footer(form.grid, "xjjine"), QString("-1000.00"));
        form.grid->model()->setFieldFilters({});
        QCOMPARE(form.grid->model()->rowCount(), 5);
        QCOMPARE(footer(form.grid, "shuliang"), QString("6"));
    }

    // "设置成默认" stores the page; the next form opens on it and queries it at once.
    void defaultPage()
    {
        ScriptedPrompt prompt;
        {
            // The inner block destroys this form before the next is built, so the page can reach
            // the second form through the stored setting and not through a live object.
            Ttj_frm form(Statistics::purchases());
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.pages->currentIndex(), 0);
            clickLabel(form.monthDefaultLabel);
            QCOMPARE(prompt.lastText(), QString("修改成功"));
            // The purchase side stores its page under a key of its own. The default passed is 0,
            // so the 1 must have been written, while "pageindex" has to stay at 0.
            QCOMPARE(dm().settings().readInteger("tj_frm", "tj_jh_frm", 0), 1);
            QCOMPARE(dm().settings().readInteger("tj_frm", "pageindex", 0), 0);
        }
        // Built without a side argument, yet it must read the setting stored through Ttj_frm with
        // the purchases side.
        Ttj_jh_frm again;
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.pages->currentIndex(), 1);
        QCOMPARE(again.mode(), Statistics::ReportMode::Month);
        // Purchases have a price column and no profit column; columnIndex() gives -1 for a field
        // that is not there.
        QVERIFY(again.grid->model()->columnIndex("jinjia") >= 0);
        QCOMPARE(again.grid->model()->columnIndex("mltj"), -1);
    }

    // The summary: returns only when ticked, the chart titled by the key, a measure rebuilds only
    // the chart, and the print takes the template of the grouping last searched.
    void summaryAndChart()
    {
        RecordingReportHost host;
        Ttj_fl_frm form(Statistics::sales());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.grid->model()->rowCount(), 0);   // this month has no sales
        QCOMPARE(form.chart->title(), QString("客户名称前10名排行"));
        QVERIFY(form.bars().isEmpty());
        form.fromDate->setDate(kFrom);
        form.toDate->setDate(kTo);
        form.findButton->click();
        // Groups come with the largest amount first: 张三 has 2000 + 50 = 2050, 李四 999.99 + 19.99 =
        // 1019.98.
        QCOMPARE(column(form.grid, "客户名称"), (QStringList{"张三", "李四"}));
        QCOMPARE(footer(form.grid, "金额"), QString("3069.98"));
        QCOMPARE(form.bars(), (QStringList{"张三=2050", "李四=1019.98"}));
        // Ticking the box takes effect with the next search. The return of 1000 belongs to 张三,
        // whose 1050 still ranks above 1019.98.
        form.withReturnsBox->setChecked(true);
        form.findButton->click();
        QCOMPARE(footer(form.grid, "金额"), QString("2069.98"));
        QCOMPARE(form.bars(), (QStringList{"张三=1050", "李四=1019.98"}));

        form.keyButtons.at(2)->setChecked(true);   // 按商品
        form.findButton->click();
        QVERIFY(form.grid->isColumnVisible("类型"));
        QCOMPARE(form.chart->title(), QString("商品名称前10名排行"));
        // a product no longer in sp keeps its bar with an empty label
        QCOMPARE(form.bars(), (QStringList{"甲手机=1000", "乙手机=999.99", "=50", "耳机=19.99"}));
        // Bars are matched to labels by position, so both counts must agree. QBarCategoryAxis does
        // not append a null or repeated category; if the nameless product were dropped there, 耳机
        // would slide from position 3 to 2 and stand under the wrong bar.
        QCOMPARE(form.series->barSets().first()->count(), 4);
        const auto* axis = qobject_cast<QBarCategoryAxis*>(form.chart->axes(Qt::Horizontal).first());
        QVERIFY(axis);
        QCOMPARE(axis->count(), 4);
        QCOMPARE(axis->at(3), QString("耳机"));
        // With the return counted 甲手机 has 2 - 1 = 1 piece against 3 of 乙手机, so the chart's order
        // turns round. The grid keeps its order by amount, 1000 before 999.99.
        form.measureButtons.at(1)->setChecked(true);   // 数量: the chart alone follows
        QCOMPARE(form.bars().first(), QString("乙手机=3"));
        QCOMPARE(column(form.grid, "商品名称").first(), QString("甲手机"));

        form.keyButtons.at(4)->setChecked(true);   // changed, not searched: the print stays on 按商品
        form.printButton->click();
        // The number in the template's name follows the position of the searched key button: 0 for
        // customers, 1 for warehouses, 2 for products. The dataset's name ends in the same number.
        QCOMPARE(host.calls.last().templateFile, QString("销售统计qry2.fr3"));
        QVERIFY(host.calls.last().dataset("frxDBDataset2"));
        QCOMPARE(host.calls.last().variables.value("结束日期").toString(), QString("到： 2026-03-31"));
        form.findButton->click();
        QCOMPARE(form.chart->title(), QString("日期前10名排行"));
        QVERIFY(!form.grid->isColumnVisible("类型"));
    }

    // Designing the template of another grouping leaves the grid on its own groups through a
    // re-sort and a reload; the 数量 chart steps by whole units.
    void designOfAnotherGroupingLeavesTheGrid()
    {
        RecordingReportHost host;
        Ttj_fl_frm form(Statistics::sales());
        form.show();
        form.fromDate->setDate(kFrom);
        form.toDate->setDate(kTo);
        form.findButton->click();
        QCOMPARE(column(form.grid, "客户名称"), (QStringList{"张三", "李四"}));
        // Looked up by object name, so the text is checked too, to be sure the entry is the
        // warehouse one.
        QAction* warehouses = form.designButton->menu()->findChild<QAction*>("N2");
        QVERIFY(warehouses && warehouses->text() == QString("按仓库（设计）"));
        warehouses->trigger();
        QCOMPARE(host.calls.last().templateFile, QString("销售统计qry1.fr3"));
        QVERIFY(host.calls.last().dataset("frxDBDataset1")->rows.size() > 0);
        // Sorting makes the list read its rows again. Had the design of the warehouse template
        // replaced the groups behind the grid, the customers would no longer come back here or in
        // the reload below.
        form.list->sql()->setSortOrder({qMakePair(QString("金额"), Qt::AscendingOrder)});
        QCOMPARE(column(form.grid, "客户名称"), (QStringList{"李四", "张三"}));
        form.list->reload();
        QCOMPARE(column(form.grid, "客户名称"), (QStringList{"李四", "张三"}));

        form.keyButtons.at(1)->setChecked(true);   // 按仓库: three phones at most
        form.findButton->click();
        form.measureButtons.at(1)->setChecked(true);   // 数量
        const auto* y = qobject_cast<QValueAxis*>(form.chart->axes(Qt::Vertical).first());
        QVERIFY(y);
        QCOMPARE(y->labelFormat(), QString("%.0f"));
        // A whole span with one tick more than its length means steps of exactly 1. With the
        // "%.0f" format, steps of a half would print the same label twice. The fullest warehouse
        // has 3 pieces, and the axis ends at 4.
        QCOMPARE(std::fmod(y->max() - y->min(), 1.0), 0.0);
        QCOMPARE(y->tickCount(), int(y->max() - y->min()) + 1);
        QCOMPARE(y->max(), 4.0);
    }

    void purchaseSummaryHasNoPrintOrProfit()
    {
        Ttj_jhfl_frm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A child of a hidden form is invisible anyway, so this check says something about the
        // button only because the form is already shown.
        QVERIFY(!form.printButton->isVisible());
        // Amount and quantity remain; purchases carry no cost to take a profit from.
        QCOMPARE(form.measureButtons.size(), 2);
        QCOMPARE(form.keyButtons.first()->text(), QString("按供货商"));
        form.fromDate->setDate(kFrom);
        form.toDate->setDate(kTo);
        form.withReturnsBox->setChecked(true);
        form.findButton->click();
        // 7000 - 1400 returned + 1002 = 6602.00, so 甲供 keeps 5600 in the chart.
        QCOMPARE(footer(form.grid, "金额"), QString("6602.00"));
        QCOMPARE(form.chart->title(), QString("供货商前10名排行"));
        QCOMPARE(form.bars(), (QStringList{"甲供=5600", "乙供=1002"}));
    }

    // The detail: kinds, the customer and salesperson trees, the commission on 按经办人 only.
    void detail()
    {
        Ttj_mx_frm form(Statistics::sales());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.usesCategoryTree());
        form.fromDate->setDate(kFrom);
        form.toDate->setDate(kTo);
        form.kindButtons.at(1)->setChecked(true);   // 退货
        form.queryButton->click();
        QCOMPARE(column(form.grid, "liushuihao"), QStringList{"T0"});
        QCOMPARE(footer(form.grid, "mltj"), QString("-200.00"));
        // The commission column is left out of the model altogether, not merely hidden, while the
        // page is not the salesperson's.
        QCOMPARE(form.grid->model()->columnIndex("khjf"), -1);

        form.kindButtons.at(2)->setChecked(true);   // 实际销售
        form.pages->setCurrentIndex(1);
        QTreeWidgetItem* root = form.partyTree->topLevelItem(0);
        QCOMPARE(root->text(0), QString("全部"));
        QTreeWidgetItem* zhang = root->child(0);
        QCOMPARE(zhang->text(0), QString("张三"));
        form.partyTree->setCurrentItem(zhang);
        // The signal is emitted by hand in place of a double click on the row. It must run the
        // query on its own, for the customer just made current; no query button follows.
        emit form.partyTree->itemDoubleClicked(zhang, 0);
        QCOMPARE(column(form.grid, "liushuihao"), (QStringList{"S1", "T0", "S4"}));
        // The root 全部 sets no filter, so all five facts return.
        form.partyTree->setCurrentItem(root);
        form.queryButton->click();
        QCOMPARE(form.grid->model()->rowCount(), 5);

        form.pages->setCurrentIndex(2);
        QTreeWidgetItem* wang = form.salespersonTree->topLevelItem(0)->child(1);   // by code: ADM, Y1, Y2
        QCOMPARE(wang->text(0), QString("小王"));
        form.salespersonTree->setCurrentItem(wang);
        form.queryButton->click();
        QVERIFY(form.showsCommission());
        QCOMPARE(column(form.grid, "liushuihao"), (QStringList{"S1", "T0", "S3"}));
        // S1 gives 20, the return takes back 10 and S3 adds 0, which makes 10.00.
        QCOMPARE(footer(form.grid, "khjf"), QString("10.00"));

        form.pages->setCurrentIndex(0);   // a category includes its sub-categories
        // The category may sit at any depth, so the whole tree is walked, not just its top level.
        QTreeWidgetItem* c1 = nullptr;
        for (QTreeWidgetItemIterator it(form.categoryTree); *it; ++it)
            if ((*it)->text(0) == "手机")
                c1 = *it;
        QVERIFY(c1);
        form.categoryTree->setCurrentItem(c1);
        form.queryButton->click();
        QVERIFY(!form.showsCommission());
        // S2 is the row that shows the descent: its product is filed under a sub-category of 手机.
        QCOMPARE(column(form.grid, "liushuihao"), (QStringList{"S1", "T0", "S2"}));
    }

    void purchaseDetailOpensOnSuppliersAndGroupingTree()
    {
        // Written before the form is built, because this setting decides which tree the form
        // creates; the other tree's pointer stays null.
        dm().settings().writeBool("othertreeview", "tree2", false);
        Ttj_jhmx_frm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.pages->currentIndex(), 1);
        QCOMPARE(form.pages->tabText(1), QString("按供货商"));
        QVERIFY(form.groupingTree && !form.categoryTree);
        form.fromDate->setDate(kFrom);
        form.toDate->setDate(kTo);
        form.kindButtons.at(2)->setChecked(true);
        form.pages->setCurrentIndex(0);
        // Top nodes of this tree name an attribute and their children its values, so the filter is
        // picked one level below 厂家.
        QTreeWidgetItem* makers = form.groupingTree->topLevelItem(1);
        QCOMPARE(makers->text(0), QString("厂家"));
        QTreeWidgetItem* second = nullptr;
        for (int i = 0; i < makers->childCount(); ++i)
            if (makers->child(i)->text(0) == "乙厂")
                second = makers->child(i);
        QVERIFY(second);
        form.groupingTree->setCurrentItem(second);
        form.queryButton->click();
        QCOMPARE(column(form.grid, "liushuihao"), QStringList{"J2"});
        form.groupingTree->setCurrentItem(makers);   // a top node filters nothing
        form.queryButton->click();
        QCOMPARE(column(form.grid, "liushuihao"), (QStringList{"J1", "R1", "J2"}));
        QCOMPARE(footer(form.grid, "xjjine"), QString("6602.00"));
    }

    void businessReport()
    {
        RecordingReportHost host;
        Ttj_yybb_frm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList items;
        for (int i = 0; i < form.warehouseCombo->count(); ++i)
            items << form.warehouseCombo->itemText(i) + "=" + form.warehouseCombo->itemData(i).toString();
        // The third warehouse, 空仓, has documents but no stock rows and is therefore not offered.
        QCOMPARE(items, (QStringList{"全部=quanbu", "一号仓=K1", "二号仓=K2"}));
        QCOMPARE(footer(form.grid, "库存"), QString("16"));   // today: the stock only
        form.fromDate->setDate(kFrom);
        form.toDate->setDate(kTo);
        form.queryButton->click();
        // Sales and customer returns have columns of their own and are not set off against each
        // other: 3069.98 is the amount before the 1000.00 returned.
        QCOMPARE(footer(form.grid, "销售金额"), QString("3069.98"));
        QCOMPARE(footer(form.grid, "客户退货金额"), QString("1000.00"));
        QCOMPARE(footer(form.grid, "进货"), QString("14"));
        form.warehouseCombo->setCurrentIndex(1);
        form.queryButton->click();
        // Index 1 is 一号仓, which holds 8 + 4 of the 16 pieces in stock.
        QCOMPARE(footer(form.grid, "库存"), QString("12"));
        form.printButton->click();
        QCOMPARE(host.calls.last().templateFile, QString("公司时段报表.fr3"));
        // The variable named for the company carries the chosen warehouse in this report.
        QCOMPARE(host.calls.last().variables.value("公司名称").toString(), QString("仓库：一号仓"));
        // A product is listed if it has stock or any movement in the warehouse: 耳机 has no stock
        // left there but was sold once, so it makes the third row.
        QCOMPARE(host.calls.last().dataset("frxDBDataset1")->rowCount(), 3);
    }

    // Every statistics entry of the main window opens its form.
    void entriesOfTheMainWindow()
    {
        ScriptedPrompt prompt;
        dm().CurrentUserId = 2;
        TMainjc_frm main;
        // Answers each modal form at once with result 0, so that a click returns and the next
        // entry can be tried.
        ModalRunner::setScript([](QWidget*) { return 0; });
        const QStringList keys{"tj_frm", "tj_fl_frm", "tj_mx_frm", "tj_jh_frm", "tj_jhfl_frm", "tj_jhmx_frm", "tj_yybb_frm"};
        for (const QString& key : keys) {
            QAbstractButton* b = main.buttonOf("p3_" + key);
            // click() does nothing on a disabled button, so checking this first names the entry at
            // fault instead of leaving a gap in the list compared at the end.
            QVERIFY2(b && b->isEnabled(), qPrintable(key));
            b->click();
        }
        // the top picture button 销售汇总 opens the day/month sales report
        QAbstractButton* top = main.buttonOf("PNGButton7");
        QVERIFY(top && top->isEnabled());
        top->click();
        // Compares the order too: the seven entries as clicked, then the day/month report once
        // more from the top button.
        QCOMPARE(ModalRunner::opened(), keys + QStringList{"tj_frm"});
    }

    // The shipped templates over the forms' rows, read back from the PDF: a list and a
    // cross-tab of each family, a summary and the business report, in the default set and
    // each pack.
    void templatesRenderToPdf_data()
    {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        const QStringList packs{"", "A4纸张/", "连续纸/", "单据样式/"};
        for (const QString& pack : packs) {
            // Ten files in each of four packs give 40 data rows. Pack and file together form the
            // row's name, which keeps the same file apart in different packs.
            const auto row = [&](const char* file, const QStringList& expected) {
                QTest::newRow(qPrintable(pack + file)) << pack << QString::fromUtf8(file) << expected;
            };
            // The templates print thousands separators, so the expected text is "2,069.98" where
            // the grid's footer shows "2069.98".
            row("统计天月销售.fr3", {"实际销售报表", "从：2026-03-01", "甲手机", "合计：共5条", "2,069.98", "338.61", "制表人：管理员"});
            row("统计天月销售(客户).fr3", {"张三", "李四", "合计"});
            row("复件统计天月销售.fr3", {"销售明细", "乙手机", "合计：共5条", "2,069.98"});
            row("复件统计天月销售(业务员).fr3", {"小王", "小李"});
            row("统计天月进货.fr3", {"实际进货报表", "甲供", "合计：共3条", "6,602.00"});
            row("统计天月进货(仓库).fr3", {"一号仓", "二号仓"});
            row("复件统计天月进货.fr3", {"进货明细", "合计：共3条", "6,602.00"});
            row("复件统计天月进货(日期).fr3", {"2026-03-01", "2026-03-31"});
            row("销售统计qry0.fr3", {"销售汇总", "张三", "李四", "合计：共2项", "2,069.98"});
            row("公司时段报表.fr3", {"营业报表", "仓库：全部", "甲手机", "库存品", "合计：共5种商品", "3,069.98"});
        }
    }
    void templatesRenderToPdf()
    {
        // The file name decides which form supplies the rows: the summary and the business report
        // by their prefixes, the detail by 复件, and the day/month report for the rest. 进货 in the
        // name picks the purchase side.
        QFETCH(QString, pack);
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QList<ReportDataset> sets;
        ReportVariables variables;
        const bool purchase = file.contains("进货");
        const bool detail = file.startsWith("复件");
        if (file.startsWith("销售统计qry")) {
            Ttj_fl_frm form(Statistics::sales());
            form.show();
            form.fromDate->setDate(kFrom);
            form.toDate->setDate(kTo);
            form.withReturnsBox->setChecked(true);
            form.findButton->click();
            // Created after the search and before the print click, which is the call it has to
            // record. Datasets and variables are copied out, as host and form both end with this
            // block.
            RecordingReportHost host;
            form.printButton->click();
            sets = host.calls.last().datasets;
            variables = host.calls.last().variables;
        } else if (file.startsWith("公司时段")) {
            Ttj_yybb_frm form;
            form.show();
            form.fromDate->setDate(kFrom);
            form.toDate->setDate(kTo);
            form.queryButton->click();
            RecordingReportHost host;
            form.printButton->click();
            sets = host.calls.last().datasets;
            variables = host.calls.last().variables;
        } else if (detail) {
            Ttj_mx_frm form(purchase ? Statistics::purchases() : Statistics::sales());
            form.show();
            form.fromDate->setDate(kFrom);
            form.toDate->setDate(kTo);
            form.kindButtons.at(2)->setChecked(true);
            // On this page nothing is picked in the tree, so the rows are the whole period's, as
            // the expected totals require.
            form.pages->setCurrentIndex(1);
            form.queryButton->click();
            sets = {form.reportRows()};
            variables = form.reportVariables();
        } else {
            Ttj_frm form(purchase ? Statistics::purchases() : Statistics::sales());
            form.show();
            form.fromDate->setDate(kFrom);
            form.toDate->setDate(kTo);
            // The page change queries the month, so the rows can be taken straight afterwards.
            form.pages->setCurrentIndex(1);
            sets = {form.reportRows()};
            variables = form.reportVariables();
        }
        ReportTemplate tpl;
        QString error;
        QVERIFY2(readTemplateFile(TestEnv::sourceDir() + "/resources/report/" + pack + file, &tpl, &error), qPrintable(error));
        const RenderedReport r = renderReport(tpl, sets, variables);
        // A single warning from the renderer fails the row, even if the expected words would be
        // found in the PDF.
        QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join('\n')));
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        QVERIFY2(writePdf(r, pdf, &error), qPrintable(error));
        // With TXL_SHOTS naming a folder, the PDFs of the default set are also kept there for
        // viewing. QFile::copy does not overwrite, so a file left from an earlier run stays as it
        // is.
        if (pack.isEmpty() && !qEnvironmentVariable("TXL_SHOTS").isEmpty())
            QFile::copy(pdf, qEnvironmentVariable("TXL_SHOTS") + "/" + QString(file).replace(".fr3", ".pdf"));
        // Spacing in text read back from a PDF depends on the layout, so it is compared without
        // spaces: the variable "从： 2026-03-01" is found as "从：2026-03-01".
        const QString text = reporttest::squeezed(reporttest::pdfText(pdf));
        for (const QString& e : expected)
            QVERIFY2(text.contains(QString(e).remove(' ')), qPrintable(e + " in " + text.left(400)));
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestStatisticsForms)
#include "tst_statisticsforms.moc"
