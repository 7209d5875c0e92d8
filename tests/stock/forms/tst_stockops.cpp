// Opening stock from the product list, the stocktake dialog and its detail list, the stock
// alarm with its colours and printout, as the staff use them.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/RecordingReportHost.h"
#include "shell/forms/mainjc_frm.h"
#include "masterdata/forms/sp_jiben_frm.h"
#include "report/ReportTestData.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/TemplateReader.h"
#include "stock/StockRowSource.h"
#include "stock/forms/kcpandian_frm.h"
#include "stock/forms/kcpd_frm.h"
#include "stock/forms/sp_chushikc_frm.h"
#include "stock/forms/warning_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"
#include "support/forms/ListHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QAction>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
using ListHelpers::shoot;
using Db::exec;
using Db::cell;

// Lists kc as "product warehouse quantity", sorted by product and warehouse so that the order of
// inserts does not matter. Comparing the whole table also catches rows that should not have been
// written.
QStringList stockRows()
{
    QStringList rows;
    QSqlQuery q = Sql::query(dm().db(), "SELECT spbianhao, ckbianhao, kcshuliang FROM kc ORDER BY 1, 2");
    while (q.next())
        rows << QString("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return rows;
}

// The open stock view as the stocktake dialog sees it: its current row.
class StockView : public QObject, public StockRowSource {
public:
    // The figures are fixed here and do not follow the database. A test has to insert a matching
    // kc row itself, and after a save it reads the table, not this view.
    StockView(QString product, QString warehouse, double qty)
        : m_product(std::move(product)), m_warehouse(std::move(warehouse)), m_qty(qty)
    {
        // The dialog is created without arguments, so it depends on this view being registered as
        // an open form under this name.
        setObjectName("kc_frm");
    }
    QString productCode() const override { return m_product; }
    QString warehouseCode() const override { return m_warehouse; }
    double quantity() const override { return m_qty; }

private:
    QString m_product, m_warehouse;
    double m_qty;
};

}

using namespace report;

