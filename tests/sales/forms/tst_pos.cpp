// The POS till over a real database: the keys in the scan field (letter commands only with
// lines, consumed), the checks before the checkout, the posting under a number drawn inside the
// transaction (stored everywhere and printed on the receipt), a failed posting and its retry,
// receipt failures after the commit, the drawer from the checkout, and the settings dialogs.
#include "FormRegistration.h"
#include "core/AppError.h"
#include "core/CashDrawer.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "core/RowsModel.h"
#include "masterdata/forms/kh_jiben_frm.h"
#include "platform/PortWriter.h"
#include "platform/RawPrinter.h"
#include "sales/SaleTables.h"
#include "sales/forms/CashBoxSetting_frm.h"
#include "sales/forms/pos_set_frm.h"
#include "sales/forms/xs_postj_frm.h"
#include "sales/forms/xspos_frm.h"
#include "sales/forms/xspos_modify_frm.h"
#include "sales/pos/PosLayout.h"
#include "sales/pos/ReceiptBuilder.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Db::exec;
using Db::cell;
using Db::count;
}

class TestPos : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Txs_xspos_frm> form;
    std::shared_ptr<CaptureRawPrinter::Shared> printers;

    void scan(const QString& serial)
    {
        form->scanEdit->setText(serial);
        QTest::keyClick(form->scanEdit, Qt::Key_Return);
    }
    // The checkout dialog answers with this tendered text (and paid text when given).
    void scriptCheckout(const QString& tendered, const QString& paid = {})
    {
        ModalRunner::setScript([tendered, paid](QWidget* w) -> int {
            auto* d = qobject_cast<Txs_postj_frm*>(w);
            if (!d)
                return QDialog::Rejected;
            if (!paid.isEmpty())
                d->paid->setText(paid);
            d->tendered->setText(tendered);
            d->tenderedLeft();
            d->okButton->click();
            return d->result();
        });
    }
    void receiptsTo(const QString& printer)
    {
        PosLayout::Settings s;
        s.printReceipts = true;
        s.printer = printer;
        s.head = QStringLiteral("欢迎");
        s.write(dm().settings());
    }

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是')");
        // The first customer row is the till's walk-in customer, whatever its code or class.
        exec("INSERT INTO khinfo (bianhao, mingcheng, zhengjianlx, jiesuanje, qiankuanje, yucunje, jifen) VALUES "
             "('KH9', '散客', '一类批发客户', 0, 0, 0, 0), ('KH1', '张三', '', 0, 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO sp (bianhao, mingcheng, lsjia, pfjia, avgPrice, ygtc, jifen, sfkb, sfjkc) VALUES "
             "('P1', '手机', 40, 30, 30, 2, 3, '否', '是')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 1, 'CK1', 'SN-A'), "
             "('P1', '2024-01-02', 1, 'CK1', 'SN-B'), ('P1', '2024-01-02', 1, 'CK1', 'SNACE')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 5, 'CK1')");
        printers = std::make_shared<CaptureRawPrinter::Shared>();
        printers->printers = {QStringLiteral("receipt")};
        auto shared = printers;
        RawPrinter::setFactory([shared] { return std::make_unique<CaptureRawPrinter>(shared); });
        form = std::make_unique<Txs_xspos_frm>();
        form->show();
        form->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
        if (!form->gscc->hasParty())
            form->gscc->setParty(QStringLiteral("ZH1"), QStringLiteral("现金"));
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        ModalRunner::clearOpened();
        RawPrinter::setFactory({});
        PortWriter::install(nullptr);
        form.reset();
        env.reset();
    }

    void opensFromTheMainWindowButton()
    {
        QVERIFY(FormCatalog::has(QStringLiteral("xs_xspos_frm")));
        // Walk-in customer at retail prices, warehouse by default, a number shown.
        QCOMPARE(form->ghshang->code(), QStringLiteral("KH9"));
        QCOMPARE(form->ghshang->tier(), 0);
        QCOMPARE(form->warehouseCode(), QStringLiteral("CK1"));
        QVERIFY(form->bianhao->text().startsWith(QStringLiteral("XS")));
        QVERIFY(!form->okButton->isVisible());
    }

    // A member picked from the customer list: the member text on status pane 5, points and level
    // (card number as hint) on the hidden labels; a non-member next empties level and card.
    void memberLineFromTheCustomerList()
    {
        exec("INSERT INTO djjf (hydj, jfxx, jfsx) VALUES ('金卡', 100, -1)");
        exec("INSERT INTO khinfo (bianhao, mingcheng, zbianhao, jiesuanje, qiankuanje, yucunje, jifen) VALUES "
             "('KH2', '赵六', 'VIP9', 0, 0, 20.5, 150)");
        FormRegistration open(form.get());
        Tkh_jiben_frm list;
        list.show();
        auto* points = form->findChild<QLabel*>(QStringLiteral("RzLabel16"));
        auto* level = form->findChild<QLabel*>(QStringLiteral("RzLabel17"));
        QVERIFY(points && level && !points->isVisible() && !level->isVisible());

        QVERIFY(list.grid->locate(QStringLiteral("mingcheng"), QStringLiteral("赵六")));
        emit list.grid->activated(list.grid->currentRow());
        QCOMPARE(form->ghshang->code(), QStringLiteral("KH2"));
        QCOMPARE(form->statusPanes[4]->text(), QStringLiteral("会员客户赵六欠我公司0在公司还有结余金额20.5"));
        QCOMPARE(points->text(), QStringLiteral("150"));
        QCOMPARE(level->text(), QStringLiteral("金卡"));
        QCOMPARE(level->toolTip(), QStringLiteral("VIP9"));

        list.show();
        QVERIFY(list.grid->locate(QStringLiteral("mingcheng"), QStringLiteral("张三")));
        emit list.grid->activated(list.grid->currentRow());
        QCOMPARE(form->statusPanes[4]->text(), QStringLiteral("客户张三欠我公司0在公司还有结余金额0"));
        QCOMPARE(points->text(), QStringLiteral("不是会员"));
        QVERIFY(level->text().isEmpty() && level->toolTip().isEmpty());
    }

    // Letters type normally on an empty till; with lines A C D P E act and are consumed.
    void lettersCommandOnlyWithLines()
    {
        ScriptedPrompt prompt;
        QTest::keyClicks(form->scanEdit, QStringLiteral("snace"));
        QCOMPARE(form->scanEdit->text(), QStringLiteral("snace"));
        QTest::keyClick(form->scanEdit, Qt::Key_Return);
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(form->yfjine->text(), QStringLiteral("40"));

        // With a line, x is typed and d deletes the line without reaching the field.
        form->scanEdit->clear();
        QTest::keyClicks(form->scanEdit, QStringLiteral("xd"));
        QCOMPARE(form->scanEdit->text(), QStringLiteral("x"));
        QCOMPARE(form->lineCount(), 0);
        // The serial was given back: it scans again.
        scan(QStringLiteral("SNACE"));
        scan(QStringLiteral("SN-A"));
        QCOMPARE(form->lineCount(), 2);
        QTest::keyClick(form->scanEdit, Qt::Key_C);
        QCOMPARE(form->lineCount(), 0);
        QVERIFY(form->draft().takenUnits().isEmpty());
        scan(QStringLiteral("SN-A"));
        QCOMPARE(form->lineCount(), 1);
        QVERIFY2(!prompt.texts().join('/').contains(QStringLiteral("刚才写过")), qPrintable(prompt.texts().join('/')));
        // Another warehouse drops the lines and their marks.
        form->ck->setParty(QStringLiteral("CK2"), QStringLiteral("门店"));
        QCOMPARE(form->lineCount(), 0);
        QVERIFY(form->draft().takenUnits().isEmpty());
    }

    // The due shown (and read back as the draft's due) keeps every digit of a large sale.
    void largeDueKeepsEveryDigit()
    {
        ScriptedPrompt prompt;
        exec("UPDATE sp SET lsjia = 12345.67");
        scan(QStringLiteral("SN-A"));
        QCOMPARE(form->yfjine->text(), QStringLiteral("12345.67"));
        QCOMPARE(form->draft().header.due, Money::fromDouble(12345.67));
    }

    // The discount factor takes a number only; what it refuses leaves the figure as it was.
    void discountEditTakesNumbersOnly()
    {
        ScriptedPrompt prompt;
        form->zk->clear();
        for (const QChar c : QStringLiteral("0.9折")) {   // keys with their text, as an input method types
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(form->zk, &key);
        }
        QCOMPARE(form->zk->text(), QStringLiteral("0.9"));
    }

    void priceAndDiscountInput_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("subtotal");
        QTest::newRow("price") << int(Qt::Key_P) << "35.5" << 35.5 << 1.0 << "35.50";
        // No number: the dialog refuses it and stays open; the line keeps its figures.
        QTest::newRow("price no number") << int(Qt::Key_P) << "abc" << 40.0 << 1.0 << "40.00";
        QTest::newRow("discount") << int(Qt::Key_E) << "0.9" << 40.0 << 0.9 << "36.00";
        QTest::newRow("discount no number") << int(Qt::Key_E) << "" << 40.0 << 1.0 << "40.00";
    }
    void priceAndDiscountInput()
    {
        QFETCH(int, key);
        QFETCH(QString, entered);
        QFETCH(double, price);
        QFETCH(double, discount);
        QFETCH(QString, subtotal);
        scan(QStringLiteral("SN-A"));
        QString caption;
        ModalRunner::setScript([&](QWidget* w) -> int {
            auto* d = qobject_cast<Txs_xspos_modify_frm*>(w);
            if (!d)
                return QDialog::Rejected;
            caption = d->windowTitle() + d->promptLabel->text();
            d->valueEdit->setText(entered);
            QTest::keyClick(d->valueEdit, Qt::Key_Return);
            return d->result();
        });
        QTest::keyClick(form->scanEdit, Qt::Key(key));
        QCOMPARE(caption, key == Qt::Key_P ? QStringLiteral("修改价格请输入价格：") : QStringLiteral("修改折扣请输入折扣："));
        const SaleLine& l = form->draft().lines.first();
        QCOMPARE(l.price.toDouble(), price);
        QCOMPARE(l.discount, discount);
        QCOMPARE(l.subtotal.toString(), subtotal);
        QVERIFY(form->scanEdit->text().isEmpty());
    }

    // Enter needs the four party edits (first missing one named) before a scan or checkout.
    void enterChecksTheParties_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("message");
        QTest::newRow("warehouse") << "ck" << "请选择仓库名称";
        QTest::newRow("customer") << "ghshang" << "请选择客户的名称";
        QTest::newRow("salesperson") << "ywy" << "请选择业务员名称";
        QTest::newRow("account") << "gscc" << "请选择支出账号";
    }
    void enterChecksTheParties()
    {
        QFETCH(QString, edit);
        QFETCH(QString, message);
        ScriptedPrompt prompt;
        form->partyEdit(edit)->clearParty();
        scan(QString());
        QCOMPARE(prompt.texts(), QStringList{message});
        QVERIFY(!ModalRunner::opened().contains(QStringLiteral("xs_postj_frm")));
        scan(QStringLiteral("SN-A"));
        QCOMPARE(form->lineCount(), 0);
    }

    // The checkout posts under a number drawn inside the transaction: header, lines, money rows
    // and receipt carry it; the till starts over with yet another number.
    void checkoutPostsUnderAFreshNumber()
    {
        ScriptedPrompt prompt;
        receiptsTo(QStringLiteral("receipt"));
        scan(QStringLiteral("SN-A"));
        scan(QStringLiteral("SN-B"));
        const QString shown = form->bianhao->text();
        scriptCheckout(QStringLiteral("50"));   // less than paid: negative change, paid stays 80
        QTest::keyClick(form->scanEdit, Qt::Key_A);

        QCOMPARE(count("yewuzhu"), 1);
        const QString stored = cell("SELECT liushuihao FROM yewuzhu").toString();
        QVERIFY(stored != shown);
        QCOMPARE(cell("SELECT sfjine FROM yewuzhu").toDouble(), 80.0);
        QCOMPARE(cell("SELECT qkjine FROM yewuzhu").toDouble(), 0.0);
        QCOMPARE(cell("SELECT count(*) FROM yewuc WHERE liushuihao = '" + stored + "'").toInt(), 2);
        QCOMPARE(cell("SELECT lsh FROM gsccmx").toString(), stored);
        QCOMPARE(cell("SELECT djh FROM jfmx").toString(), stored);
        QCOMPARE(cell("SELECT count(*) FROM spch WHERE sl = 0").toInt(), 2);
        QCOMPARE(cell("SELECT kcshuliang FROM kc").toDouble(), 3.0);

        QCOMPARE(printers->jobs.size(), 1);
        const QByteArray job = printers->jobs.first().bytes;
        QVERIFY(job.contains(ReceiptBuilder::gbk(QStringLiteral("流水：") + stored + "\r\n")));
        QVERIFY(job.contains(ReceiptBuilder::gbk(QStringLiteral("整单折扣1  应收：80  收款：50  找零：-30\r\n"))));
        QVERIFY(job.startsWith(ReceiptBuilder::gbk(QStringLiteral("欢迎\r\n"))));
        // The cashier saw the receipt before it was printed.
        QVERIFY(prompt.texts().first().contains(QStringLiteral("流水：") + stored));

        // Reset: no lines, a fresh number, amounts emptied; parties stay.
        QCOMPARE(form->lineCount(), 0);
        QVERIFY(form->bianhao->text() != shown && form->bianhao->text() != stored);
        QVERIFY(form->sfjine->text().isEmpty());
        QCOMPARE(form->zk->text(), QStringLiteral("1"));
        QCOMPARE(form->ghshang->code(), QStringLiteral("KH9"));
        QVERIFY(form->statusPanes[0]->text().contains(QStringLiteral("加上了80")));
        // A second checkout of the same serials is refused as sold.
        scan(QStringLiteral("SN-A"));
        QCOMPARE(prompt.lastText(), QStringLiteral("仓库中此串号商品已经销售出去"));
    }

    // A lowered 实付 leaves arrears on the customer.
    void lowerPaidLeavesArrears()
    {
        ScriptedPrompt prompt;
        scan(QStringLiteral("SN-A"));
        scriptCheckout(QStringLiteral("30"), QStringLiteral("30"));
        QTest::keyClick(form->scanEdit, Qt::Key_Return);
        QCOMPARE(cell("SELECT qkjine FROM yewuzhu").toDouble(), 10.0);
        QCOMPARE(cell("SELECT qiankuanje FROM khinfo WHERE bianhao = 'KH9'").toDouble(), 10.0);
        QVERIFY(printers->jobs.isEmpty());
    }

    // A posting that fails changes nothing (till and database); the retry posts once.
    void failedPostingThenRetry()
    {
        ScriptedPrompt prompt;
        scan(QStringLiteral("SN-A"));
        scan(QStringLiteral("SN-B"));
        const QStringList before = saleRows();
        const QString shown = form->bianhao->text();
        const int counter = cell("SELECT count(*) FROM tceshi").toInt();
        const QList<QVariantMap> draftLines = form->draft().documentLines();

        // A checkout dialog closed without paying posts nothing and leaves the draft.
        ModalRunner::setScript([](QWidget*) { return int(QDialog::Rejected); });
        QTest::keyClick(form->scanEdit, Qt::Key_A);
        QCOMPARE(saleRows(), before);
        QCOMPARE(form->draft().documentLines(), draftLines);

        exec("CREATE TEMP TRIGGER fail_lines BEFORE INSERT ON yewuc BEGIN SELECT RAISE(ABORT, 'forced'); END");
        scriptCheckout(QStringLiteral("80"));
        QTest::keyClick(form->scanEdit, Qt::Key_A);
        QVERIFY2(prompt.lastText().startsWith(QStringLiteral("保存失败：")), qPrintable(prompt.lastText()));
        QCOMPARE(saleRows(), before);
        QCOMPARE(cell("SELECT count(*) FROM tceshi").toInt(), counter);
        QCOMPARE(form->lineCount(), 2);
        QCOMPARE(form->draft().takenUnits().size(), 2);
        QCOMPARE(form->draft().documentLines(), draftLines);
        QCOMPARE(form->bianhao->text(), shown);

        exec("DROP TRIGGER fail_lines");
        QTest::keyClick(form->scanEdit, Qt::Key_A);
        QCOMPARE(count("yewuzhu"), 1);
        QCOMPARE(count("yewuc"), 2);
        QCOMPARE(count("gsccmx"), 1);
        QCOMPARE(cell("SELECT sum(jine) FROM gscc").toDouble(), 1080.0);   // booked once
        QCOMPARE(form->lineCount(), 0);
    }

    // After the commit a receipt failure never un-posts: the message says so and the till is reset.
    void receiptFailureKeepsTheSale_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("badField");
        QTest::addColumn<QString>("message");
        QTest::newRow("no printer") << " " << "" << "没有选择打印机，不能打印，请选择小票打印机!";
        QTest::newRow("unknown printer") << "gone" << "" << "无法连接打印机\"gone\", 请检查打印机是否正常工作!";
        QTest::newRow("unknown field") << "receipt" << "jine" << "小票格式中的字段“jine”不存在";
    }
    void receiptFailureKeepsTheSale()
    {
        QFETCH(QString, printer);
        QFETCH(QString, badField);
        QFETCH(QString, message);
        ScriptedPrompt prompt;
        receiptsTo(printer);
        if (!badField.isEmpty())
            exec("UPDATE Pos_Setting SET Field = '" + badField + "' WHERE ColIndex = 2");
        scan(QStringLiteral("SN-A"));
        scriptCheckout(QStringLiteral("40"));
        QTest::keyClick(form->scanEdit, Qt::Key_A);
        QCOMPARE(count("yewuzhu"), 1);
        const QString stored = cell("SELECT liushuihao FROM yewuzhu").toString();
        QCOMPARE(prompt.lastText(), message + QStringLiteral("\n销售单%1已保存。").arg(stored));
        QVERIFY(printers->jobs.isEmpty());
        QCOMPARE(form->lineCount(), 0);
        QVERIFY(form->draft().takenUnits().isEmpty());
        if (printer.trimmed().isEmpty() || !badField.isEmpty())
            QCOMPARE(prompt.calls.size(), 1);   // no receipt box before the message
    }

    // The drawer from the checkout: opened before posting when Avaiable; a port error keeps the
    // dialog open and posts nothing. F8 always opens it.
    void drawerFromTheCheckout()
    {
        ScriptedPrompt prompt;
        QTemporaryDir devices;
        FilePortWriter writer(devices.path());
        PortWriter::install(&writer);
        dm().settings().writeBool("CashBoxSetting", "Avaiable", true);
        scan(QStringLiteral("SN-A"));
        scriptCheckout(QStringLiteral("40"));
        QTest::keyClick(form->scanEdit, Qt::Key_A);   // no node lp0 yet
        QVERIFY2(prompt.lastText().startsWith(QStringLiteral("无法打开钱箱端口LPT1")), qPrintable(prompt.lastText()));
        QCOMPARE(count("yewuzhu"), 0);
        QCOMPARE(form->lineCount(), 1);

        QFile node(QDir(devices.path()).filePath("lp0"));
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        QTest::keyClick(form->scanEdit, Qt::Key_A);
        QCOMPARE(count("yewuzhu"), 1);
        QVERIFY(node.open(QIODevice::ReadOnly));
        QCOMPARE(node.readAll(), CashDrawer::payloadFor(QString()));
        node.close();

        QVERIFY(node.open(QIODevice::WriteOnly | QIODevice::Truncate));
        node.close();
        QTest::keyClick(form->scanEdit, Qt::Key_F8);
        QCOMPARE(QFileInfo(node.fileName()).size(), 5);
    }

    void checkoutDialogKeys()
    {
        Txs_postj_frm d;
        d.setAmount(QStringLiteral("85.5"));
        d.show();
        d.tendered->setText(QStringLiteral("100"));
        QTest::keyClick(d.tendered, Qt::Key_Return);
        QCOMPARE(d.change->text(), QStringLiteral("14.5"));
        QVERIFY(d.isVisible());
        QTest::keyClick(d.okButton, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void valueInputKeys()
    {
        Txs_xspos_modify_frm d;
        d.setUp(QStringLiteral("修改价格"), QStringLiteral("请输入价格："), QStringLiteral("40"));
        d.show();
        QTest::keyClick(d.valueEdit, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        QTest::keyClick(d.valueEdit, Qt::Key_Pause, Qt::ControlModifier);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // The drawer dialog selects stored values of its lists, else the first item; 确定 stores.
    void drawerDialogSelection_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("shownPort");
        QTest::addColumn<QString>("shownType");
        QTest::newRow("nothing stored") << "" << "" << "LPT1" << "EPSON及POS58兼容";
        QTest::newRow("stored values") << "COM3" << "STAR系列兼容" << "COM3" << "STAR系列兼容";
        QTest::newRow("values not in the lists") << "COM9" << "其它" << "LPT1" << "STAR系列兼容";
    }
    void drawerDialogSelection()
    {
        QFETCH(QString, port);
        QFETCH(QString, type);
        QFETCH(QString, shownPort);
        QFETCH(QString, shownType);
        if (!port.isEmpty()) {
            dm().settings().writeString("CashBoxSetting", "Port", port);
            dm().settings().writeString("CashBoxSetting", "PrinterType", type);
        }
        TfrmCashBoxSetting d;
        QCOMPARE(d.cbPort->currentText(), shownPort);
        QCOMPARE(d.cbPrint->currentText(), shownType);
        QVERIFY(!d.ckCashBoxAvaiable->isChecked());
        d.confirm();
        QCOMPARE(dm().settings().readString("CashBoxSetting", "PrinterType"), shownType);
        QCOMPARE(dm().settings().readString("CashBoxSetting", "Port"), shownPort);
    }

    // 确定 writes the settings and every row change; 取消 writes nothing.
    void receiptSettingsDialog()
    {
        printers->printers << QStringLiteral("kitchen");
        {
            Tpos_set_frm d;
            QCOMPARE(d.printerBox->count(), 2);
            QCOMPARE(d.grid->rowCount(), 5);
            d.addRow();
            d.title1->setText(QStringLiteral("头"));
            d.grid->selectRow(0);
            d.grid->setCurrentCell(0, 1);
            d.deleteRow();
            d.reject();
        }
        QCOMPARE(PosLayout::load().size(), 5);
        QVERIFY(PosLayout::Settings::read(dm().settings()).head.isEmpty());

        Tpos_set_frm d;
        d.addRow();
        d.grid->item(5, 1)->setText(QStringLiteral("串号"));
        static_cast<QComboBox*>(d.grid->cellWidget(5, 2))->setCurrentText(QStringLiteral("ch1"));
        d.grid->setCurrentCell(0, 1);
        d.deleteRow();
        d.printerBox->setCurrentText(QStringLiteral("kitchen"));
        d.printBox->setChecked(true);
        const QString index = d.grid->item(0, 0)->text();
        d.grid->item(0, 0)->setText(QStringLiteral("1列"));
        QVERIFY_THROWS_EXCEPTION(AppError, d.confirm());   // nothing written
        QVERIFY(!PosLayout::Settings::read(dm().settings()).printReceipts);
        QCOMPARE(PosLayout::load().size(), 5);
        QCOMPARE(PosLayout::load().first().field, QStringLiteral("spmingcheng"));
        d.grid->item(0, 0)->setText(index);
        d.confirm();
        const QList<ReceiptColumn> rows = PosLayout::load();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.first().field, QStringLiteral("danjia"));
        QCOMPARE(rows.last().field, QStringLiteral("ch1"));
        QCOMPARE(rows.last().width.toInt(), 8);
        QCOMPARE(rows.last().colIndex, 5.0);
        const PosLayout::Settings s = PosLayout::Settings::read(dm().settings());
        QVERIFY(s.printReceipts);
        QCOMPARE(s.printer, QStringLiteral("kitchen"));
    }
};

QTEST_MAIN(TestPos)
#include "tst_pos.moc"
