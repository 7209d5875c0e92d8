// The order forms, their dialogs and lists as staff use them: entering and saving orders, the
// refusals, modifying a saved order, the list's filters, delete and mark, the conversion into a
// sale (refusals change nothing; the posting delivers only that order, or nothing at all), and
// the printed order and lists rendered by the report engine.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/PrintModeSetting.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "masterdata/forms/PartyList.h"
#include "core/RowsModel.h"
#include "framework/RecordingReportHost.h"
#include "report/ReportTestData.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/TemplateReader.h"
#include "purchasing/forms/gs_yuding_frm.h"
#include "purchasing/forms/gsyd_ck_frm.h"
#include "purchasing/forms/gsyd_xg_frm.h"
#include "purchasing/forms/gsyd_xz_frm.h"
#include "purchasing/forms/jinhuo_xs_frm.h"
#include "purchasing/forms/kh_yuding_frm.h"
#include "purchasing/forms/khyd_ck_frm.h"
#include "purchasing/forms/khyd_xg_frm.h"
#include "purchasing/forms/khyd_xz_frm.h"
#include "sales/forms/xs_xs_frm.h"
#include "support/DbFixture.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"
#include "support/forms/ListHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

// Makes OrderKind known to QMetaType, through which addColumn and QFETCH carry the values of a
// data row.
Q_DECLARE_METATYPE(OrderKind)

namespace {
using ListHelpers::shoot;
using Db::exec;
using Db::cell;

std::unique_ptr<TOrderForm> newForm(OrderKind kind)
{
    // Both forms are handled through their common base, so one test body can run for either kind.
    // Any kind other than Purchase gives the reservation form.
    if (kind == OrderKind::Purchase)
        return std::make_unique<Tgs_yuding_frm>();
    return std::make_unique<Tkh_yuding_frm>();
}

// The warehouse list a conversion opens: the row of the code is double-clicked, as a user chooses
// it, so that the picker writes into the order list through the list's declared row.
void chooseInList(QWidget* w, const QString& code)
{
    // A widget of another type, an unexposed window or an unknown code ends the helper without a
    // choice and without a failure here. The caller notices it by the warehouse code it checks
    // afterwards.
    auto* list = qobject_cast<PartyList*>(w);
    if (!list)
        return;
    list->show();
    // The cell's rectangle is only meaningful once the window is laid out, hence the wait.
    // locate() then makes the row of the code current, and the click position is taken from that
    // current index.
    if (!QTest::qWaitForWindowExposed(list) || !list->grid->locate("bianhao", code))
        return;
    QTableView* view = list->grid->view();
    const QRect cell = view->visualRect(view->currentIndex());
    // An item view takes a double click for a plain press unless the press before it hit the same
    // index, so a single click on the cell comes first.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    list->hide();
}

// Adds a line through the order's line dialog for a product.
QString addLine(OrderKind kind, const QString& product, const QString& quantity)
{
    // The dialog is given a product but no order form; the callers keep their form registered
    // while this runs. The price is read right after load(), before anything is typed, and is
    // returned even when the line is refused, so a caller that cares checks lineCount() as well.
    std::unique_ptr<TOrderLineDialog> d;
    if (kind == OrderKind::Purchase)
        d = std::make_unique<Tgsyd_xz_frm>();
    else
        d = std::make_unique<Tkhyd_xz_frm>();
    d->load(product);
    const QString price = d->priceEdit->text();
    d->quantityEdit->setText(quantity);
    d->okButton->click();
    return price;
}

// The texts of a report rendered to PDF with the shipped template of a paper style.
QString renderedText(const QString& folder, const QString& file, const ReportPayload& p)
{
    // Failures come back as text with the prefix "template: " or "pdf: ". The caller's contains()
    // checks then fail, and its message shows the reason.
    report::ReportTemplate tpl;
    QString error;
    // An empty folder means the report directory itself; "A4纸张" with "客户预定.fr3" gives
    // resources/report/A4纸张/客户预定.fr3.
    const QString path = TestEnv::sourceDir() + "/resources/report/" + (folder.isEmpty() ? "" : folder + "/") + file;
    if (!report::readTemplateFile(path, &tpl, &error))
        return "template: " + error;
    const auto rendered = report::renderReport(tpl, p.datasets, p.variables);
    // The directory and the PDF in it are removed when this goes out of scope, so the text has to
    // be extracted before the return.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("out.pdf");
    if (!report::writePdf(rendered, pdf, &error))
        return "pdf: " + error;
    // simplified() turns each run of whitespace into one space, so line breaks and column gaps of
    // the layout do not leak into the comparisons.
    return reporttest::pdfText(pdf).simplified();
}

// Tables that saving an order must leave alone. The new-order test takes their rows before the
// form is created and compares them after the save.
const QStringList kOtherTables{"kc", "spch", "khinfo", "gy", "gscc", "gsccmx", "khhk", "gyhk", "jfmx",
                               "yewuzhu", "yewuc"};
}

