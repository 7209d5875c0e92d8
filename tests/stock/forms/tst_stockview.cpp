// The stock view, its unit-serial list and detail dialog, the serial trace and the serial edit
// as the staff use them.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/GridLayoutStore.h"
#include "core/ListQuery.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/RecordingReportHost.h"
#include "framework/plmDBTreeView.h"
#include "core/SqlListModel.h"
#include "purchasing/PurchaseViewOpeners.h"
#include "stock/StockFixture.h"
#include "stock/StockLedger.h"
#include "stock/StockRowSource.h"
#include "stock/forms/kc_detail_frm.h"
#include "stock/forms/kc_frm.h"
#include "stock/forms/kc_spch_frm.h"
#include "stock/forms/spch_ck_frm.h"
#include "stock/forms/spch_xg.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/TemplateReader.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {
using Db::exec;

// The footer as shown: "合计：|rows|qty|amount" under warehouse, product name, quantity, amount.
QString footer(Tkc_frm& v)
{
    GridModel* m = v.list->model();
    QStringList cells;
    for (const char* f : {"ckmingcheng", "spmingcheng", "kcshuliang", "kcjine"}) {
        const int c = gridColumnIndex(m->columns(), f);
        cells << (c < 0 ? QString("-") : v.grid->footerCellText(c));
    }
    return cells.join('|');
}

void denyAmounts()
{
    const int right = Sql::scalar(dm().db(), "SELECT id FROM pass WHERE compass = 'kcjine'").toInt();
    exec("INSERT INTO logpass (logid, passid, enable) VALUES (?, ?, 0)", {dm().CurrentUserId, right});
}

// The view's first rows come in beside; taken here at once.
void firstRowsIn(Tkc_frm& v) { v.list->sql()->finishLoading(); }

void selectWarehouse(Tkc_frm& v, const QString& code) { v.warehouseCombo->setCurrentIndex(v.warehouseCombo->findData(code)); }

QTreeWidgetItem* nodeNamed(QTreeWidget* tree, const QString& text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

void shoot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TXL_SHOTS");
    if (dir.isEmpty())
        return;
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return;
    w->resize(1280, 640);
    QTest::qWait(150);
    w->grab().save(dir + QLatin1Char('/') + name);
}
}