// The tests drive the real forms against a new environment each time and check the tables
// afterwards. Dialogs opened by another form are answered by a ModalRunner script; the others are
// created directly and saved through confirm(). A ScriptedPrompt collects the messages, so a test
// can also prove that none was shown.
class TestStockOps : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // Needed once, before any test: forms are later created by name, as with "kcpandian_frm".
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // Leaves exactly the two warehouses below, since the opening stock dialog has an entry for
        // each warehouse and the tests compare whole tables.
        exec("DELETE FROM ck");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '总店'), ('CK2', '分店')");
        // The limits matter to the alarm tests: SP1 may hold 5 to 6 and SP2 2 to 10. SV is the
        // service product, with 否 in sfjkc.
        exec("INSERT INTO sp (bianhao, mingcheng, xinghao, guige, yanse, avgPrice, sfjkc, sfkb, xianxian, shangxian) "
             "VALUES ('SP1', '智能手机X9', 'X9', '128G', '黑', 1000, '是', '否', 5, 6), "
             "('SP2', '蓝牙耳机', 'E1', '标准', '白', 50, '是', '否', 2, 10), "
             "('SV', '贴膜服务', '', '', '', 0, '否', '否', 0, 10)");
        // The list of opened forms outlasts a test, and two tests compare it as a whole.
        ModalRunner::clearOpened();
    }
    void cleanup()
    {
        // Script and registry are not part of env and may point to objects of the finished test,
        // so they are emptied separately, before the environment goes.
        ModalRunner::clearScript();
        FormRegistry::clear();
        env.reset();
    }

    // "创建期初库存" of the product list opens the dialog on the current product; the save
    // writes its rows and the entry is off afterwards (the product has stock now).
    void openingStockFromTheProductList()
    {
        ScriptedPrompt prompt;
        Tsp_jiben_frm products;
        products.show();
        QVERIFY(QTest::qWaitForWindowExposed(&products));
        QVERIFY(products.grid->locate("bianhao", "SP1"));
        // The entry's state is worked out when the menu is about to show. Emitting the signal does
        // that without opening a menu, and it has to be repeated after each change of row or
        // stock.
        emit products.grid->menuAboutToShow(products.grid->contextMenu());
        QVERIFY(products.openingStockAction->isEnabled());

        QString seenCode;
        ModalRunner::setScript([&](QWidget* w) {
            auto* d = qobject_cast<Tsp_chushikc_frm*>(w);
            if (!d)
                return int(QDialog::Rejected);
            seenCode = d->ProductCode;
            d->show();
            // The check macros leave with a plain return, which a function returning int does not
            // allow, so they sit in a small void function called at once. A failed check is
            // recorded but leaves only this inner function.
            [&] {
                QVERIFY(d->editOf("CK1") && d->editOf("CK2"));
                QCOMPARE(d->findChild<QLabel*>("label1")->text(), QString("分店"));
            }();
            d->editOf("CK1")->setText("5");
            shoot(d, "opening_stock.png");
            d->okButton->click();
            return d->result();
        });
        products.openingStockAction->trigger();
        QCOMPARE(seenCode, QString("SP1"));
        QCOMPARE(ModalRunner::opened(), QStringList{"sp_chushikc_frm"});
        // CK2's field was left as it was, and no row is written for it.
        QCOMPARE(stockRows(), QStringList{"SP1 CK1 5"});
        emit products.grid->menuAboutToShow(products.grid->contextMenu());
        QVERIFY(!products.openingStockAction->isEnabled());
        // a service product never gets the entry
        QVERIFY(products.grid->locate("bianhao", "SV"));
        emit products.grid->menuAboutToShow(products.grid->contextMenu());
        QVERIFY(!products.openingStockAction->isEnabled());
        QVERIFY(prompt.texts().isEmpty());
    }

    // A refusal is shown, writes nothing and keeps the dialog and its entries; put right, it saves.
    void openingStockRefusalKeepsTheDialogOpen()
    {
        ScriptedPrompt prompt;
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP2', 1, 'CK2')");
        Tsp_chushikc_frm d;
        d.ProductCode = "SP1";
        d.show();
        d.editOf("CK1")->setText("1.2.");
        d.editOf("CK2")->setText("3");
        // CK2's 3 is a valid number but is not written either: one bad entry holds back the whole
        // save.
        QVERIFY(!d.confirm());
        QCOMPARE(prompt.lastText(), QString("总店的库存数量“1.2.”不是有效的数值"));
        QVERIFY(d.isVisible());
        QCOMPARE(d.editOf("CK2")->text(), QString("3"));
        QCOMPARE(stockRows(), QStringList{"SP2 CK2 1"});

        // The same open dialog is pointed at SP2, which already has stock in CK2. The refusal
        // names only that warehouse, yet the 2 for CK1 is not written.
        d.ProductCode = "SP2";
        d.editOf("CK1")->setText("2");
        QVERIFY(!d.confirm());
        QCOMPARE(prompt.lastText(), QString("以下仓库已有此商品的库存，不能设置期初库存：分店"));
        QCOMPARE(stockRows(), QStringList{"SP2 CK2 1"});

        d.ProductCode = "SP1";
        QVERIFY(d.confirm());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The entries survived both refusals: 2 typed before the second try and 3 from the first.
        // SP2's own row is unchanged.
        QCOMPARE(stockRows(), (QStringList{"SP1 CK1 2", "SP1 CK2 3", "SP2 CK2 1"}));
    }

    // The opening quantities and the counted stock take what an input method types: full-width
    // digits become the number, a unit is refused by name and never reaches the stock.
    void quantitiesTakeTypedNumbers()
    {
        ScriptedPrompt prompt;
        Tsp_chushikc_frm d;
        d.ProductCode = "SP1";
        d.show();
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Sends text the way an input method does, as a commit and not as key presses. The cursor
        // goes to the end without a selection, so the new text is appended and does not replace
        // what is there. The window must be active for the focus to take hold.
        const auto commit = [](QLineEdit* edit, const QString& text) {
            edit->setFocus();
            edit->end(false);
            QInputMethodEvent e;
            e.setCommitString(text);
            QApplication::sendEvent(edit, &e);
        };
        QLineEdit* first = d.editOf("CK1");
        commit(first, QStringLiteral("１２"));
        commit(first, QStringLiteral("台"));
        QCOMPARE(first->text(), QString("12"));
        // The message shows plain digits, so the full-width ones were already converted when the
        // unit arrived. The refused unit leaves 12 in the field.
        QCOMPARE(prompt.texts(), QStringList{"“12台”不是有效的数值"});
        QVERIFY(d.confirm());
        QCOMPARE(stockRows(), QStringList{"SP1 CK1 12"});

        // Without this the refusal from the first half would still be in the list compared below.
        prompt.clear();
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP2', 5, 'CK1')");
        StockView view("SP2", "CK1", 5);
        // Registered before the dialog is created, because the dialog takes its row from the open
        // view. Declared before w, so the dialog is destroyed first and never outlives the view.
        FormRegistration open(&view);
        std::unique_ptr<QWidget> w(FormCatalog::create("kcpandian_frm"));
        auto& count = *qobject_cast<Tkcpandian_frm*>(w.get());
        count.show();
        QApplication::setActiveWindow(&count);
        QVERIFY(QTest::qWaitForWindowActive(&count));
        // The field opens with the book quantity 5; appending to it would give 57.5.
        count.countedEdit->clear();
        commit(count.countedEdit, QStringLiteral("７．５"));
        commit(count.countedEdit, QStringLiteral("个"));
        QCOMPARE(prompt.texts(), QStringList{"“7.5个”不是有效的数值"});
        QVERIFY(count.confirm());
        QCOMPARE(stockRows(), (QStringList{"SP1 CK1 12", "SP2 CK1 7.5"}));
    }

    // The stocktake dialog on the stock view's current row: prefilled with the book quantity; a
    // non-number does nothing; a failure is shown and the dialog stays; the retry writes one
    // row and closes.
    void stocktakeDialog()
    {
        ScriptedPrompt prompt;
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP1', 5, 'CK1'), ('SP2', 1, 'CK1')");
        StockView view("SP1", "CK1", 5);
        FormRegistration open(&view);
        std::unique_ptr<QWidget> w(FormCatalog::create("kcpandian_frm"));
        auto& d = *qobject_cast<Tkcpandian_frm*>(w.get());
        d.show();
        QCOMPARE(d.productCode(), QString("SP1"));
        QCOMPARE(d.productName->text(), QString("智能手机X9"));
        QCOMPARE(d.warehouseName->text(), QString("总店"));
        QCOMPARE(d.countedEdit->text(), QString("5"));
        QCOMPARE(d.dateEdit->date(), QDate::currentDate());

        d.countedEdit->clear();
        QVERIFY(!d.confirm());
        // An empty count is refused without a message, unlike the failed save below.
        QVERIFY(prompt.texts().isEmpty());
        QCOMPARE(cell("SELECT count(*) FROM kcpd").toInt(), 0);

        // Makes the stock update fail while the rest of the database works. Afterwards kcpd must
        // be empty too: the stocktake record and the new stock are saved together or not at all.
        exec("CREATE TRIGGER stop_kc BEFORE UPDATE ON kc BEGIN SELECT RAISE(ABORT, 'locked'); END");
        d.countedEdit->setText("7");
        QVERIFY(!d.confirm());
        QVERIFY(prompt.lastText().startsWith("盘点保存失败："));
        QVERIFY(d.isVisible());
        QCOMPARE(cell("SELECT count(*) FROM kcpd").toInt(), 0);
        QCOMPARE(stockRows(), (QStringList{"SP1 CK1 5", "SP2 CK1 1"}));

        exec("DROP TRIGGER stop_kc");
        d.dateEdit->setDate(QDate(2026, 12, 1));
        QVERIFY(d.confirm());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(stockRows(), (QStringList{"SP1 CK1 7", "SP2 CK1 1"}));
        // slcha is counted minus book, 7 - 5 = 2. jine holds the product's avgPrice of 1000, not
        // the value of the difference. SQLite writes the numbers as "5.0" when it joins them to
        // text, whereas stockRows() gives "5".
        QCOMPARE(cell("SELECT sl1 || ' ' || sl2 || ' ' || slcha || ' ' || jine || ' ' || rq FROM kcpd").toString(),
                 QString("5.0 7.0 2.0 1000.0 2026-12-01"));
    }

    // The detail list over today (its opening range) and the footer: count, sums, value.
    void detailListWithTotals()
    {
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        // Two rows of today and one from 2020, which the opening range leaves out until fromDate
        // is moved back.
        exec("INSERT INTO kcpd (ckbianhao, spbianhao, sl1, sl2, slcha, jine, ywy, rq) VALUES "
             "('CK1', 'SP1', 5, 7, 2, 1000, '', ?), ('CK2', 'SP2', 4, 1, -3, 50, '', ?), "
             "('CK1', 'SP2', 1, 1, 0, 50, '', '2020-01-01')",
             {today, today});
        Tkcpd_frm list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.grid->model()->rowCount(), 2);
        QCOMPARE(list.queryButton->text(), QString("查找"));
        QVERIFY(!list.showAllButton->isVisible());
        auto footer = [&](const QString& field) {
            return list.grid->footerCellText(list.grid->model()->columnIndex(field));
        };
        QCOMPARE(footer("rq"), QString("合计："));
        QCOMPARE(footer("ckmc"), QString("2"));
        QCOMPARE(footer("slcha"), QString("-1"));
        // The value is the difference times the price, summed over the rows: 2 × 1000 + (-3) × 50
        // = 1850. The difference above is 2 - 3 = -1.
        QCOMPARE(footer("zjine"), QString("1850.00"));
        list.fromDate->setDate(QDate(2020, 1, 1));
        list.queryButton->click();
        QCOMPARE(list.grid->model()->rowCount(), 3);
    }

    // The alarm: its rows red above the upper limit and blue below the lower one, the
    // selected cell yellow, the filters, and what the printout receives.
    void alarmColoursFiltersAndPrint()
    {
        ScriptedPrompt prompt;
        // Takes the print and design requests and records them, so the test can look at what was
        // handed over.
        RecordingReportHost host;
        // SP1 has 3 and 4 in two warehouses. Each alone is below its lower limit of 5, but the
        // alarm counts the sum: 7 is above the upper limit of 6. SP2 with 1 is below its limit of
        // 2.
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP1', 3, 'CK1'), ('SP1', 4, 'CK2'), "
             "('SP2', 1, 'CK1')");
        exec("INSERT INTO gy (bianhao, mingcheng) VALUES ('G1', '华南通讯')");
        exec("INSERT INTO jhc (liushuihao, spbianhao, khbianhao, jhrq) VALUES ('JH1', 'SP1', 'G1', '2026-12-01')");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '李娜')");
        dm().CurrentSalespersonCode = "Y1";
        Twarning_frm alarm;
        alarm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&alarm));
        GridModel* m = alarm.grid->model();
        QCOMPARE(m->rowCount(), 2);
        // locate() also moves the current row, so the index is read right after it. This keeps the
        // checks independent of the order in which the alarm lists its rows.
        const int above = alarm.grid->locate("商品编号", "SP1") ? alarm.grid->currentRow() : -1;
        const int below = alarm.grid->locate("商品编号", "SP2") ? alarm.grid->currentRow() : -1;
        QCOMPARE(alarm.textColour(above), QColor(Qt::red));
        QCOMPARE(alarm.textColour(below), QColor(Qt::blue));
        QCOMPARE(m->value(above, "供货商").toString(), QString("华南通讯"));
        QCOMPARE(m->value(above, "库存数量").toDouble(), 7.0);
        alarm.grid->view()->setCurrentIndex(alarm.grid->view()->model()->index(below, 2));
        QCOMPARE(alarm.background(below, 2), QColor(0xFF, 0xFF, 0xD2));
        // Same row but another column, then same column but another row: the yellow marks the one
        // cell only.
        QCOMPARE(alarm.background(below, 1), QColor(Qt::white));
        QCOMPARE(alarm.background(above, 2), QColor(Qt::white));
        shoot(&alarm, "stock_alarm.png");

        alarm.upperButton->click();
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->value(0, "商品编号").toString(), QString("SP1"));
        alarm.lowerButton->click();
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->value(0, "商品编号").toString(), QString("SP2"));
        // Back to all rows before printing, since the printout is expected to receive both.
        alarm.allButton->click();
        QCOMPARE(m->rowCount(), 2);

        alarm.printButton->click();
        alarm.designButton->click();
        QCOMPARE(host.calls.size(), 2);
        QCOMPARE(host.calls.at(0).kind, QString("preview"));
        QCOMPARE(host.calls.at(1).kind, QString("design"));
        for (const auto& c : host.calls) {
            QCOMPARE(c.templateFile, QString("库存报警.fr3"));
            // The name comes from CurrentSalespersonCode, set to Y1 above and looked up in
            // yewuyuan.
            QCOMPARE(c.variables, (ReportVariables{{"业务员名称", "李娜"}}));
            QCOMPARE(c.dataset("frxDBDataset1")->rowCount(), 2);
        }
        QVERIFY(prompt.texts().isEmpty());

        // "导出xls" writes every row to the chosen file
        QTemporaryDir dir;
        // Queued before the click, because the export asks for its file name while the click is
        // being handled.
        prompt.pushFile(dir.filePath("alarm.txt"));
        alarm.exportButton->click();
        QFile out(dir.filePath("alarm.txt"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(out.readAll());
        QVERIFY(written.contains("智能手机X9") && written.contains("蓝牙耳机") && written.contains("华南通讯"));
    }

    // Both "库存报警" entries of the main window open the alarm after the rights check.
    void alarmFromTheMainWindow()
    {
        ScriptedPrompt prompt;
        dm().CurrentUserId = 2;
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP1', 7, 'CK1'), ('SP2', 1, 'CK1')");
        TMainjc_frm main;
        QList<int> rows;
        ModalRunner::setScript([&](QWidget* w) {
            if (auto* alarm = qobject_cast<Twarning_frm*>(w)) {
                alarm->show();
                rows << alarm->grid->model()->rowCount();
            }
            return 0;
        });
        // The two buttons are found by id and must be enabled. Each click has to open the alarm
        // once, so both the names and the row counts are expected twice.
        for (const char* id : {"PNGButton6", "p5_warning_frm"}) {
            QAbstractButton* b = main.buttonOf(id);
            QVERIFY2(b && b->isEnabled(), id);
            b->click();
        }
        QCOMPARE(ModalRunner::opened(), (QStringList{"warning_frm", "warning_frm"}));
        QCOMPARE(rows, (QList<int>{2, 2}));
    }

    // The shipped template over the alarm's rows: every product, its supplier, the count and
    // the preparer, read back from the PDF. Each pack's copy renders too.
    void alarmTemplateRendersToPdf_data()
    {
        // Qt runs the test once for each row, with init and cleanup around every run, so the
        // inserts below meet an empty kc each time.
        QTest::addColumn<QString>("file");
        QTest::newRow("default") << "库存报警.fr3";
        QTest::newRow("A4") << "A4纸张/库存报警.fr3";
        QTest::newRow("continuous") << "连续纸/库存报警.fr3";
        QTest::newRow("form") << "单据样式/库存报警.fr3";
    }
    void alarmTemplateRendersToPdf()
    {
        QFETCH(QString, file);
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP1', 7, 'CK1'), ('SP2', 1, 'CK1')");
        exec("INSERT INTO gy (bianhao, mingcheng) VALUES ('G1', '华南通讯')");
        // Only SP2 has a purchase here, so the supplier's name in the PDF can come from its row
        // alone.
        exec("INSERT INTO jhc (liushuihao, spbianhao, khbianhao, jhrq) VALUES ('JH1', 'SP2', 'G1', '2026-12-01')");
        Twarning_frm alarm;
        alarm.show();
        ReportTemplate tpl;
        QString error;
        QVERIFY2(readTemplateFile(TestEnv::sourceDir() + "/resources/report/" + file, &tpl, &error), qPrintable(error));
        // The rows come from the alarm form itself, so this covers the match between its columns
        // and the template's fields; a warning fails the test.
        const RenderedReport r = renderReport(tpl, {alarm.reportRows()}, {{"业务员名称", "李娜"}});
        QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.join('\n')));
        QTemporaryDir dir;
        const QString pdf = dir.filePath("alarm.pdf");
        QVERIFY2(writePdf(r, pdf, &error), qPrintable(error));
        // Only when TXL_SHOTS names a folder is the default style's PDF kept there; otherwise it
        // goes with the temporary folder.
        if (file == "库存报警.fr3" && !qEnvironmentVariable("TXL_SHOTS").isEmpty())
            QFile::copy(pdf, qEnvironmentVariable("TXL_SHOTS") + "/stock_alarm.pdf");
        QCOMPARE(reporttest::pdfPageCount(pdf), 1);
        const QString text = reporttest::squeezed(reporttest::pdfText(pdf));
        for (const char* expected : {"库存报警", "智能手机X9", "128G", "蓝牙耳机", "华南通讯", "合计：共2种商品",
                                     "制表人：李娜", "第1页共1页"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this source and not in
// a header.
QTEST_MAIN(TestStockOps)
#include "tst_stockops.moc"
