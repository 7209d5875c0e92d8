// The sales desk over a real database: the scan's messages, a save end to end (written once),
// a failed save that keeps draft and database, the warehouse change, the payment prompt, and a
// line entered and modified through the line dialogs.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Sql.h"
#include "core/Prompt.h"
#include "core/TdmLookups.h"
#include "framework/FormCatalog.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "core/RowsModel.h"
#include "masterdata/ProductCallers.h"
#include "masterdata/forms/kh_jiben_frm.h"
#include "sales/SaleSubmit.h"
#include "documents/forms/SerialPicker.h"
#include "sales/forms/xiaoshouxg_frm.h"
#include "sales/forms/xs_mxbz_frm.h"
#include "documents/PaymentPrompt.h"
#include "documents/forms/xs_ts_frm.h"
#include "sales/forms/xs_xs_frm.h"
#include "sales/forms/xs_xz_frm.h"
#include "sales/SaleTables.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QtTest>

namespace {
using Db::exec;
using Db::count;

QStringList texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

}

class TestSalesForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Txs_xs_frm> form;

    void scan(const QString& serial)
    {
        form->scanEdit->setText(serial);
        QTest::keyClick(form->scanEdit, Qt::Key_Return);
    }
    // A form with customer, salesperson and account chosen; warehouse CK1 by default.
    void openForm()
    {
        form = std::make_unique<Txs_xs_frm>();
        form->show();
        form->ghshang->setParty(QStringLiteral("KH1"), QStringLiteral("张三"));
        form->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
        form->gscc->setParty(QStringLiteral("ZH1"), QStringLiteral("现金"));
    }

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是'), ('CK2', '门店', '否')");
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) VALUES ('KH1', '张三', 0, 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO sp (bianhao, mingcheng, lsjia, avgPrice, ygtc, jifen, sfkb, sfjkc) VALUES "
             "('P1', '手机', 40, 30, 2, 3, '否', '是')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 1, 'CK1', 'SN-A'), "
             "('P1', '2024-01-02', 1, 'CK1', 'SN-B'), ('P1', '2024-01-02', 0, 'CK1', 'SN-SOLD'), "
             "('P1', '2024-01-02', 1, 'CK2', 'SN-C')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 5, 'CK1')");
        dm().settings().writeInteger("xs_ts_pas", "ts", 2);       // no payment prompt
        dm().settings().writeInteger("printshow", "xs_xs_pas", 2);  // no print
        openForm();
        QCOMPARE(form->warehouseCode(), QStringLiteral("CK1"));
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        form.reset();
        env.reset();
    }

    void opensFromTheCatalogue()
    {
        QVERIFY(FormCatalog::has(QStringLiteral("xs_xs_frm")));
        std::unique_ptr<QWidget> w(FormCatalog::create(QStringLiteral("xs_xs_frm")));
        QVERIFY(qobject_cast<Txs_xs_frm*>(w.get()));
    }

    void scanMessagesReachPrompt_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("message");
        QTest::newRow("other warehouse") << "SN-C" << "仓库中没有此串号商品";
        QTest::newRow("sold") << "SN-SOLD" << "仓库中此串号商品已经销售出去";
        QTest::newRow("twice, other case") << "sn-a" << "sn-a串号已经在刚才写过，不能够保存";
    }
    void scanMessagesReachPrompt()
    {
        QFETCH(QString, serial);
        QFETCH(QString, message);
        ScriptedPrompt prompt;
        scan(QStringLiteral("SN-A"));
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(form->yfjine->text(), QStringLiteral("40"));
        scan(serial);
        QCOMPARE(prompt.lastText(), message);
        QCOMPARE(form->lineCount(), 1);
        QVERIFY(form->scanEdit->text().isEmpty());
    }

    // The arrears label reads as plain decimal text: whole amounts without decimals, no
    // trailing zeros, "0" for none or when the difference is a discount.
    void arrearsText_data()
    {
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("discount");
        QTest::addColumn<QString>("arrears");
        QTest::newRow("owes") << "70" << false << "10";
        QTest::newRow("settled") << "80" << false << "0";
        QTest::newRow("overpaid") << "100" << false << "-20";
        QTest::newRow("fraction") << "69.5" << false << "10.5";
        QTest::newRow("discount") << "70" << true << "0";
    }
    void arrearsText()
    {
        QFETCH(QString, paid);
        QFETCH(bool, discount);
        QFETCH(QString, arrears);
        scan(QStringLiteral("SN-A"));
        scan(QStringLiteral("SN-B"));
        QCOMPARE(form->yfjine->text(), QStringLiteral("80"));
        form->sfjine->setText(paid);
        form->discountBox->setChecked(discount);
        form->recomputeArrears();
        QCOMPARE(form->arrearsLabel->text(), arrears);
    }

    // Picking from the customer list writes the member line: the member text on status pane 5,
    // the points and the level (card number as hint) on the two hidden labels the line dialog
    // reads; a non-member picked next empties level and card.
    void memberLineFromTheCustomerList()
    {
        exec("INSERT INTO djjf (hydj, jfxx, jfsx) VALUES ('银卡', 100, 500), ('金卡', 500, -1)");
        exec("INSERT INTO khinfo (bianhao, mingcheng, zbianhao, jiesuanje, qiankuanje, yucunje, jifen) VALUES "
             "('KH2', '赵六', 'VIP9', 0, 8.5, 20, 300), ('KH3', '钱七', '否', 0, 0, 12, 800)");
        FormRegistration open(form.get());
        Tkh_jiben_frm list;
        list.show();
        auto pick = [&](const char* name) {
            QVERIFY(list.grid->locate(QStringLiteral("mingcheng"), QString::fromUtf8(name)));
            emit list.grid->activated(list.grid->currentRow());
        };
        auto* points = form->findChild<QLabel*>(QStringLiteral("RzLabel16"));
        auto* level = form->findChild<QLabel*>(QStringLiteral("RzLabel17"));
        QVERIFY(points && level && !points->isVisible() && !level->isVisible());

        pick("赵六");
        QCOMPARE(form->ghshang->code(), QStringLiteral("KH2"));
        QCOMPARE(form->statusPane5->text(), QStringLiteral("会员客户赵六欠我公司8.5在公司还有结余金额20"));
        QCOMPARE(points->text(), QStringLiteral("300"));
        QCOMPARE(level->text(), QStringLiteral("银卡"));
        QCOMPARE(level->toolTip(), QStringLiteral("VIP9"));
        QCOMPARE(form->memberLevel(), QStringLiteral("银卡"));

        list.show();
        pick("钱七");
        QCOMPARE(form->ghshang->code(), QStringLiteral("KH3"));
        QCOMPARE(form->statusPane5->text(), QStringLiteral("客户钱七欠我公司0在公司还有结余金额12"));
        QCOMPARE(points->text(), QStringLiteral("不是会员"));
        QVERIFY(level->text().isEmpty() && level->toolTip().isEmpty());
        QVERIFY(form->memberLevel().isEmpty());
    }

    // A save writes the document once; the form starts over and a second "确定" writes nothing.
    void saveWritesOnce()
    {
        ScriptedPrompt prompt;
        scan(QStringLiteral("SN-A"));
        scan(QStringLiteral("SN-B"));
        form->sfjine->setText(QStringLiteral("70"));
        form->recomputeArrears();
        QCOMPARE(form->arrearsLabel->text(), QStringLiteral("10"));
        const QString number = form->bianhao->text();
        form->okButton->click();
        QVERIFY2(prompt.saw(QStringLiteral("添加成功")), qPrintable(prompt.texts().join('/')));
        QCOMPARE(count("yewuzhu"), 1);
        QCOMPARE(count("yewuc"), 2);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT liushuihao FROM yewuzhu").toString(), number);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT qkjine FROM yewuzhu").toDouble(), 10.0);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT count(*) FROM spch WHERE sl = 0").toInt(), 3);
        // reset: new number, no lines, defaults back, parties kept
        QVERIFY(form->bianhao->text() != number);
        QCOMPARE(form->lineCount(), 0);
        QCOMPARE(form->zk->text(), QStringLiteral("1"));
        QCOMPARE(form->qita->text(), QStringLiteral("0"));
        QCOMPARE(form->ghshang->code(), QStringLiteral("KH1"));

        const QStringList before = saleRows();
        prompt.clear();
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("账单号不能为空"));
        QCOMPARE(saleRows(), before);
    }

    // A failing write: "保存失败" with the reason, database and draft as before; the retry writes once.
    void failedSaveKeepsDraft()
    {
        ScriptedPrompt prompt;
        scan(QStringLiteral("SN-A"));
        form->sfjine->setText(QStringLiteral("40"));
        exec("CREATE TRIGGER fail BEFORE INSERT ON yewuc BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        const QStringList before = saleRows();
        const QString number = form->bianhao->text();
        form->okButton->click();
        QVERIFY(prompt.lastText().startsWith(QStringLiteral("保存失败")));
        QVERIFY(!prompt.saw(QStringLiteral("添加成功")));
        QCOMPARE(saleRows(), before);
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(form->bianhao->text(), number);

        exec("DROP TRIGGER fail");
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("添加成功"));
        QCOMPARE(count("yewuzhu"), 1);
        QCOMPARE(count("yewuc"), 1);
    }

    // An amount that is no amount of money is refused as at the purchase and the order, never
    // read as 0; a typed customer without a pick is no customer.
    void footerRefusals_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("paid unreadable") << "sfjine" << "abc" << "实收金额“abc”不是有效的数值";
        QTest::newRow("paid beyond the range") << "sfjine" << "123456789012345678"
                                               << "实收金额“123456789012345678”不是有效的数值";
        QTest::newRow("other charges unreadable") << "qita" << "5元" << "其它费用“5元”不是有效的数值";
        QTest::newRow("customer typed over") << "ghshang" << "zz" << "请选择客户的名称";
    }
    void footerRefusals()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ScriptedPrompt prompt;
        scan(QStringLiteral("SN-A"));
        auto* e = form->findChild<QLineEdit*>(edit);
        QVERIFY(e);
        if (edit == "ghshang") {
            e->selectAll();
            QTest::keyClicks(e, text);
        } else {
            e->setText(text);
        }
        const QStringList before = saleRows();
        form->okButton->click();
        QCOMPARE(prompt.lastText(), message);
        QVERIFY(!prompt.saw(QStringLiteral("添加成功")));
        QCOMPARE(saleRows(), before);
        QCOMPARE(form->lineCount(), 1);
    }

    void warehouseChangeDropsLinesAndMarks()
    {
        ScriptedPrompt prompt;
        scan(QStringLiteral("SN-A"));
        QVERIFY(!form->draft().takenUnits().isEmpty());
        form->ck->setParty(QStringLiteral("CK2"), QStringLiteral("门店"));
        QCOMPARE(form->lineCount(), 0);
        QVERIFY(form->draft().takenUnits().isEmpty());
        form->ck->setParty(QStringLiteral("CK1"), QStringLiteral("总仓"));
        scan(QStringLiteral("SN-A"));   // the mark is gone: accepted again
        QCOMPARE(form->lineCount(), 1);
    }

    // "隐藏列" in the status bar (a double-click) and "隐藏选中列" hide the selected column;
    // "显示全部" shows every column again.
    void hidingColumns()
    {
        auto action = [this](const char* name) {
            for (QAction* a : form->grid->contextMenu()->actions())
                if (a->objectName() == QLatin1String(name))
                    return a;
            return static_cast<QAction*>(nullptr);
        };
        QCOMPARE(form->statusPane3->text(), QStringLiteral("隐藏列"));
        const int shown = int(form->grid->visibleColumnsInOrder().size());
        form->grid->setSelectedColumn(0);
        QTest::mouseDClick(form->statusPane3, Qt::LeftButton);
        QCOMPARE(form->grid->visibleColumnsInOrder().size(), shown - 1);
        QVERIFY(!form->grid->isColumnVisible(QStringLiteral("spmingcheng")));
        QVERIFY(action("N10") && action("N11"));
        QCOMPARE(action("N10")->text(), QStringLiteral("隐藏选中列"));
        form->grid->setSelectedColumn(1);
        action("N10")->trigger();
        QCOMPARE(form->grid->visibleColumnsInOrder().size(), shown - 2);
        action("N11")->trigger();
        QVERIFY(form->grid->visibleColumnsInOrder().size() >= shown);
        QVERIFY(form->grid->isColumnVisible(QStringLiteral("spmingcheng")));
    }

    // The default sale mode dialog switches the open form and its lines; the remark dialog edits
    // the current line of the draft.
    void saleModeAndRemarkDialogs()
    {
        ScriptedPrompt prompt;
        FormRegistry::add(form.get());
        scan(QStringLiteral("SN-A"));
        QCOMPARE(form->draft().lines.at(0).saleMode, QStringLiteral("零售"));
        {
            TForm2 dialog;
            dialog.choose(QStringLiteral("批发"));
            dialog.accept();
        }
        QCOMPARE(dm().settings().readString("xs", "xs"), QStringLiteral("批发"));
        QCOMPARE(form->statusPane2->text(), QStringLiteral("批发"));
        QCOMPARE(form->draft().lines.at(0).saleMode, QStringLiteral("批发"));
        {
            Txs_mxbz_frm dialog;
            dialog.setText(QStringLiteral("送贴膜"));
            dialog.accept();
        }
        QCOMPARE(form->draft().lines.at(0).remark, QStringLiteral("送贴膜"));
        FormRegistry::remove(form.get());
        {
            Txs_mxbz_frm dialog;   // no open sales form: empty, and OK changes nothing
            QVERIFY(dialog.text().isEmpty());
            dialog.setText(QStringLiteral("x"));
            dialog.accept();
        }
        QCOMPARE(form->draft().lines.at(0).remark, QStringLiteral("送贴膜"));
    }

    // The line dialog adds a serialised line at the member's discount; the modify dialog, opened
    // from the grid's popup, takes one serial back and changes the discount; the save writes the
    // line as edited and marks only the serial still on it.
    void lineDialogsEditTheDraft()
    {
        ScriptedPrompt prompt;
        FormRegistration open(form.get());
        exec("UPDATE sp SET mc = 'A' WHERE bianhao = 'P1'");
        exec("INSERT INTO spdz (mc, hydj, dzbl) VALUES ('A', '金卡', 0.9)");
        PartyExtra extra;
        extra.member = MemberDetails{true, QStringLiteral("VIP1"), QStringLiteral("10"), QStringLiteral("金卡"), {}};
        form->setParty(PartyKind::Customer, QStringLiteral("ghshang"), QStringLiteral("KH1"), QStringLiteral("张三"), extra);
        QCOMPARE(form->memberLevel(), QStringLiteral("金卡"));

        // Opened as the picker opens it for its current product.
        {
            Txs_xz_frm dialog;
            dialog.load(QStringLiteral("P1"));
            QCOMPARE(dialog.priceEdit->text(), QStringLiteral("40.00"));
            QCOMPARE(dialog.discountEdit->text(), QStringLiteral("0.9"));
            QCOMPARE(dialog.totalEdit->text(), QStringLiteral("36"));   // follows the fields from the start
            QCOMPARE(texts(dialog.serials->candidates), (QStringList{"SN-A", "SN-B"}));
            dialog.serials->checkAll(true);
            dialog.serials->moveChecked();
            dialog.okButton->click();
        }
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(form->yfjine->text(), QStringLiteral("72"));
        QCOMPARE(form->draft().takenUnits().size(), 2);

        auto popup = [&](const char* name, std::function<void(Txiaoshouxg_frm*)> edit) {
            ModalRunner::setScript([edit](QWidget* w) -> int {
                auto* d = qobject_cast<Txiaoshouxg_frm*>(w);
                if (!d)
                    return QDialog::Rejected;
                edit(d);
                d->okButton->click();
                return d->result();
            });
            form->grid->selectRow(0);
            QAction* action = form->findChild<QAction*>(QLatin1String(name));
            QVERIFY(action);
            action->trigger();
        };
        popup("N4", [](Txiaoshouxg_frm* d) {
            QVERIFY(d->serialPanel->isVisibleTo(d) && !d->danjia->isVisibleTo(d));
            QCOMPARE(texts(d->serials->chosenList), (QStringList{"SN-A", "SN-B"}));
            d->serials->chosenList->setCurrentRow(1);
            d->serials->moveBack();
        });
        QCOMPARE(form->yfjine->text(), QStringLiteral("36"));
        popup("N7", [](Txiaoshouxg_frm* d) {
            QVERIFY(d->zhekou->isVisibleTo(d) && !d->shuliang->isVisibleTo(d));
            d->zhekou->setText(QStringLiteral("0.8"));
        });
        QCOMPARE(form->yfjine->text(), QStringLiteral("32"));
        QCOMPARE(form->lineCount(), 1);

        form->sfjine->setText(QStringLiteral("32"));
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("添加成功"));
        QSqlQuery q = Sql::query(dm().db(), "SELECT spbianhao, danjia, zhekou, shuliang, xjjine, ch1 FROM yewuc");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("P1"));
        QCOMPARE(q.value(1).toDouble(), 40.0);
        QCOMPARE(q.value(2).toDouble(), 0.8);
        QCOMPARE(q.value(3).toDouble(), 1.0);
        QCOMPARE(q.value(4).toDouble(), 32.0);
        QCOMPARE(q.value(5).toString(), QStringLiteral("SN-A"));
        QVERIFY(!q.next());
        QCOMPARE(Sql::scalar(dm().db(), "SELECT sl FROM spch WHERE ch1 = 'SN-A'").toInt(), 0);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT sl FROM spch WHERE ch1 = 'SN-B'").toInt(), 1);
    }

    // The order conversion fills the form; its save delivers the order and closes the form.
    void prefilledOrderSavesAndCloses()
    {
        ScriptedPrompt prompt;
        exec("INSERT INTO khydc (liushuihao, spbianhao, shuliang, sdsl) VALUES ('YD1', 'P1', 3, 0)");
        scan(QStringLiteral("SN-A"));
        SaleLine ordered;
        ordered.productCode = QStringLiteral("P1");
        ordered.price = Money::fromText(QStringLiteral("40"));
        ordered.quantity = 3;
        ordered.subtotal = Money::fromText(QStringLiteral("120"));
        form->prefillFromOrder(QStringLiteral("CK2"), QStringLiteral("门店"), QStringLiteral("KH1"),
                               QStringLiteral("张三"), {ordered}, QStringLiteral("50"), QStringLiteral("YD1"));
        QCOMPARE(form->ck->code(), QStringLiteral("CK2"));
        QCOMPARE(form->lineCount(), 1);
        QVERIFY(form->draft().takenUnits().isEmpty());
        QCOMPARE(form->prepaidLabel->text(), QStringLiteral("预付款：50"));
        QCOMPARE(form->yfjine->text(), QStringLiteral("120"));

        form->sfjine->setText(QStringLiteral("120"));
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("添加成功"));
        QCOMPARE(Sql::scalar(dm().db(), "SELECT sdsl FROM khydc").toDouble(), 3.0);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT sfpf FROM yewuc").toString(), QStringLiteral("客户预定"));
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QVERIFY(form->draft().header.orderNumber.isEmpty());
    }

    // While the product picker is open the lines' popup hides 添加, 保存布局 and 单据类型.
    void popupWhilePickerOpen()
    {
        auto shown = [&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
            QCoreApplication::sendEvent(form->grid->view()->viewport(), &event);
            form->grid->contextMenu()->close();
            QStringList out;
            for (const char* name : {"N1", "N2", "N3", "N5"})
                if (form->lines->findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly)->isVisible())
                    out << QLatin1String(name);
            return out;
        };
        {
            QObject picker;
            picker.setObjectName(ProductCallers::pickerForm());
            FormRegistration open(&picker);
            QCOMPARE(shown(), QStringList{"N2"});
        }
        QCOMPARE(shown(), (QStringList{"N1", "N2", "N3", "N5"}));
    }

    // Without lines the modify commands open nothing.
    void modifyNeedsALine()
    {
        FormRegistration open(form.get());
        ModalRunner::clearOpened();
        for (const char* name : {"N4", "N6", "N7"})
            form->findChild<QAction*>(QLatin1String(name))->trigger();
        QVERIFY(ModalRunner::opened().isEmpty());
    }

    void paymentPromptModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("prompts");
        QTest::newRow("always") << 0 << "100" << "100" << true;
        QTest::newRow("equal texts") << 1 << "100" << " 100 " << false;
        QTest::newRow("texts differ") << 1 << "100" << "100.00" << true;
        QTest::newRow("never") << 2 << "100" << "50" << false;
        QTest::newRow("unknown") << 5 << "100" << "50" << false;
    }
    void paymentPromptModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, due);
        QFETCH(QString, paid);
        QFETCH(bool, prompts);
        QCOMPARE(Documents::shouldPromptPayment(mode, due, paid), prompts);
    }

    // The prompt cancelled writes nothing; confirmed, its amounts are the sale's.
    void paymentPromptDecides()
    {
        dm().settings().writeInteger("xs_ts_pas", "ts", 0);
        ScriptedPrompt prompt;
        scan(QStringLiteral("SN-A"));
        form->sfjine->setText(QStringLiteral("40"));
        bool accept = false;
        ModalRunner::setScript([&](QWidget* w) -> int {
            auto* ts = qobject_cast<Txs_ts_frm*>(w);
            if (!ts)
                return QDialog::Rejected;
            if (!accept)
                return QDialog::Rejected;
            auto a = ts->amounts();
            a.paid = QStringLiteral("30");
            ts->setAmounts(a);
            ts->accept();
            return QDialog::Accepted;
        });
        form->okButton->click();
        QCOMPARE(count("yewuzhu"), 0);
        QCOMPARE(form->lineCount(), 1);

        accept = true;
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("添加成功"));
        QCOMPARE(Sql::scalar(dm().db(), "SELECT sfjine FROM yewuzhu").toDouble(), 30.0);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT qkjine FROM yewuzhu").toDouble(), 10.0);
    }
};

QTEST_MAIN(TestSalesForm)
#include "tst_salesform.moc"