class TestStockView : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        loadStockFixture();
        ModalRunner::clearOpened();
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        env.reset();
    }

    // The buttons drive the two layers: "查看" narrows by tree and warehouse and keeps the
    // search; "取消" drops the search; "全部" drops both; exact footers throughout.
    void queryAndFilterFromTheButtons()
    {
        ScriptedPrompt prompt;
        Tkc_frm v;
        FormRegistration open(&v);
        QCOMPARE(v.warehouseCombo->count(), 3);   // 全部, and the two warehouses with stock
        // the first rows come in beside, by the event loop
        QVERIFY(v.list->sql()->isLoading());
        QVERIFY(v.list->isEmpty());
        QTRY_COMPARE(footer(v), QString("合计：|4|12|305.00"));
        QVERIFY(!v.list->sql()->isLoading());
        QCOMPARE(v.list->currentValue("spbianhao").toString(), QString("P1"));

        v.tv->setCurrentItem(nodeNamed(v.tv, "手机类"));
        v.queryButton->click();
        QCOMPARE(footer(v), QString("合计：|3|2|200.00"));
        v.attributeCombo->setCurrentIndex(v.attributeCombo->findData("guige"));
        v.searchEdit->setText("64");
        v.searchButton->click();
        QCOMPARE(footer(v), QString("合计：|2|2|200.00"));
        selectWarehouse(v, "CK1");
        v.queryButton->click();   // the search stays
        QCOMPARE(footer(v), QString("合计：|1|3|300.00"));
        v.cancelButton->click();
        QCOMPARE(footer(v), QString("合计：|1|3|300.00"));
        v.tv->setCurrentItem(v.tv->topLevelItem(0));   // the root adds nothing
        v.queryButton->click();
        QCOMPARE(footer(v), QString("合计：|2|13|405.00"));

        v.searchEdit->setText("没有这个");
        v.searchButton->click();   // no hit: no filter
        QCOMPARE(footer(v), QString("合计：|2|13|405.00"));
        v.serialEdit->setText(" sn-1 ");
        QTest::keyClick(v.serialEdit, Qt::Key_Return);   // every warehouse of the product
        QCOMPARE(footer(v), QString("合计：|2|2|200.00"));
        v.searchEdit->setText(QString(300, 'x'));
        v.searchButton->click();
        QCOMPARE(prompt.lastText(), ListQuery::searchTooLongText());
        QCOMPARE(footer(v), QString("合计：|2|2|200.00"));
        v.allButton->click();
        QCOMPARE(footer(v), QString("合计：|4|12|305.00"));
        QVERIFY(!v.detailButton->isVisibleTo(&v));
    }

    // Grouping mode: a child node filters the rows read, a top node shows them all again.
    void groupingTree()
    {
        dm().settings().writeBool("othertreeview", "tree2", false);
        Tkc_frm v;
        QVERIFY(!v.tv);
        QVERIFY(v.groupingTree);
        QCOMPARE(v.groupingTree->topLevelItemCount(), 4);
        QTreeWidgetItem* maker = v.groupingTree->topLevelItem(1);
        QCOMPARE(maker->text(0), QString("厂家"));
        QCOMPARE(maker->childCount(), 2);   // the empty maker is no node
        v.groupingClicked(nodeNamed(v.groupingTree, "厂'甲"));
        QCOMPARE(footer(v), QString("合计：|2|2|200.00"));
        v.groupingClicked(maker);
        QCOMPARE(footer(v), QString("合计：|4|12|305.00"));
    }

    // Without the right the amounts are nowhere: not in the grid after restoring a layout saved
    // with them, not in the written export, empty in the print dataset; the cost stays.
    void amountsAbsentWithoutRight()
    {
        ScriptedPrompt prompt;
        {
            Tkc_frm v;
            v.show();
            QVERIFY(v.list->saveLayout());
        }
        QVERIFY(QFile::exists(GridLayoutStore::filePath(GridLayoutStore::File::Main)));
        denyAmounts();
        Tkc_frm v;
        v.show();
        firstRowsIn(v);
        QVERIFY(!v.showsAmounts());
        QCOMPARE(gridColumnIndex(v.list->model()->columns(), "kcjine"), -1);
        QVERIFY(v.grid->isColumnVisible("spavgprice"));
        v.grid->showAllColumns();
        QCOMPARE(gridColumnIndex(v.list->model()->columns(), "kcjine"), -1);
        QCOMPARE(footer(v), QString("合计：|4|12|-"));

        const QString file = env->path("stock.txt");
        prompt.pushFile(file);
        v.exportButton->click();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains("移动平均价"));
        QVERIFY(!text.contains("库存金额"));
        QVERIFY(!text.contains("305"));

        RecordingReportHost host;
        v.printButton->click();
        v.designButton->click();
        QCOMPARE(host.calls.size(), 2);
        for (const auto& call : host.calls) {
            QCOMPARE(call.templateFile, QString("库存.fr3"));
            const ReportDataset* d = call.dataset("frxDBDataset1");
            QVERIFY(d);
            QCOMPARE(d->rowCount(), 4);
            QVERIFY(d->fieldIndex("kcjine") >= 0);
            for (int r = 0; r < d->rowCount(); ++r)
                QVERIFY(d->value(r, "kcjine").isNull());
            QVERIFY(call.variables.contains("公司名称"));
        }
    }

    // The purge asks nothing, removes the zero row in every warehouse and keeps the negative one.
    void purgeAsksNothing()
    {
        ScriptedPrompt prompt;
        Tkc_frm v;
        selectWarehouse(v, "CK1");
        v.queryButton->click();
        v.purgeButton->click();
        QVERIFY(prompt.calls.isEmpty());
        QCOMPARE(Sql::scalar(dm().db(), "SELECT count(*) FROM kc").toInt(), 3);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT kcshuliang FROM kc WHERE spbianhao = 'P1' AND ckbianhao = 'CK2'").toDouble(), -1.0);
        QCOMPARE(footer(v), QString("合计：|2|13|405.00"));
    }

    // The stocktake entries stay off until their forms are there; the dialog reads the row through
    // the view and the view reads again and stays on that row.
    void stocktakeOpensByKeyAndKeepsTheRow()
    {
        {
            Tkc_frm v;
            QCOMPARE(v.countAction->isEnabled(), FormCatalog::has("kcpandian_frm"));
            QCOMPARE(v.countListButton->isEnabled(), FormCatalog::has("kcpd_frm"));
        }
        auto count = FormCatalog::Override::form("kcpandian_frm", [] {
            auto* w = new QWidget;
            w->setObjectName("kcpandian_frm");
            return w;
        });
        Tkc_frm v;
        FormRegistration open(&v);
        firstRowsIn(v);
        QVERIFY(v.countAction->isEnabled());
        v.grid->locate("spbianhao", "P2");
        QString seen;
        ModalRunner::setScript([&](QWidget*) {
            StockRowSource* row = stockRowSourceOf(FormRegistry::find("kc_frm"));
            seen = row->productCode() + "/" + row->warehouseCode() + "/" + QString::number(row->quantity());
            StockLedger::move(row->productCode(), row->warehouseCode(), 5);
            return 1;
        });
        v.countAction->trigger();
        QCOMPARE(seen, QString("P2/CK1/10"));
        QCOMPARE(v.productCode(), QString("P2"));
        QCOMPARE(v.quantity(), 15.0);
        QCOMPARE(footer(v), QString("合计：|4|17|357.50"));
    }

    // Double-click: the units in stock of the row; the serial edit renames the chosen one, the
    // unit-serial list before the trace when both are open; refusals keep the dialog's text.
    void unitSerialsAndRename()
    {
        ScriptedPrompt prompt;
        Tspch_ck_frm trace;
        FormRegistration traceOpen(&trace);
        trace.serialEdit->setText("SN-1");
        trace.trace();
        Tkc_frm v;
        FormRegistration open(&v);
        firstRowsIn(v);
        v.grid->locate("ckbianhao", "CK1");
        QCOMPARE(v.productCode(), QString("P1"));
        Tkc_spch_frm units;
        FormRegistration unitsOpen(&units);
        QCOMPARE(units.productName->text(), QString("手机X1"));
        QCOMPARE(units.list->model()->rowCount(), 1);
        QCOMPARE(units.currentUnitSerial(), QString("SN-2"));

        Tspch_xg edit;
        QCOMPARE(edit.oldSerial->text(), QString("SN-2"));
        edit.newSerial->setText("sn-1");
        edit.okButton->click();
        QCOMPARE(prompt.lastText(), QString("已经存在所写串号，不能保存"));
        QCOMPARE(edit.newSerial->text(), QString("sn-1"));
        edit.newSerial->setText(" SN-9 ");
        edit.okButton->click();
        QCOMPARE(prompt.lastText(), QString("修改成功"));
        QCOMPARE(edit.oldSerial->text(), QString("SN-9"));
        QVERIFY(edit.newSerial->text().isEmpty());
        QCOMPARE(units.currentUnitSerial(), QString("SN-9"));
        QCOMPARE(trace.serialValue->text(), QString("SN-1"));   // the list was the caller
        QCOMPARE(Sql::scalar(dm().db(), "SELECT count(*) FROM spch WHERE ch1 = 'SN-9' AND sl = 1").toInt(), 1);
    }

    // The trace: lines, status and warehouse; views that are not there leave "查看单据" and the
    // double-click off; the views read their number from the tab's current row.
    void traceAndViews()
    {
        ScriptedPrompt prompt;
        exec("INSERT INTO jhc (liushuihao, spbianhao, ckbianhao, khbianhao, shuliang, ch1) VALUES "
             "('JH1', 'P1', 'CK1', '', 2, 'SN-1\r\nSN-2\r\n')");
        exec("INSERT INTO yewuc (liushuihao, spbianhao, ckbianhao, khbianhao, shuliang, ch1) VALUES "
             "('XS1', 'P1', 'CK1', '', 1, 'SN-1')");
        Tspch_ck_frm trace;
        FormRegistration open(&trace);
        QCOMPARE(trace.traceButton->text(), QString("串号"));
        trace.serialEdit->setText("sn-2");
        QTest::keyClick(trace.serialEdit, Qt::Key_Return);
        QVERIFY(trace.serialEdit->text().isEmpty());
        QCOMPARE(trace.serialValue->text(), QString("sn-2"));
        QCOMPARE(trace.statusValue->text(), QString("未销售"));
        QCOMPARE(trace.warehouseValue->text(), QString("一号仓"));
        QCOMPARE(trace.lists.at(0)->model()->rowCount(), 1);
        QCOMPARE(trace.lists.at(1)->model()->rowCount(), 0);
        QCOMPARE(trace.memos.at(0)->toPlainText(), QString("SN-1\nSN-2\n"));
        QCOMPARE(trace.currentDocumentNumber("xiangxijh_frm"), QString("JH1"));
        // the trace answers every view it opens, not only the sale view
        QCOMPARE(DocumentNumberSource::numberFor("xiangxijh_frm", PurchaseViewOpeners::order()), QString("JH1"));

        trace.serialEdit->setText(QString(20000, QChar(0x4E32)));   // pasted pages of text
        trace.trace();
        QCOMPARE(prompt.lastText(), ListQuery::searchTooLongText());
        QCOMPARE(trace.serialValue->text(), QString("sn-2"));   // the last result stays

        trace.serialEdit->setText("SN-1");
        trace.trace();
        QCOMPARE(trace.statusValue->text(), QString("已销售"));
        QVERIFY(trace.warehouseValue->text().isEmpty());
        QCOMPARE(trace.currentDocumentNumber("xs_ckxx_frm"), QString("XS1"));

        trace.tabs->setCurrentIndex(0);
        QCOMPARE(trace.viewButton->isEnabled(), FormCatalog::has("xiangxijh_frm"));
        auto gone = FormCatalog::Override::form("xiangxijh_frm", {});
        trace.tabs->setCurrentIndex(1);
        trace.tabs->setCurrentIndex(0);
        QVERIFY(!trace.viewButton->isEnabled());
        trace.openView(0);
        QVERIFY(ModalRunner::opened().isEmpty());
        trace.tabs->setCurrentIndex(1);
        QVERIFY(trace.viewButton->isEnabled());   // the sale view is there
        ModalRunner::setScript([](QWidget*) { return 0; });
        trace.viewButton->click();
        QCOMPARE(ModalRunner::opened(), QStringList{"xs_ckxx_frm"});
        // a sold unit offers no edit
        trace.editSerial();
        QCOMPARE(ModalRunner::opened().size(), 1);
    }

    // The hidden "详细": a product without a head row is told so; one with it lists its rows.
    void detailDialog()
    {
        ScriptedPrompt prompt;
        Tkc_frm v;
        FormRegistration open(&v);
        firstRowsIn(v);
        v.grid->locate("spbianhao", "P1");
        {
            Tkc_detail_frm d;
            QVERIFY(!d.hasRows());
            d.show();
            QCOMPARE(prompt.lastText(), QString("这种商品无特别编号"));
        }
        exec("INSERT INTO floor (spbianhao, guige, sl, ckbianhao) VALUES ('P1', '', 0, ''), ('P1', '64G', 2, 'CK1')");
        Tkc_detail_frm d;
        QVERIFY(d.hasRows());
        QCOMPARE(d.list->model()->rowCount(), 1);
        QCOMPARE(d.list->currentValue("ckmingcheng").toString(), QString("一号仓"));
    }

    // The list template in the default set and every pack: the view's rows, the totals, and no
    // amount figures without the right.
    void stockTemplate_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* f : {"库存.fr3", "A4纸张/库存.fr3", "连续纸/库存.fr3", "单据样式/库存.fr3"})
            QTest::newRow(f) << QString::fromUtf8(f);
    }
    void stockTemplate()
    {
        QFETCH(QString, file);
        report::ReportTemplate tpl;
        QString error;
        QVERIFY2(report::readTemplateFile(TestEnv::sourceDir() + "/resources/report/" + file, &tpl, &error), qPrintable(error));
        QVERIFY2(tpl.warnings.isEmpty(), qPrintable(tpl.warnings.join('\n')));
        Tkc_frm v;
        const ReportVariables vars{{"公司名称", "测试门店"}};
        report::RenderedReport r = report::renderReport(tpl, {v.list->dataset("frxDBDataset1")}, vars);
        QCOMPARE(r.pages.size(), 1);
        const QString text = r.pageText(0);
        for (const char* expected : {"测试门店", "库 存 列 表", "手机X1", "二号仓", "-100.00", "105.00", "305.00", "共 4 行"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        const QString dir = qEnvironmentVariable("TXL_SHOTS");
        if (!dir.isEmpty() && file == "库存.fr3")
            QVERIFY(report::writePdf(r, dir + "/stock_list.pdf", &error));

        denyAmounts();
        Tkc_frm refused;
        r = report::renderReport(tpl, {refused.list->dataset("frxDBDataset1")}, vars);
        const QString without = r.pageText(0);
        QVERIFY(without.contains("手机X1"));
        QVERIFY(without.contains("150.00"));   // the retail price stays
        QVERIFY(!without.contains("305.00"));
        const qsizetype total = without.indexOf("合计：");
        QVERIFY(total >= 0);
        QCOMPARE(without.mid(total, without.indexOf('\n', total) - total).trimmed(), QString("合计：共 4 行 12"));
        QVERIFY(!without.contains("-100.00"));
    }

    // Pictures for the record (only with TXL_SHOTS set).
    void screens()
    {
        if (qEnvironmentVariable("TXL_SHOTS").isEmpty())
            QSKIP("no TXL_SHOTS");
        Tkc_frm v;
        firstRowsIn(v);
        v.tv->expandAll();
        shoot(&v, "stock_view.png");
        exec("INSERT INTO jhc (liushuihao, spbianhao, ckbianhao, khbianhao, shuliang, ch1) VALUES "
             "('JH1', 'P1', 'CK1', '', 2, 'SN-1\r\nSN-2\r\n')");
        Tspch_ck_frm trace;
        trace.serialEdit->setText("SN-2");
        trace.trace();
        shoot(&trace, "serial_trace.png");
    }
};

QTEST_MAIN(TestStockView)
#include "tst_stockview.moc"