// Each test drives real forms against a fresh database. ScriptedPrompt records the messages and
// supplies the answers, RecordingReportHost keeps the print calls, and a ModalRunner script plays
// the user in windows that a form opens itself. FormRegistration objects are declared after their
// forms, so they are destroyed first.
class TestOrderForms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Puts an order into the database through OrderBook, without a form. Every such order has a
    // prepayment of 50, which the tests meet again in the forms' prepaid labels and in the printed
    // open amount.
    void saveOrder(OrderKind kind, const QString& number, const QString& party, const QString& date, bool complete,
                   const QList<OrderLine>& lines)
    {
        OrderDraft d;
        d.number = number;
        d.partyCode = party;
        d.partyName = party;
        d.date = d.pickupDate = QDate::fromString(date, Qt::ISODate);
        d.prepaid = Money::fromText("50");
        d.lines = lines;
        // linesTotal() works on the lines, so they must be assigned before this.
        d.due = d.linesTotal();
        OrderBook::save(kind, d);
        // Completion is set by its own step, whatever the lines say: an order with 1 of 2
        // delivered can be stored as complete, as the test of the loaded order does.
        if (complete)
            OrderBook::markComplete(kind, number);
    }
    // The price is fixed at 40, different from every price of the products in init(), so a 40 in a
    // later check can only come from the order. A quantity of 3 gives a subtotal of 120.
    static OrderLine line(const QString& product, double quantity, double delivered = 0)
    {
        OrderLine l;
        l.productCode = product;
        l.price = Money::fromText("40");
        l.quantity = quantity;
        l.subtotal = l.price * quantity;
        l.delivered = delivered;
        return l;
    }

