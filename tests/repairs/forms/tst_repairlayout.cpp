// The repair screens as they are laid out, one table row per form: the caption, the pages, each
// grid's column titles in order with its total row or none and its popup entries in order (none: no
// popup at all), and the start
// values of edits, labels and date pickers. The shop's caption settings are set apart from the
// built-in titles, so that a title read from them shows as such and a fixed one stays fixed. The
// collection dialog opens on a repaired repair of its window, the detail views on a collected one
// of the query.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/TdmLookups.h"
#include "platform/IniFile.h"
#include "framework/DataGrid.h"
#include "repairs/Repairs.h"
#include "repairs/forms/spwx_frm.h"
#include "repairs/forms/spwx_qz_frm.h"
#include "repairs/forms/spwx_xz_frm.h"
#include "repairs/forms/wlsp_frm.h"
#include "repairs/forms/wlspwx_frm.h"
#include "repairs/forms/wxcx_ck_frm.h"
#include "repairs/forms/wxcx_xx_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Repairs;

namespace {
// The expectation for one grid. The name is the objectName passed to findChild, so renaming a grid
// in its form makes the lookup fail before any title is compared.
struct Grid {
    QString name;
    QStringList titles;      // the visible columns, in order
    bool footer = false;     // a "合计：" row under it
    QStringList popup;       // the entries in their order; none: the grid has no popup
};

// One row of the table. Calling make builds a new form on the heap and the caller owns the result.
// Grids and starts list only what is checked: a grid or edit of the form that has no entry here
// goes unnoticed.
struct Form {
    const char* tag;
    std::function<QWidget*()> make;
    QString caption;
    QStringList pages;
    QList<Grid> grids;
    QStringList starts;      // "objectName=text"; dates as yyyy-MM-dd, {today} and {monthAgo}
};

// The caption settings of the fixture: the serial word, the products (sp), the customers' name
// (sjk), the outside goods (wxsp) and the professional query (wlsp).
const QStringList kParts{"品名", "规格型", "机型", "机色", "售价", "折扣", "数量", "小计金额"};
// Namespace-scope constants in one source file are initialised from top to bottom, so this list
// must stay above kQuery, which copies it and appends the state column.
const QStringList kRepaired{"流水编号", "机身号", "品名", "客户名", "配件价格", "维修价格", "应付金额", "维修日期",
                            "规格型", "机型", "机色", "故障原因", "处理办法"};
// The three words for name, specification and model come from section wxsp. The fixture writes no
// colour word there, so the colour column expects the same word as sp has.
const QStringList kOutsideRepaired{"流水编号", "机身号", "外来品名", "客户名", "配件价格", "维修价格", "应付金额", "维修日期",
                                   "外来规格", "外来型号", "机色", "故障原因", "处理办法"};
const QStringList kQuery = kRepaired + QStringList{"状态"};
// Here the product words come from section wlsp, colour included, so a query that read the wxsp
// words instead would fail on these columns.
const QStringList kOutsideQuery{"流水编号", "机身号", "专业品名", "客户名", "配件价格", "维修价格", "应付金额", "维修日期",
                                "专业规格", "专业型号", "专业颜色", "故障原因", "处理办法", "状态"};

// Hidden columns are left out and the rest follow display order, so the comparison catches a moved
// or newly hidden column as well as a changed title.
QStringList titlesOf(const DataGrid* g)
{
    QStringList out;
    for (int c : g->visibleColumnsInOrder())
        out << g->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Hidden actions and separators are skipped, leaving only what the user can pick. A menu with
// nothing to pick gives an empty list, which matches a row whose popup is {}.
QStringList popupOf(const DataGrid* g)
{
    QStringList out;
    for (const QAction* a : g->contextMenu()->actions())
        if (a->isVisible() && !a->isSeparator())
            out << a->text();
    return out;
}

// Turns a widget into the text that a start value is compared with, trying one widget class after
// another. A new kind of widget in the table needs its own branch here.
QString textOf(const QWidget* w)
{
    // The date is formatted afresh instead of read from the screen, so the display format chosen
    // by the form does not affect the result.
    if (auto* d = qobject_cast<const QDateEdit*>(w))
        return d->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    // Many rows expect an empty text, such as "rzbx=". Returning an empty string for an
    // unsupported widget would let such a row pass, so this marker makes it fail.
    return QStringLiteral("<no text>");
}
}

class TestRepairLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { registerAllForms(); }
    // Qt Test runs this before every data row, so each form meets a fresh environment with the
    // same records and settings. If the check on the start fails, the row's test body is not run.
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        using Db::exec;
        exec("INSERT INTO sp (bianhao, mingcheng, lsjia, sfjkc, sfkb) VALUES ('P1', '手机', 1999, '是', '否'), "
             "('P2', '屏幕', 40, '是', '否')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '门店')");
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('K1', '张三')");
        // The collection dialogs preselect this account. Their rows expect "gscc=现金001", which is
        // leixing "现金" followed by kahao "001".
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('A1', '现金', '001', 0, '是')");
        // Each of the two repairs recorded in layout() uses 2 of P2, 4 together, so a stock of 10
        // covers them.
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 10, 'CK1')");
        IniFile& ini = dm().settings();
        // The serial word turns up inside longer captions too: with this value "RzEdit2Label" is
        // expected as "商品机身号：" and "shSerialBox" as "按机身号查询".
        ini.writeString("chother", "ch1", "机身号");
        // Only the first entry spells out std::tuple. It fixes the element type, and the braced
        // entries after it are converted to that type. The values are held as const char*, hence
        // fromUtf8 when they are written.
        for (const auto& [section, key, value] :
             {std::tuple{"sp", "mingcheng", "品名"}, {"sp", "guige", "规格型"}, {"sp", "xinghao", "机型"}, {"sp", "yase", "机色"},
              {"sjk", "mingcheng", "客户名"}, {"wxsp", "mingcheng", "外来品名"}, {"wxsp", "guige", "外来规格"},
              {"wxsp", "xinghao", "外来型号"}, {"wlsp", "mingcheng", "专业品名"}, {"wlsp", "guige", "专业规格"},
              {"wlsp", "xinghao", "专业型号"}, {"wlsp", "yase", "专业颜色"}})
            ini.writeString(section, key, QString::fromUtf8(value));
    }
    // By now the forms, which are locals of layout(), have been destroyed, so none of them
    // outlives the environment it was built on.
    void cleanup() { env.reset(); }

    // The column carries just an index into forms(), because a Form holding a std::function is not
    // a type the test data knows. The tag names the row in the output.
    void layout_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(forms().size()); ++i)
            QTest::newRow(forms().at(i).tag) << i;
    }
    // Prepares two repairs through the Repairs functions, opens the window and the query, then
    // builds the row's form and compares it with the table. The preparation is the same for every
    // row, including forms that make no use of it.
    void layout()
    {
        QFETCH(int, row);
        const Form f = forms().at(row);
        // a repaired after-sales repair for the collection, a collected one for the views
        const QDate today = QDate::currentDate();
        // The amounts are given, not calculated here, and have to agree: 40 × 2 = 80 for the part,
        // and 80 + 50 labour = 130, the total the collection dialog and the detail view are
        // expected to show.
        RepairPart part;
        part.productCode = "P2";
        part.warehouseCode = "CK1";
        part.price = Money::fromDouble(40);
        part.quantity = 2;
        part.total = Money::fromDouble(80);
        RepairDraft d;
        d.lines = {part};
        d.partsFee = Money::fromDouble(80);
        d.labourFee = Money::fromDouble(50);
        d.date = today;
        // Both serials go through registration and then the record with the same draft; only the
        // repair number changes. After the loop the draft still holds the number of SN-2.
        for (const char* serial : {"SN-1", "SN-2"}) {
            d.repairNumber = registerRepair(RepairKind::AfterSales, {serial, "P1", "XS2", Money(), "K1", today});
            record(RepairKind::AfterSales, d);
        }
        // This therefore collects SN-2 and leaves SN-1 repaired but not collected, which is why
        // the collection row expects "RzEdit2=SN-1". Both amounts are 130, so the detail view
        // shows 130 paid and 0 owed.
        collect(RepairKind::AfterSales, {d.repairNumber, 1, Money::fromDouble(130), Money::fromDouble(130), "A1", today});

        // The factories take no arguments, so a dialog cannot be handed its repair. The window and
        // the filled query must already be open and registered when make is called further down.
        Tspwx_frm window;
        FormRegistration windowReg(&window);
        Twxcx_ck_frm query;
        FormRegistration queryReg(&query);
        query.showAll(RepairKind::AfterSales);
        std::unique_ptr<QWidget> w(f.make());
        // Locals are destroyed in reverse order, so the registration ends before the form it
        // refers to is deleted. Keep it declared after the form.
        FormRegistration reg(w.get());

        QCOMPARE(w->windowTitle(), f.caption);
        QStringList pages;
        // A form without tabs leaves the list empty and matches a row whose pages are {}. A dialog
        // that gains tabs fails until its row lists them.
        if (auto* tabs = w->findChild<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                pages << tabs->tabText(i);
        QCOMPARE(pages, f.pages);
        for (const Grid& g : f.grids) {
            const auto* grid = w->findChild<DataGrid*>(g.name);
            // On failure this returns from layout(), so the lines below never use a null grid.
            QVERIFY2(grid, qPrintable(g.name));
            QCOMPARE(titlesOf(grid), g.titles);
            QCOMPARE(grid->isFooterVisible(), g.footer);
            // The total word is looked for in the first visible column, wherever that column
            // stands in the model.
            if (g.footer)
                QCOMPARE(grid->footerCellText(grid->visibleColumnsInOrder().value(0)), QString("合计："));
            QCOMPARE(popupOf(grid), g.popup);
        }
        for (const QString& start : f.starts) {
            // The text is split at the first "=" only, so an expected value may itself contain
            // one. "rzbx=" gives the name "rzbx" and an empty expected text.
            const QString name = start.section('=', 0, 0);
            // The placeholders are filled in at run time. addMonths stays within the shorter
            // month: on 31 March {monthAgo} becomes the last day of February.
            const QString expected = start.section('=', 1)
                                         .replace("{today}", today.toString("yyyy-MM-dd"))
                                         .replace("{monthAgo}", today.addMonths(-1).toString("yyyy-MM-dd"));
            const auto* child = w->findChild<QWidget*>(name);
            QVERIFY2(child, qPrintable(name));
            QCOMPARE(textOf(child), expected);
        }
    }

private:
    // The table is built once, on the first call. It holds lambdas and not widgets, so no form
    // exists until its row runs and the fixture has been written.
    static const QList<Form>& forms()
    {
        // Titles are mixed on purpose of the comparison: DBGridEh2 of the professional window
        // expects "商品名称", a word no setting contains, beside "机身号", which comes from the settings.
        static const QList<Form> table{
            {"after-sales window", [] { return new Tspwx_frm; }, "售后维修", {"送修商品", "维修商品", "已修商品"},
             {{"DBGridEh1", {"流水编号", "机身号", "品名", "规格型", "机型", "机色", "销售价格", "送修日期", "状态"},
               false, {"维修", "查看销售单据", "删除", "保存布局"}},
              {"DBGridEh2", kParts, true, {"添加商品", "删除商品", "修改", "保存布局"}},
              {"DBGridEh3", kRepaired, false, {"取走", "删除", "保存布局"}},
              {"DBGridEh4", kParts + QStringList{"出仓仓库"}, true, {"保存布局"}}},
             {"RzBitBtn1=机身号", "RzLabel23=请输入要维修商品的机身号", "serialCaption=机身号：", "DateTimePicker1={today}", "DateTimePicker2={today}",
              "warrantyCaption=保修：", "rzbx=", "dueCaption=是否到期：", "rzsfdq=", "stateCaption=状态：", "rzzt=",
              "rzpeijian=", "Rzweixiu=", "rzheji=", "RzBitBtn2=添加维修商品", "RzBitBtn3=历史维修"}},
            {"professional window", [] { return new Twlspwx_frm; }, "专业维修", {"外来商品", "添加维修商品", "维修", "维修取走"},
             {{"DBGridEh1", {"编号", "串号", "自编号", "外来品名", "拼音", "保修时间", "登记日期", "外来规格", "外来型号", "单位",
                             "颜色", "送修联系人", "备注"},
               false, {"保存布局", "修改字段"}},
              {"DBGridEh2", {"编号", "机身号", "商品名称", "商品规格", "商品型号", "商品颜色", "送修日期", "维修状态"}, false,
               {"保存布局", "维修", "删除"}},
              {"DBGridEh3", kParts, true, {"添加", "删除", "修改", "保存布局"}},
              {"DBGridEh5", kOutsideRepaired, false, {"取走", "保存布局", "删除"}},
              {"DBGridEh4", kParts + QStringList{"出仓仓库"}, true, {"保存布局"}}},
             {"RzBitBtn6=机身号", "RzLabel23=请输入要维修的机身号", "DateTimePicker1={monthAgo}", "DateTimePicker2={today}",
              "DateTimePicker3={today}", "DateTimePicker4={today}", "priceCaption=保修：", "rzbx=", "dueCaption=是否到期：",
              "rzsfdq=", "stateCaption=状态：", "rzzt=", "rzpeijian=", "Rzweixiu=", "rzheji=", "RzBitBtn7=添加维修商品"}},
            {"after-sales collection", [] { return new Tspwx_qz_frm; }, "维修取走", {}, {},
             {"RzEdit1Label=商品名称：", "RzEdit1=手机", "RzEdit2Label=商品机身号：", "RzEdit2=SN-1", "RzEdit3Label=配件费用：",
              "RzEdit3=80", "RzEdit4Label=维修费用：", "RzEdit4=50", "RzEdit5Label=总金额：", "RzEdit5=130",
              "zhekouLabel=折扣：", "zhekou=1", "yfjineLabel=应付金额：", "yfjine=130", "sfjineLabel=实际付款：", "sfjine=",
              "qkjineLabel=欠款金额：", "qkjine=", "gsccLabel=卡号：", "gscc=现金001", "DateTimePicker1Label=日期：",
              "DateTimePicker1={today}", "RzURLLabel1=打印选项", "RzBitBtn1=确定", "RzBitBtn2=取消"}},
            {"professional collection", [] { return new Twlspwx_qz_frm; }, "专业维修取走", {}, {},
             {"zhekou=1", "sfjine=", "gscc=现金001", "DateTimePicker1={today}"}},
            {"repair query", [] { return new Twxcx_ck_frm; }, "维修查询", {"售后维修", "专业维修"},
             {{"DBGridEh1", kQuery, false, {"保存布局", "查看配件", "删除", "查看销售单据"}},
              {"DBGridEh2", kOutsideQuery, false, {"保存布局", "查看配件", "删除"}}},
             {"DateTimePicker1={monthAgo}", "DateTimePicker2={today}", "DateTimePicker3={monthAgo}",
              "DateTimePicker4={today}", "shSerialBox=按机身号查询", "zySerialBox=按机身号查询", "shFilterBox=过滤",
              "shkh=", "shywy=", "zykh=", "zyywy=", "RzEdit1=", "RzEdit2="}},
            {"after-sales detail view", [] { return new Twxcx_xx_frm; }, "售后维修查询明细", {},
             {{"DBGridEh2", {"品名", "规格型", "机型", "机色", "机身号", "销售编号", "取走日期"}, false, {}},
              {"DBGridEh1", kParts, true, {"保存布局"}}},
             {"czkh=张三", "zjje=130", "sfjine=130", "qkjine=0"}},
            {"professional detail view", [] { return new Twlspwx_xx_frm; }, "专业维修单据", {},
             {{"DBGridEh2", {"专业品名", "专业规格", "专业型号", "专业颜色", "机身号", "手机编号", "取走日期"}, false, {}},
              {"DBGridEh1", kParts, true, {"保存布局"}}},
             {}},
            {"outside good", [] { return new Twlsp_frm; }, "专业维修商品添加", {"主要信息", "其它信息"}, {},
             {"spchLabel=串号：", "zbianhaoLabel=自编号：", "mingchengLabel=外来品名：", "pinyinLabel=拼音：",
              "bxsjLabel=保修时间：", "bxsj=6", "djrqLabel=登记日期：", "djrq={today}", "guigeLabel=外来规格：",
              "xinghaoLabel=外来型号：", "danweiLabel=单位：", "yanseLabel=颜色：", "lxfsLabel=联系方式：", "sxlxr=",
              "bzLabel=备注：", "RzBitBtn1=确定", "RzBitBtn2=取消"}},
            {"after-sales parts add", [] { return new Tspwx_xz_frm; }, "售后维修选择", {}, {},
             {"RzEdit3=1", "RzEdit2=1", "RzEdit4=0"}},
            {"professional parts add", [] { return new Twlspwx_xz_frm; }, "专业维修选择", {}, {},
             {"RzEdit3=1", "RzEdit2=1", "RzEdit4=0"}},
        };
        return table;
    }
};

// The test class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(TestRepairLayout)
#include "tst_repairlayout.moc"
