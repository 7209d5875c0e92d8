// The purchase form over a real database: a new form's defaults, the serial rules through the
// line dialogs, lines leaving with exactly their serials (delete, picker take-back, warehouse
// change), a save end to end, refusals and a failed save that keeps the entries, the order fill.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/RecordingReportHost.h"
#include "sales/SamePayload.h"
#include "masterdata/ProductCallers.h"
#include "purchasing/forms/SerialMemoEdit.h"
#include "purchasing/forms/jinhuo_ts_frm.h"
#include "purchasing/forms/jinhuo_xs_frm.h"
#include "purchasing/forms/jinhuo_xz_frm.h"
#include "purchasing/forms/jinhuoxg_frm.h"
#include "purchasing/forms/lsjj_frm.h"
#include "support/DbFixture.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
using Db::exec;
using Db::cell;
using Db::count;
// Snapshot of the tables a purchase can touch, as comparable text. Tests take it before an action
// and compare after it, so a refusal or rollback that leaves a stray row in one of these tables
// fails. A table not listed here is not watched.
QStringList purchaseRows() { return tableRows({"jh", "jhc", "kc", "spch", "sp", "gy", "gscc", "gsccmx", "gyhk"}); }
}

// Each test runs on a new database and a new form: init() seeds the rows and opens the form,
// cleanup() tears both down. Tests therefore share no state and can count rows in absolute
// numbers.
class TestPurchaseForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Tjinhuo_xs_frm> form;
    // Holds a raw pointer to the form, so it must go first. Declared after form, it also goes
    // first if the members are destroyed without cleanup().
    std::unique_ptr<FormRegistration> registration;

    // Serials in the order the draft holds them, not sorted, so the comparisons in the tests also
    // check that order.
    QStringList serialSet()
    {
        QStringList out;
        for (const PurchaseSerial& s : form->draft().serials())
            out << s.serial;
        return out;
    }
    // The line dialog for a product with the memo typed; "确定" pressed.
    void addLine(const QString& product, const QString& memo, const QString& price = {})
    {
        // The dialog is handed no form; its line reaches the purchase form through the
        // registration made in init(). Without that registration the tests would find no line
        // added.
        Tjinhuo_xz_frm dialog;
        dialog.load(product);
        // Left empty, the price stays as load() filled it: 30 for P1, from its jinjia.
        if (!price.isEmpty())
            dialog.priceEdit->setText(price);
        dialog.memo->setPlainText(memo);
        dialog.okButton->click();
    }

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // The rows must exist before the form is built, because it takes its defaults from them.
        // CK1 carries sfmr '是', and newFormDefaults() expects it as the warehouse.
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是'), ('CK2', '门店', '否')");
        // G0 sorts before G1 but is not flagged, so a form that merely took the first supplier
        // would fail newFormDefaults().
        exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, sfmr) VALUES "
             "('G0', '旧供应', 0, 0, 0, '否'), ('G1', '华强供应', 0, 0, 0, '是')");
        // The opening balance of 1000 is the base for the 945 expected after the save in
        // saveWritesOnceAndResets().
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('ZH1', '现金', '001', 1000, '是')");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO sp (bianhao, mingcheng, jinjia, avgPrice, sfkb, sfjkc) VALUES ('P1', '手机', 30, 0, '否', '是')");
        // Quantity 0 marks the serial as sold, and it lies in CK2 while the form stands on CK1. It
        // must still be refused for a new purchase.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 0, 'CK2', 'OLD-1')");
        dm().settings().writeInteger("jinhuo_ts_pas", "ts", 2);       // no payment prompt
        dm().settings().writeInteger("printshow", "jinhuo_xs_pas", 2);  // no print
        form = std::make_unique<Tjinhuo_xs_frm>();
        form->show();
        registration = std::make_unique<FormRegistration>(form.get());
        // The seeded salesperson has no default flag, so it is set by hand.
        form->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
    }
    void cleanup()
    {
        // Scripts may capture locals of the test by reference, so none may outlive it.
        ModalRunner::clearScript();
        // Teardown runs against the order of creation: the registration points at the form, and
        // the form works on the database that env owns.
        registration.reset();
        form.reset();
        env.reset();
    }

    void newFormDefaults()
    {
        QVERIFY(FormCatalog::has(QStringLiteral("jinhuo_xs_frm")));
        QCOMPARE(form->warehouseCode(), QStringLiteral("CK1"));
        QCOMPARE(form->ghshang->code(), QStringLiteral("G1"));
        QCOMPARE(form->ghshang->text(), QStringLiteral("华强供应"));
        QCOMPARE(form->gscc->code(), QStringLiteral("ZH1"));
        QVERIFY(form->bianhao->text().startsWith("JH"));
        QCOMPARE(form->dateEdit->date(), QDate::currentDate());
        // Discount 1 means no reduction; other charges and arrears start at 0.
        QCOMPARE((QStringList{form->zk->text(), form->qita->text(), form->arrearsLabel->text()}),
                 (QStringList{"1", "0", "0"}));
        QVERIFY(!form->scanEdit->isVisible());
    }

    // The serial rules of the line dialog, each refusal adding nothing.
    void lineDialogSerialRules_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("message");
        // The first serial is new and only the second is refused, so this row also proves that N-9
        // is not kept when a later serial fails. old-1 matches the stored OLD-1 whatever its case,
        // and the message quotes it as typed.
        QTest::newRow("stored before, sold") << "N-9\nold-1" << "old-1串号已经存保存过，不能够保存";
        QTest::newRow("on the document, other case") << "s-1" << "s-1串号已经在刚才写过，不能够保存";
        // The blank line is skipped and the space before a1 trimmed; what remains equals A1 apart
        // from case.
        QTest::newRow("duplicate in the memo") << "A1\n\n a1" << "a1有重复";
    }
    void lineDialogSerialRules()
    {
        QFETCH(QString, memo);
        QFETCH(QString, message);
        ScriptedPrompt prompt;
        // Spaces and blank lines are dropped, leaving two serials: quantity 2, payable 2 x 30 =
        // 60. The line stores them trimmed, each ended by CR LF.
        addLine("P1", " S-1 \n\nS-2\n");
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(form->draft().lines[0].quantity, 2.0);
        QCOMPARE(form->draft().lines[0].serials, QString("S-1\r\nS-2\r\n"));
        QCOMPARE(form->yfjine->text(), QString("60"));

        addLine("P1", memo);
        QCOMPARE(prompt.lastText(), message);
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(serialSet(), (QStringList{"S-1", "S-2"}));
    }

    // Down on a numeric last line continues the run; the memo's count becomes the quantity.
    void downContinuesNumbers()
    {
        ScriptedPrompt prompt;
        Tjinhuo_xz_frm dialog;
        dialog.load("P1");
        dialog.show();
        dialog.memo->setFocus();
        dialog.memo->setPlainText("1001");
        // Down continues the run only from the last line, so the cursor has to stand there first.
        dialog.memo->moveCursor(QTextCursor::End);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(dialog.memo, Qt::Key_Down);
        QCOMPARE(dialog.memo->toPlainText(), QString("1001\n1002\n1003\n1004"));
        // Eleven digits exceed a 32-bit integer. Down must leave such a number alone and not
        // append a wrapped one.
        dialog.memo->setPlainText("99999999999");
        dialog.memo->moveCursor(QTextCursor::End);
        QTest::keyClick(dialog.memo, Qt::Key_Down);
        QCOMPARE(dialog.memo->toPlainText(), QString("99999999999"));
        dialog.memo->setPlainText("1001\n1002\n1003\n1004");
        // check() also carries the memo's count into the quantity: 4 serials x 30 gives the total
        // of 120.
        QVERIFY(dialog.memo->check());
        QCOMPARE(dialog.quantityEdit->text(), QString("4"));
        QCOMPARE(dialog.totalEdit->text().toDouble(), 120.0);
    }

    // Modify quantity: S1, S2 becomes S2, S3 (S2 not checked again); a serial of another line
    // or a stored one is refused with nothing changed.
    void modifyQuantitySerials()
    {
        ScriptedPrompt prompt;
        addLine("P1", "S1\nS2");
        addLine("P1", "T1");
        // Installs a script that plays the user in the next modal, then opens the quantity editor
        // on the first line. The memo is captured by value because the script stays installed
        // after this call returns.
        auto modify = [&](const QString& memo) {
            ModalRunner::setScript([memo](QWidget* w) -> int {
                auto* d = qobject_cast<Tjinhuoxg_frm*>(w);
                if (!d)
                    return QDialog::Rejected;
                d->memo->setPlainText(memo);
                d->okButton->click();
                return d->result();
            });
            form->grid->selectRow(0);
            form->modifyLine(Tjinhuo_xs_frm::Editor::Quantity);
        };
        // S2 already belongs to the edited line and passes; t1 collides with T1 of the second
        // line, ignoring case.
        modify("S2\nt1");
        QCOMPARE(prompt.lastText(), QString("t1串号已经在刚才写过，不能够保存"));
        modify("S2\nOLD-1");
        QCOMPARE(prompt.lastText(), QString("OLD-1串号已经存在，不能够保存"));
        QCOMPARE(serialSet(), (QStringList{"S1", "S2", "T1"}));

        modify("S2\nS3");
        // The line's old serials leave the draft and the new ones go to the end, hence T1 first.
        // S1 is gone and S2 appears once.
        QCOMPARE(serialSet(), (QStringList{"T1", "S2", "S3"}));
        QCOMPARE(form->draft().lines[0].quantity, 2.0);
        QCOMPARE(form->draft().lines[0].serials, QString("S2\r\nS3\r\n"));

        // Price: 10 -> 12 on quantity 3, discount 0.9 gives 32.4.
        addLine("P1", "", "10");
        // Quantity and discount are written straight into the draft, giving a line of 3 without
        // serials.
        form->draft().lines[2].quantity = 3;
        form->draft().lines[2].discount = 0.9;
        ModalRunner::setScript([](QWidget* w) -> int {
            auto* d = qobject_cast<Tjinhuoxg_frm*>(w);
            d->shuliang->setText("3");
            d->zhekou->setText("0.9");
            d->danjia->setText("12");
            d->okButton->click();
            return d->result();
        });
        form->grid->selectRow(2);
        form->modifyLine(Tjinhuo_xs_frm::Editor::Price);
        // 3 x 12 x 0.9 = 32.4.
        QCOMPARE(form->draft().lines[2].subtotal, Money::fromDouble(32.4));

        // A price that is no number is refused; the dialog stays open and the line keeps its figures.
        int result = -1;
        // Starts at -1, so a final Rejected proves that the script ran. It is read right after OK,
        // before the script ends the modal itself, and so shows that OK did not accept the dialog.
        ModalRunner::setScript([&result](QWidget* w) -> int {
            auto* d = qobject_cast<Tjinhuoxg_frm*>(w);
            d->danjia->setText("15元");
            d->okButton->click();
            result = d->result();
            return QDialog::Rejected;
        });
        prompt.clear();
        // Row 2 is still selected from the step before. The price expected below is 12, the last
        // accepted one, not the original 10.
        form->modifyLine(Tjinhuo_xs_frm::Editor::Price);
        QCOMPARE(prompt.texts(), QStringList{"“15元”不是有效的数值"});
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(form->draft().lines[2].price, Money::fromText("12"));
        QCOMPARE(form->draft().lines[2].subtotal, Money::fromDouble(32.4));
    }

    // The line dialog reads its fields by the typed-number rule: a price with a unit is refused
    // and nothing is added; full-width digits are the number.
    void lineDialogReadsTypedNumbers()
    {
        ScriptedPrompt prompt;
        addLine("P1", "S1", "100元");
        QCOMPARE(prompt.texts(), QStringList{"“100元”不是有效的数值"});
        QCOMPARE(form->lineCount(), 0);
        // The refused line must not reserve its serial either, or the next call with the same S1
        // would be turned down as a duplicate.
        QVERIFY(serialSet().isEmpty());
        addLine("P1", "S1", "１２．５");
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(form->draft().lines[0].price, Money::fromText("12.5"));
        QCOMPARE(form->yfjine->text(), QString("12.5"));
    }

    // Lines leave with exactly their serials: the form's delete, the picker's "取消", the
    // warehouse change.
    void linesLeaveWithTheirSerials()
    {
        ScriptedPrompt prompt;
        addLine("P1", "A1\nA2");
        addLine("P1", "B1");
        addLine("P1", "C1\nC2");
        form->grid->selectRow(1);
        form->deleteAction->trigger();
        QCOMPARE(serialSet(), (QStringList{"A1", "A2", "C1", "C2"}));
        // Adding B1 again works only if the delete released its serial. The new line goes to the
        // end, so the order is now A, C, B.
        addLine("P1", "B1");   // free again
        QCOMPARE(form->lineCount(), 3);

        // Number of lines to keep: with 1, the lines added after the first, C and B, are taken
        // back together with their serials.
        int prior = 1;   // the picker opened with one line on the form
        ProductCallers::takeBack(PickerCallers::fromRegistry(), prior);
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(serialSet(), (QStringList{"A1", "A2"}));

        // Choosing another warehouse empties the document, first line included.
        form->ck->setParty(QStringLiteral("CK2"), QStringLiteral("门店"));
        QCOMPARE(form->lineCount(), 0);
        QCOMPARE(serialSet(), QStringList());
    }

    // A save posts once, shows the status and "添加成功", and starts over; the arrears label
    // follows payable and paid.
    void saveWritesOnceAndResets()
    {
        ScriptedPrompt prompt;
        addLine("P1", "S1\nS2");
        form->zbianhao->setText("Z-7");
        form->sfjine->setText("50");
        form->qita->setText("5");
        form->recomputeArrears();
        // Payable 60 less paid 50. The other charges of 5 do not enter the arrears.
        QCOMPARE(form->arrearsLabel->text(), QString("10"));
        // Number and draft are copied before the save, since the form moves on to a new number and
        // an empty draft afterwards.
        const QString number = form->bianhao->text();
        const PurchaseDraft draft = form->draft();
        // Must exist before OK is pressed, so that the print made during the save is recorded.
        RecordingReportHost host;
        dm().settings().writeInteger("printshow", "jinhuo_xs_pas", 1);   // print at once
        form->okButton->click();
        QVERIFY2(prompt.saw("添加成功"), qPrintable(prompt.texts().join('/')));
        QCOMPARE(cell("SELECT liushuihao FROM jh").toString(), number);
        // Printed from the stored purchase: the same as the draft's print.
        QCOMPARE(host.calls.size(), 1);
        QCOMPARE(host.calls.first().templateFile, QString("进货单.fr3"));
        const QString difference =
            payloadDifference(draft.printout(number), {host.calls.first().datasets, host.calls.first().variables});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // The unpaid 10 is added to the supplier's 0.
        QCOMPARE(cell("SELECT yucunje FROM gy WHERE bianhao = 'G1'").toDouble(), 10.0);
        // 1000 - 50 paid - 5 other charges = 945, and the status text names the same 55.
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'ZH1'").toDouble(), 945.0);
        // OLD-1 from init() plus S1 and S2.
        QCOMPARE(count("spch"), 3);
        QCOMPARE(form->statusPane1->text(), QString("账号现金001减去了55"));
        QVERIFY(form->bianhao->text() != number);
        QCOMPARE(form->lineCount(), 0);
        // Discount and charges return to their defaults and the paid amount is cleared, but the
        // typed Z-7 stays for the next purchase.
        QCOMPARE((QStringList{form->zk->text(), form->qita->text(), form->sfjine->text(), form->zbianhao->text()}),
                 (QStringList{"1", "0", "", "Z-7"}));
        QCOMPARE(form->ghshang->code(), QString("G1"));

        const QStringList before = purchaseRows();
        // The form now has no lines, so a second press of OK must be refused and must not post the
        // purchase again.
        prompt.clear();
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QString("账单号不能为空"));
        QCOMPARE(purchaseRows(), before);
    }

    // Refusals before the posting: nothing written, entries kept.
    void saveRefusals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("supplier typed, none chosen") << "supplier" << "请选择供货商名称";
        // 1e308 is a valid double, so parsing alone would accept it; the refusal comes from the
        // range of money.
        QTest::newRow("paid beyond the money range") << "paid:1e308" << "实付金额“1e308”不是有效的数值";
        QTest::newRow("paid unreadable") << "paid:abc" << "实付金额“abc”不是有效的数值";
        QTest::newRow("paid with grouping") << "paid:1,000" << "实付金额“1,000”不是有效的数值";
        QTest::newRow("discount with a unit") << "zk:9折" << "折扣“9折”不是有效的数值";
        // The empty message marks the case that is checked by the opened dialog instead of a text.
        QTest::newRow("payment prompt cancelled") << "prompt" << "";
    }
    void saveRefusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        ScriptedPrompt prompt;
        addLine("P1", "S1");
        if (change == "supplier") {
            // Selecting first makes the typed text replace the supplier's name, which drops the
            // default choice G1.
            form->ghshang->selectAll();
            QTest::keyClicks(form->ghshang, "zzz");   // no supplier matches: none chosen
            QVERIFY(!form->ghshang->hasParty());
        }
        else if (change.startsWith("paid:"))
            form->sfjine->setText(change.mid(5));
        else if (change.startsWith("zk:"))
            form->zk->setText(change.mid(3));
        else {
            // init() switched the payment prompt off with 2; 0 brings it back. The record of
            // opened forms is cleared so that only this prompt can appear in it.
            dm().settings().writeInteger("jinhuo_ts_pas", "ts", 0);
            ModalRunner::clearOpened();
            ModalRunner::setScript([](QWidget*) { return int(QDialog::Rejected); });
        }
        const QStringList before = purchaseRows();
        // Drops earlier texts, so that the refusal checked below can only come from this press of
        // OK.
        prompt.clear();
        form->okButton->click();
        if (!message.isEmpty())
            QCOMPARE(prompt.lastText(), message);
        else
            QCOMPARE(ModalRunner::opened(), QStringList{"jinhuo_ts_frm"});
        QVERIFY(!prompt.saw("添加成功"));
        QCOMPARE(purchaseRows(), before);
        QCOMPARE(form->lineCount(), 1);
    }

    // A failing write: "保存失败" with the reason; the retry writes once.
    void failedSaveKeepsEntries()
    {
        ScriptedPrompt prompt;
        addLine("P1", "S1");
        form->sfjine->setText("30");
        // P1 has no kc row yet, so posting must insert one and hits the trigger. Whatever the
        // posting wrote before that point has to be rolled back for the snapshots to match.
        exec("CREATE TRIGGER fail BEFORE INSERT ON kc BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        const QStringList before = purchaseRows();
        form->okButton->click();
        QVERIFY(prompt.lastText().startsWith("保存失败"));
        QVERIFY(prompt.lastText().contains("disk full"));
        QCOMPARE(purchaseRows(), before);
        QCOMPARE(form->lineCount(), 1);
        exec("DROP TRIGGER fail");
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QString("添加成功"));
        // One purchase, and OLD-1 plus S1: the failed attempt left nothing that the retry doubled.
        QCOMPARE(count("jh"), 1);
        QCOMPARE(count("spch"), 2);
    }

    // Historic prices need the right; without a supplier every supplier's prices show.
    void historicPrices()
    {
        ScriptedPrompt prompt;
        // JH8 and JH9 hold the same supplier and price for P1 and must show as one row. The P2 row
        // belongs to another product and must not show.
        exec("INSERT INTO jhc (liushuihao, spbianhao, jinjia, khbianhao) VALUES "
             "('JH7', 'P1', 28, 'G0'), ('JH8', 'P1', 29, 'G1'), ('JH9', 'P1', 29, 'G1'), ('JH9', 'P2', 5, 'G1')");
        QStringList shown;
        ModalRunner::setScript([&](QWidget* w) -> int {
            auto* d = qobject_cast<Tlsjj_frm*>(w);
            d->LoadSupplierPrices();
            for (int r = 0; r < d->grid->rowCount(); ++r)
                shown << d->grid->item(r, 0)->text() + ":" + d->grid->item(r, 1)->text();
            return QDialog::Accepted;
        });
        Tjinhuo_xz_frm dialog;
        dialog.load("P1");
        // The form starts with G1 chosen, which has to be cleared to see the prices of G0 too. The
        // dialog is already loaded, so the supplier is looked up when the button is pressed.
        form->ghshang->clearParty();
        dialog.historyButton->click();
        // Sorted so that the check does not depend on the order of the grid.
        shown.sort();
        QCOMPARE(shown, (QStringList{"华强供应:29.00", "旧供应:28.00"}));

        // Takes the right to lsjj_frm from user 7, who then becomes the current user.
        exec("INSERT INTO logpass (logid, passid, enable) SELECT 7, id, 0 FROM pass WHERE compass = 'lsjj_frm'");
        dm().CurrentUserId = 7;
        ModalRunner::clearOpened();
        dialog.historyButton->click();
        QCOMPARE(prompt.lastText(), QString("您没有权限"));
        // The right is checked before the dialog opens, not inside it.
        QVERIFY(ModalRunner::opened().isEmpty());
    }

    // Filled from a purchase order: lines and prepayment shown; the save delivers and closes.
    void prefilledFromOrder()
    {
        ScriptedPrompt prompt;
        // Five ordered and none delivered; the purchase below takes three, so sdsl must end at 3
        // and not at 5.
        exec("INSERT INTO gsydc (liushuihao, spbianhao, shuliang, sdsl) VALUES ('YD1', 'P1', 5, 0)");
        PurchaseLine l;
        l.productCode = "P1";
        l.price = Money::fromDouble(28);
        l.quantity = 3;
        l.subtotal = Money::fromDouble(84);
        // Warehouse CK2 and supplier G0 are not the defaults, so the checks below prove that the
        // order's values replace them.
        form->prefillFromOrder("CK2", "门店", "G0", "旧供应", {l}, "20", "YD1");
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(form->warehouseCode(), QString("CK2"));
        QCOMPARE(form->prepaidLabel->text(), QString("预付款：20"));
        QCOMPARE(form->yfjine->text(), QString("84"));
        form->sfjine->setText("84");
        form->okButton->click();
        QVERIFY(prompt.saw("添加成功"));
        QCOMPARE(cell("SELECT sdsl FROM gsydc").toDouble(), 3.0);
        QCOMPARE(cell("SELECT khbianhao FROM jh").toString(), QString("G0"));
        // Nothing in this test closes the form: the successful save itself accepts it.
        QCOMPARE(form->result(), int(QDialog::Accepted));
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestPurchaseForm)
#include "tst_purchaseform.moc"