private slots:
    // Runs once for the class, while init() and cleanup() run around every test function and every
    // data row.
    void initTestCase() { registerAllForms(); }
    void init()
    {
        // A new environment for each run is what lets the tests reuse order numbers and query a
        // table without a WHERE clause.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // The conversion tests choose CK2, the second row, so finding that code cannot be the
        // result of merely taking the first warehouse.
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是'), ('CK2', '门店', '否')");
        exec("INSERT INTO gy (bianhao, mingcheng) VALUES ('GY1', '华强供货')");
        // KH1 has a customer class, which gives tier 3 when its order is loaded; KH2 has none.
        exec("INSERT INTO khinfo (bianhao, mingcheng, zhengjianlx, jiesuanje, qiankuanje, yucunje, jifen) VALUES "
             "('KH1', '张三', '三类批发客户', 0, 0, 0, 0), ('KH2', '李四', '', 0, 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        // All price columns of a product differ, so a price read from the wrong column shows up.
        // For P1 a purchase expects jinjia, 30, and a tier 3 customer expects pfjia3, 44; for P2
        // the same columns give 10 and 12.
        exec("INSERT INTO sp (bianhao, mingcheng, tiaoxingma, jinjia, lsjia, pfjia, pfjia2, pfjia3, pfjia4, avgPrice, "
             "ygtc, sfkb, sfjkc) VALUES ('P1', '智能手机X9', '690001', 30, 50, 48, 46, 44, 42, 31, 2, '否', '否'), "
             "('P2', '蓝牙耳机', '690002', 10, 15, 14, 13, 12, 11, 9, 0, '否', '否')");
        PrintModeSetting::write("gs_yuding_pas", 1);   // preview at once
        PrintModeSetting::write("kh_yuding_pas", 1);
        dm().settings().writeInteger("xs_ts_pas", "ts", 2);
        dm().settings().writeInteger("printshow", "xs_xs_pas", 2);
        dm().settings().writeInteger("jinhuo_ts_pas", "ts", 2);
        dm().settings().writeInteger("printshow", "jinhuo_xs_pas", 2);
        // The list of opened windows outlives a test, and the conversion tests compare it as a
        // whole, so it has to start empty.
        ModalRunner::clearOpened();
    }
    void cleanup()
    {
        // The scripts capture locals of the test function by reference. Those are gone by now, so
        // the script must not stay installed for the next test.
        ModalRunner::clearScript();
        env.reset();
    }

    // A new order entered through the line dialogs: saved with its lines, printed at once, and
    // the form ready for the next order; nothing outside the order's tables changes.
    void newOrderSavesAndPrints_data()
    {
        QTest::addColumn<OrderKind>("kind");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("price");   // of P1: purchase price, or the customer's tier
        QTest::addColumn<QString>("templateFile");
        QTest::newRow("purchase order") << OrderKind::Purchase << "GY1" << "30.00" << "预定进货单.fr3";
        QTest::newRow("reservation") << OrderKind::Reservation << "KH1" << "44.00" << "客户预定.fr3";
    }
    void newOrderSavesAndPrints()
    {
        QFETCH(OrderKind, kind);
        QFETCH(QString, party);
        QFETCH(QString, price);
        QFETCH(QString, templateFile);
        ScriptedPrompt prompt;
        // Keeps the template name, datasets and variables of each print call, so that the same
        // data can later be rendered with the real engine.
        RecordingReportHost host;
        const QStringList before = tableRows(kOtherTables);
        auto form = newForm(kind);
        FormRegistration reg(form.get());
        form->show();
        // Read before the save, because the form moves on to a new number afterwards.
        const QString number = form->bianhao->text();
        QVERIFY(number.startsWith(OrderBook::kindOf(kind).prefix));
        QVERIFY(!form->printButton->isVisible());
        const PartyKind pk = kind == OrderKind::Purchase ? PartyKind::Supplier : PartyKind::Customer;
        // Tier 3 is passed for both kinds. Only the reservation prices by it; the purchase row
        // still expects the purchase price of 30.
        form->setParty(pk, "ghshang", party, party == "GY1" ? "华强供货" : "张三", PartyExtra{3, {}, {}, true});
        QCOMPARE(addLine(kind, "P1", "2"), price);
        addLine(kind, "P2", "abc");   // an unreadable quantity is refused; nothing is added
        QVERIFY(prompt.saw("“abc”不是有效的数值"));
        QCOMPARE(form->lineCount(), 1);
        addLine(kind, "P2", "1");
        QCOMPARE(form->lineCount(), 2);
        // The discount of 0.5 halves the amount due but not the total. These texts are set from
        // code rather than typed, so recomputeTotal() is called explicitly below.
        form->zhekou->setText("0.5");
        form->sfjine->setText("20");
        // Both kinds of quotation mark are in the note, since text pasted into an SQL statement
        // would break on them. The stored note is compared character by character later.
        form->beizhu->setPlainText("周五'前\"到");
        form->recomputeTotal();
        shoot(form.get(), kind == OrderKind::Purchase ? "purchase_order.png" : "reservation.png");
        form->okButton->click();

        QCOMPARE(prompt.lastText(), QString("已经保存成功"));
        const QString hdr = OrderBook::kindOf(kind).headerTable;
        // Two P1 and one P2: 30 * 2 + 10 = 70 for the purchase, 44 * 2 + 12 = 100 for the
        // reservation. The amount due is then 35 or 50.
        const double total = price.toDouble() * 2 + (kind == OrderKind::Purchase ? 10 : 12);
        QCOMPARE(cell(QString("SELECT zjine FROM %1 WHERE liushuihao = ?").arg(hdr), {number}).toDouble(), total);
        QCOMPARE(cell(QString("SELECT yfjine FROM %1").arg(hdr)).toDouble(), total / 2);
        QCOMPARE(cell(QString("SELECT zshuliang FROM %1").arg(hdr)).toDouble(), 3.0);
        QCOMPARE(cell(QString("SELECT beizhu FROM %1").arg(hdr)).toString(), QString("周五'前\"到"));
        // The party's code is stored on every line as well as on the order, and nothing counts as
        // delivered yet.
        QCOMPARE(cell(QString("SELECT count(*) FROM %1 WHERE khbianhao = ? AND sdsl = 0")
                          .arg(OrderBook::kindOf(kind).lineTable), {party}).toInt(), 2);
        QCOMPARE(tableRows(kOtherTables), before);

        // Printed at once; the engine fills the shipped template of every paper style.
        QCOMPARE(host.calls.size(), 1);
        QCOMPARE(host.calls[0].templateFile, templateFile);
        for (const QString folder : {"", "A4纸张", "连续纸", "单据样式"}) {
            const QString text = renderedText(folder, templateFile, {host.calls[0].datasets, host.calls[0].variables});
            // 690002 is the bar code of P2, so finding it proves that the second line is printed
            // too, along with data of its product.
            QVERIFY2(text.contains(number) && text.contains("智能手机X9") && text.contains("690002")
                         && text.contains("条形码"),
                     qPrintable(folder + ": " + text));
        }

        // The next order: a fresh number, no party, no lines.
        QVERIFY(form->bianhao->text() != number);
        QVERIFY(form->ghshang->text().isEmpty());
        QCOMPARE(form->lineCount(), 0);
        QCOMPARE(form->zhekou->text(), QString("1"));
    }

    void refusals()
    {
        ScriptedPrompt prompt;
        Tkh_yuding_frm r;
        FormRegistration reg(&r);
        r.show();
        r.ghshang->setText("张三");   // typed, never chosen
        r.okButton->click();
        QCOMPARE(prompt.lastText(), QString("请选择客户的名称"));
        QCOMPARE(cell("SELECT count(*) FROM khyd").toInt(), 0);

        r.setParty(PartyKind::Customer, "ghshang", "KH2", "李四", {});
        // The first amount consists of digits only and is refused all the same; the second is no
        // number at all. Both get the same message, and neither leaves an order behind.
        for (const char* amount : {"123456789012345678", "abc"}) {
            r.sfjine->setText(amount);
            r.okButton->click();
            QCOMPARE(prompt.lastText(), QString("预付款“%1”不是有效的数值").arg(amount));
            QCOMPARE(cell("SELECT count(*) FROM khyd").toInt(), 0);
        }

        // A failed write shows the reason; the retry writes the order once.
        r.sfjine->setText("5");
        addLine(OrderKind::Reservation, "P1", "1");
        const OrderDraft kept = r.draft();
        // The trigger fails the write of the lines, while the check below counts the order
        // headers: zero means that header and lines are saved together or not at all. A TEMP
        // trigger exists only on the connection that created it, so exec() and the save have to
        // share one.
        exec("CREATE TEMP TRIGGER fail BEFORE INSERT ON khydc BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        r.okButton->click();
        QVERIFY(prompt.lastText().startsWith("保存失败"));
        QCOMPARE(cell("SELECT count(*) FROM khyd").toInt(), 0);
        // The draft stays as it was for the retry: number, party, prepayment and lines.
        const OrderDraft after = r.draft();
        QCOMPARE(after.number, kept.number);
        QCOMPARE(after.partyCode, QString("KH2"));
        QCOMPARE(after.prepaid, Money::fromDouble(5));
        QCOMPARE(after.documentLines(), kept.documentLines());
        QCOMPARE(after.lines.size(), 1);
        exec("DROP TRIGGER fail");
        r.okButton->click();
        // Exactly one header and one line: the failed attempt left no remains, and the retry did
        // not double anything.
        QCOMPARE(cell("SELECT count(*) FROM khyd").toInt(), 1);
        QCOMPARE(cell("SELECT count(*) FROM khydc").toInt(), 1);

        // The purchase order, too, needs a chosen supplier: typing over a chosen one forgets it.
        Tgs_yuding_frm p;
        FormRegistration reg2(&p);
        p.show();
        p.setParty(PartyKind::Supplier, "ghshang", "GY1", "华强供货", {});
        // With the text selected, the typed keys replace it. They must arrive as key events,
        // because it is the typing that makes the edit drop its party.
        p.ghshang->selectAll();
        QTest::keyClicks(p.ghshang, "zz");
        QVERIFY(!p.ghshang->hasParty());
        p.okButton->click();
        QCOMPARE(prompt.lastText(), QString("请选择客户的名称"));
        QCOMPARE(cell("SELECT count(*) FROM gsydjh").toInt(), 0);
        p.setParty(PartyKind::Supplier, "ghshang", "GY1", "华强供货", {});
        p.okButton->click();
        QCOMPARE(cell("SELECT khbianhao FROM gsydjh").toString(), QString("GY1"));
        // An order without lines is accepted, and with nothing left to deliver it is complete from
        // the start.
        QCOMPARE(cell("SELECT sfdh FROM gsydjh").toString(), QString("是"));   // no lines
    }

    // The order's own number edits take numbers within their decimals only, as typed keys.
    void numberEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Surplus decimals are dropped, not rounded: the 5 of 12.345 is ignored and 12.34 stays,
        // just as 0.85555 stays at 0.8555 below.
        QTest::newRow("prepayment, two decimals") << "sfjine" << "12.345" << "12.34";
        QTest::newRow("prepayment, a unit") << "sfjine" << "5元" << "5";
        QTest::newRow("discount, four decimals") << "zhekou" << "0.85555" << "0.8555";
        // Full-width digits and point are accepted and shown as their ASCII forms.
        QTest::newRow("discount, full-width") << "zhekou" << "０．９" << "0.9";
    }
    void numberEdits()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ScriptedPrompt prompt;
        Tkh_yuding_frm r;
        FormRegistration reg(&r);
        r.show();
        // The edit column holds object names. A misspelt one gives null, which the check stops
        // before the edit is used.
        auto* e = r.findChild<QLineEdit*>(edit);
        QVERIFY(e);
        e->clear();
        // Each character is sent as an event of its own, so a refused one is lost alone and what
        // was typed before it stays, as with "5元".
        for (const QChar c : typed) {   // keys with their text, as an input method types
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &key);
        }
        QCOMPARE(e->text(), shown);
    }

    // A loaded order: the modify dialog reads unreadable texts as 0, the party change reaches
    // every line, the save recomputes sfdh, closes the form and re-reads the open list.
    void modifyLoadedOrder()
    {
        ScriptedPrompt prompt;
        // Stored as complete although P2 has only 1 of 2 delivered, so the list hides it and the
        // dialog below still has a quantity to raise.
        saveOrder(OrderKind::Reservation, "KHYD9", "KH1", QDate::currentDate().toString(Qt::ISODate), true,
                  {line("P1", 3, 3), line("P2", 2, 1)});
        Tkhyd_ck_frm list;
        FormRegistration listReg(&list);
        list.show();
        QCOMPARE(list.grid->model()->rowCount(), 0);   // complete orders hidden
        list.toggleFilter();
        QCOMPARE(list.grid->model()->rowCount(), 1);

        Tkh_yuding_frm form;
        // The number is set before show(). The form then presents itself as a saved order: with
        // the print button, the column of delivered quantities and the customer's tier, which is
        // not passed in here.
        form.EditBillNo = "KHYD9";
        FormRegistration reg(&form);
        form.show();
        QVERIFY(form.printButton->isVisible());
        QVERIFY(form.grid->isColumnVisible("sdsl"));
        QCOMPARE(form.ghshang->tier(), 3);
        // The dialog takes the selected line when it is constructed, so the row must be chosen
        // first. Row 1 is P2, hence the delivered quantity of 1 below.
        form.grid->selectRow(1);
        {
            Tkhyd_xg_frm edit;
            QCOMPARE(edit.sdsl->text(), QString("1"));
            // Forgets earlier messages, so that texts() holds this one refusal and nothing else.
            prompt.clear();
            edit.zhekou->setText("abc");   // refused: the line keeps its figures
            edit.sdsl->setText("2");
            edit.okButton->click();
            QCOMPARE(prompt.texts(), QStringList{"折扣“abc”不是有效的数值"});
            QCOMPARE(edit.result(), int(QDialog::Rejected));
            // A discount of 0 is a valid number, unlike "abc". The delivered quantity of 2 is
            // still in its edit from the refused attempt and is taken over now.
            edit.zhekou->setText("0");
            edit.okButton->click();
            QCOMPARE(edit.result(), int(QDialog::Accepted));
        }
        // The dialog changed the draft's line, not only the grid.
        QCOMPARE(form.draft().lines.at(1).delivered, 2.0);
        QCOMPARE(form.draft().lines.at(1).discount, 0.0);
        // 2 * 40 * 0 gives a subtotal of zero.
        QCOMPARE(form.draft().lines.at(1).subtotal, Money());
        shoot(&form, "reservation_loaded.png");
        form.setParty(PartyKind::Customer, "ghshang", "KH2", "李四", {});
        form.okButton->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(cell("SELECT sfdh FROM khyd").toString(), QString("是"));
        // P1 keeps its figures, 3 * 40 = 120, and P2 has the changed ones; both lines now carry
        // KH2. SQLite writes REAL values with a decimal point, hence 120.0. The query names no
        // order, so the expected text depends on the rows being read in the order they were saved.
        QCOMPARE(cell("SELECT group_concat(khbianhao || ':' || zhekou || ':' || xjjine || ':' || sdsl, ',') FROM khydc")
                     .toString(),
                 QString("KH2:1.0:120.0:3.0,KH2:0.0:0.0:2.0"));
        QCOMPARE(list.grid->model()->index(0, 10).data().toString(), QString("是"));
    }

    void listFiltersDeleteAndMark()
    {
        ScriptedPrompt prompt;
        RecordingReportHost host;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // One order for each reason to be hidden: KHYD2 is complete and KHYD3 lies outside the
        // list's initial dates. Only KHYD1 passes both conditions at first.
        saveOrder(OrderKind::Reservation, "KHYD1", "KH1", today, false, {line("P1", 1)});
        saveOrder(OrderKind::Reservation, "KHYD2", "KH2", today, true, {line("P1", 1, 1)});
        saveOrder(OrderKind::Reservation, "KHYD3", "KH1", "2020-01-01", false, {line("P2", 1)});
        Tkhyd_ck_frm list;
        FormRegistration reg(&list);
        list.show();
        // Collects the numbers from column 0 as currently shown. They are sorted, so the
        // comparisons do not depend on the order of the list.
        const auto numbers = [&] {
            QStringList out;
            for (int r = 0; r < list.grid->model()->rowCount(); ++r)
                out << list.grid->model()->index(r, 0).data().toString();
            out.sort();
            return out;
        };
        QCOMPARE(list.filterButton->text(), QString("取消过滤"));
        QCOMPARE(numbers(), QStringList{"KHYD1"});
        shoot(&list, "reservation_list.png");
        list.showAllButton->click();   // the filter off, the caption kept
        QCOMPARE(numbers(), (QStringList{"KHYD1", "KHYD2", "KHYD3"}));
        QCOMPARE(list.filterButton->text(), QString("取消过滤"));
        // The completion filter is already off after the button for all orders, so this click
        // changes the caption and leaves the rows as they are.
        list.filterButton->click();
        QCOMPARE(list.filterButton->text(), QString("过滤已发"));
        QCOMPARE(numbers(), (QStringList{"KHYD1", "KHYD2", "KHYD3"}));
        list.setParty(PartyKind::Customer, "ghshang", "KH2", "李四", {});
        list.queryButton->click();
        QCOMPARE(numbers(), QStringList{"KHYD2"});
        list.clearParty->click();
        // Without a party the query still applies the dates: KHYD3 of 2020 drops out again, while
        // the complete KHYD2 stays because the completion filter is off.
        list.queryButton->click();
        QCOMPARE(numbers(), (QStringList{"KHYD1", "KHYD2"}));

        // Printed with the open amount; the shipped list template shows it.
        list.printButton->click();
        QCOMPARE(host.calls.size(), 1);
        const QString text = renderedText("", "客户预定列表.fr3", {host.calls[0].datasets, host.calls[0].variables});
        // The open amount is negative when the prepayment exceeds the order: 1 * 40 - 50 = -10.
        QVERIFY2(text.contains("KHYD1") && text.contains("张三") && text.contains("-10.00"), qPrintable(text));

        list.grid->selectRow(numbers().indexOf("KHYD1"));
        list.grid->selectRow(0);
        // The following steps act on the first row, whichever order it holds. Its number is kept
        // because the row itself disappears with the deletion.
        const QString current = list.currentNumber();
        list.markAction->trigger();
        QCOMPARE(cell("SELECT sfdh FROM khyd WHERE liushuihao = ?", {current}).toString(), QString("是"));

        // The answer is queued before the action, as the question is asked and answered within
        // trigger(). No leaves all three orders; Yes removes the order and its line, so 2 of the 3
        // lines remain.
        prompt.pushAnswer(Prompt::Answer::No);
        list.deleteAction->trigger();
        QCOMPARE(cell("SELECT count(*) FROM khyd").toInt(), 3);
        prompt.pushAnswer(Prompt::Answer::Yes);
        list.deleteAction->trigger();
        QCOMPARE(cell("SELECT count(*) FROM khyd WHERE liushuihao = ?", {current}).toInt(), 0);
        QCOMPARE(cell("SELECT count(*) FROM khydc WHERE liushuihao = ?", {current}).toInt(), 0);
        QCOMPARE(cell("SELECT count(*) FROM khydc").toInt(), 2);

        // 查看 opens the order form on the current number.
        QString opened;
        // The script gets the window in place of a user. It notes the number the form was given,
        // and its return value stands for the result of the window.
        ModalRunner::setScript([&](QWidget* w) {
            if (auto* f = dynamic_cast<Tkh_yuding_frm*>(w))
                opened = f->EditBillNo;
            return 0;
        });
        list.grid->selectRow(0);
        list.viewAction->trigger();
        QCOMPARE(opened, list.currentNumber());

        // On an empty list the entries do nothing.
        list.setParty(PartyKind::Customer, "ghshang", "NONE", "无", {});
        list.queryButton->click();
        // The number of prompts and the rows of both tables are noted first: the four actions may
        // neither ask anything nor write anything.
        const int calls = prompt.calls.size();
        const QStringList rows = tableRows({"khyd", "khydc"});
        for (QAction* a : {list.deleteAction, list.markAction, list.convertAction, list.viewAction})
            a->trigger();
        QCOMPARE(prompt.calls.size(), calls);
        QCOMPARE(tableRows({"khyd", "khydc"}), rows);
    }

    // The conversion into a sale: refusals open nothing; the sale delivers that order only; a
    // failure of the delivery undoes the whole sale.
    void conversionIntoSale()
    {
        ScriptedPrompt prompt;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Both orders have the same customer and the same P1 quantity. A delivery matched by
        // customer and product instead of by order number would touch KHYD2 too.
        saveOrder(OrderKind::Reservation, "KHYD1", "KH1", today, false, {line("P1", 2), line("P2", 1)});
        saveOrder(OrderKind::Reservation, "KHYD2", "KH1", today, false, {line("P1", 2)});
        Tkhyd_ck_frm list;
        FormRegistration reg(&list);
        list.show();
        // Selects the row whose first column is the number. If no row matches, the selection stays
        // as it was, so the current number is checked afterwards.
        const auto select = [&](const QString& number) {
            for (int r = 0; r < list.grid->model()->rowCount(); ++r)
                if (list.grid->model()->index(r, 0).data().toString() == number)
                    list.grid->selectRow(r);
        };
        select("KHYD1");
        QCOMPARE(list.currentNumber(), QString("KHYD1"));

        // A refused right.
        dm().CurrentUserId = 7;
        // The right is refused by a row with enable 0 for this user and form. The user stays 7
        // after the row is deleted, and the conversion then goes through: having no row does not
        // block it.
        exec("INSERT INTO logpass (logid, passid, enable) SELECT 7, id, 0 FROM pass WHERE compass = 'xs_xs_frm'");
        list.convertAction->trigger();
        QCOMPARE(prompt.lastText(), QString("没有权限"));
        QVERIFY(ModalRunner::opened().isEmpty());
        exec("DELETE FROM logpass");

        QString failure;
        const auto script = [&](bool pay) {
            // pay is captured by value, because the inner function runs later, when the parameter
            // of the outer call no longer exists. The other captures are locals of the test, which
            // live long enough.
            ModalRunner::setScript([&, pay](QWidget* w) {
                // The first window is the warehouse list. Its result is 0 even after a choice; the
                // chosen code reaches the sale through the picker, as the check of ck below shows.
                if (w->objectName() == "ck_jiben_frm") {
                    chooseInList(w, "CK2");
                    return 0;
                }
                auto* sale = dynamic_cast<Txs_xs_frm*>(w);
                if (!sale)
                    return 0;
                // QCOMPARE leaves the enclosing function with a plain return, which a function
                // returning int does not allow, so the checks sit in a void lambda called at once.
                // A failed check ends only that lambda; the script goes on behind it.
                [&] {
                    QCOMPARE(sale->ck->code(), QString("CK2"));
                    QCOMPARE(sale->ghshang->code(), QString("KH1"));
                    QCOMPARE(sale->ghshang->text(), QString("张三"));
                    QCOMPARE(sale->lineCount(), 2);
                    QCOMPARE(sale->prepaidLabel->text(), QString("预付款：50.00"));
                    const QVariantMap first = sale->documentLines().first();
                    QCOMPARE(first.value("sfpf").toString(), QString("客户预定"));
                    QCOMPARE(first.value("avgprice").toDouble(), 31.0);
                    QCOMPARE(first.value("ckbianhao").toString(), QString("CK2"));
                }();
                if (!pay)
                    return 0;
                sale->setParty(PartyKind::Salesperson, "ywy", "YWY1", "王五", {});
                sale->setParty(PartyKind::Account, "gscc", "ZH1", "现金", {});
                // Pays exactly the amount due, whatever the form has calculated.
                sale->sfjine->setText(sale->yfjine->text());
                sale->okButton->click();
                // Kept inside the script, directly after the click, so that the test sees the
                // message of this save and not a later one.
                failure = prompt.lastText();
                return sale->result();
            });
        };
        // Closed without saving: nothing changes.
        script(false);
        list.convertAction->trigger();
        QCOMPARE(ModalRunner::opened(), (QStringList{"ck_jiben_frm", "xs_xs_frm"}));
        QCOMPARE(cell("SELECT sum(sdsl) FROM khydc").toDouble(), 0.0);

        // A failure in the delivery: neither the sale nor the order changes.
        exec("CREATE TEMP TRIGGER fail BEFORE UPDATE ON khydc BEGIN SELECT RAISE(ABORT, 'locked'); END");
        script(true);
        list.convertAction->trigger();
        QVERIFY2(failure.startsWith("保存失败"), qPrintable(failure));
        QCOMPARE(cell("SELECT count(*) FROM yewuzhu").toInt(), 0);
        QCOMPARE(cell("SELECT sum(sdsl) FROM khydc").toDouble(), 0.0);
        exec("DROP TRIGGER fail");

        // The paying script is still installed and KHYD1 still selected, so the same steps run
        // again, now without the trigger.
        list.convertAction->trigger();
        QCOMPARE(failure, QString("添加成功"));
        QCOMPARE(cell("SELECT yddh FROM yewuzhu").toString(), QString("KHYD1"));
        // KHYD1 has its full quantities, 2 and 1, and the equal P1 line of KHYD2 is still at 0.
        QCOMPARE(cell("SELECT group_concat(liushuihao || ':' || spbianhao || ':' || sdsl, ',') FROM khydc").toString(),
                 QString("KHYD1:P1:2.0,KHYD1:P2:1.0,KHYD2:P1:0.0"));
        // Delivering everything through the sale does not mark the reservation as complete, which
        // is why the next step does so explicitly.
        QCOMPARE(cell("SELECT sfdh FROM khyd WHERE liushuihao = 'KHYD1'").toString(), QString("否"));

        // A complete reservation is refused before anything opens.
        OrderBook::markComplete(OrderKind::Reservation, "KHYD1");
        list.toggleFilter();   // complete orders shown
        // The list hides complete orders at first, so the row can only be selected after the
        // filter is switched. Clearing the opened windows makes the last check speak for this
        // attempt alone.
        select("KHYD1");
        ModalRunner::clearOpened();
        list.convertAction->trigger();
        QCOMPARE(prompt.lastText(), QString("这张单据已经到货,不能再次转销售"));
        QVERIFY(ModalRunner::opened().isEmpty());
    }

    // The conversion into a purchase: a refused right changes nothing; otherwise the order is
    // complete at once, the purchase form is filled from it and its posting receives that order
    // only, or nothing at all when it fails.
    void conversionIntoPurchase()
    {
        ScriptedPrompt prompt;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // As for the sale, a second order with the same supplier and P1 quantity shows whether the
        // posting keeps to one order.
        saveOrder(OrderKind::Purchase, "GSYD1", "GY1", today, false, {line("P1", 2), line("P2", 1)});
        saveOrder(OrderKind::Purchase, "GSYD2", "GY1", today, false, {line("P1", 2)});
        Tgsyd_ck_frm list;
        FormRegistration reg(&list);
        list.show();
        const auto select = [&](const QString& number) {
            for (int r = 0; r < list.grid->model()->rowCount(); ++r)
                if (list.grid->model()->index(r, 0).data().toString() == number)
                    list.grid->selectRow(r);
        };
        select("GSYD1");
        QVERIFY(list.convertAction->isEnabled());

        dm().CurrentUserId = 7;
        exec("INSERT INTO logpass (logid, passid, enable) SELECT 7, id, 0 FROM pass WHERE compass = 'jinhuo_xs_frm'");
        list.convertAction->trigger();
        QCOMPARE(prompt.lastText(), QString("没有权限"));
        QVERIFY(ModalRunner::opened().isEmpty());
        // The right is checked before the order is marked complete, so a refusal leaves it open.
        QCOMPARE(cell("SELECT sfdh FROM gsydjh WHERE liushuihao = 'GSYD1'").toString(), QString("否"));
        exec("DELETE FROM logpass");

        QString outcome;
        const auto script = [&](bool pay) {
            ModalRunner::setScript([&, pay](QWidget* w) {
                if (w->objectName() == "ck_jiben_frm") {
                    if (pay)   // closed without a choice the first time: the warehouse stays empty
                        chooseInList(w, "CK2");
                    return 0;
                }
                auto* purchase = dynamic_cast<Tjinhuo_xs_frm*>(w);
                if (!purchase)
                    return 0;
                [&] {
                    // Closing the warehouse list without a choice does not stop the conversion:
                    // the purchase form opens all the same, with an empty warehouse.
                    QCOMPARE(purchase->ck->code(), pay ? QString("CK2") : QString());
                    QCOMPARE(purchase->ghshang->code(), QString("GY1"));
                    QCOMPARE(purchase->ghshang->text(), QString("华强供货"));
                    QCOMPARE(purchase->lineCount(), 2);
                    QCOMPARE(purchase->prepaidLabel->text(), QString("预付款：50.00"));
                    const QVariantMap first = purchase->documentLines().first();
                    // The price comes from the order, 40, and not from the product's purchase
                    // price of 30.
                    QCOMPARE(first.value("jinjia").toDouble(), 40.0);
                    QCOMPARE(first.value("shuliang").toDouble(), 2.0);
                    // Read while the purchase form is open: the order is already complete before
                    // anything is posted.
                    QCOMPARE(cell("SELECT sfdh FROM gsydjh WHERE liushuihao = 'GSYD1'").toString(), QString("是"));
                }();
                if (!pay)
                    return 0;
                shoot(purchase, "purchase_from_order.png");
                purchase->setParty(PartyKind::Salesperson, "ywy", "YWY1", "王五", {});
                purchase->setParty(PartyKind::Account, "gscc", "ZH1", "现金", {});
                purchase->sfjine->setText("0");
                purchase->okButton->click();
                outcome = prompt.lastText();
                return purchase->result();
            });
        };
        // Not purchased: the order stays complete, nothing received.
        script(false);
        list.convertAction->trigger();
        QCOMPARE(ModalRunner::opened(), (QStringList{"ck_jiben_frm", "jinhuo_xs_frm"}));
        // Only the completion flag has changed; it is kept although no purchase was made, and no
        // quantity counts as received.
        QCOMPARE(cell("SELECT sum(sdsl) FROM gsydc").toDouble(), 0.0);
        QCOMPARE(cell("SELECT count(*) FROM jh").toInt(), 0);

        // Fails the update of the order's lines during posting, so an empty jh shows that the
        // purchase was undone with it.
        exec("CREATE TEMP TRIGGER fail BEFORE UPDATE ON gsydc BEGIN SELECT RAISE(ABORT, 'locked'); END");
        script(true);
        // Unlike the reservation list, this one shows complete orders at first and converts them
        // again. GSYD1 can therefore be selected and tried once more although the first attempt
        // marked it.
        select("GSYD1");
        list.convertAction->trigger();
        QVERIFY2(outcome.startsWith("保存失败"), qPrintable(outcome));
        QCOMPARE(cell("SELECT count(*) FROM jh").toInt(), 0);
        QCOMPARE(cell("SELECT sum(sdsl) FROM gsydc").toDouble(), 0.0);
        exec("DROP TRIGGER fail");

        select("GSYD1");
        list.convertAction->trigger();
        QCOMPARE(cell("SELECT count(*) FROM jh").toInt(), 1);
        // Only GSYD1 has received its quantities; the P1 line of GSYD2 stays at 0, and its flag
        // below is untouched.
        QCOMPARE(cell("SELECT group_concat(liushuihao || ':' || spbianhao || ':' || sdsl, ',') FROM gsydc").toString(),
                 QString("GSYD1:P1:2.0,GSYD1:P2:1.0,GSYD2:P1:0.0"));
        QCOMPARE(cell("SELECT sfdh FROM gsydjh WHERE liushuihao = 'GSYD2'").toString(), QString("否"));
    }

    void purchaseListAndPrint()
    {
        ScriptedPrompt prompt;
        RecordingReportHost host;
        saveOrder(OrderKind::Purchase, "GSYD1", "GY1", QDate::currentDate().toString(Qt::ISODate), true,
                  {line("P1", 4, 4)});
        Tgsyd_ck_frm list;
        FormRegistration reg(&list);
        list.show();
        // This list starts with the completion filter off, so the complete order is visible. The
        // caption names what the next click will do.
        QCOMPARE(list.filterButton->text(), QString("过滤已到"));
        QCOMPARE(list.grid->model()->rowCount(), 1);
        shoot(&list, "purchase_order_list.png");
        list.filterButton->click();
        QCOMPARE(list.grid->model()->rowCount(), 0);
        list.showAllButton->click();   // keeps the filter on this list
        QCOMPARE(list.grid->model()->rowCount(), 0);
        // Switches the filter off again, so that the printed list has a row. The choice of all
        // dates made by the button before it still holds and appears in the print as 全部日期.
        list.filterButton->click();
        list.printButton->click();
        QCOMPARE(host.calls.size(), 1);
        for (const QString folder : {"", "A4纸张", "连续纸", "单据样式"}) {
            const QString text = renderedText(folder, "公司预定列表.fr3", {host.calls[0].datasets, host.calls[0].variables});
            QVERIFY2(text.contains("GSYD1") && text.contains("华强供货") && text.contains("全部日期"),
                     qPrintable(folder + ": " + text));
        }
        // Designing goes through the same host as printing, so the call is told apart by its kind;
        // the template is the one the list prints with.
        list.designButton->click();
        QCOMPARE(host.calls.last().kind, QString("design"));
        QCOMPARE(host.calls.last().templateFile, QString("公司预定列表.fr3"));
    }
};

// Supplies main() with the application object that widgets need. As the Q_OBJECT class is defined
// in this .cpp, its moc output has to be included after it.
QTEST_MAIN(TestOrderForms)
#include "tst_orderforms.moc"
