// The return to suppliers as the staff use it: the scan's refusals, the line dialogs taking and
// giving back exactly their units, the save (refused, failed and retried, written once), the
// list's delete (No, refused, Yes), the view, and both templates filled from the forms.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "core/GridModel.h"
#include "framework/GridList.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/RecordingReportHost.h"
#include "core/RowsModel.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "report/ReportTestData.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/TemplateReader.h"
#include "purchasing/SupplierReturnPosting.h"
#include "purchasing/forms/gsth_ck_frm.h"
#include "purchasing/forms/gsth_xs_frm.h"
#include "purchasing/forms/gsth_xx_frm.h"
#include "purchasing/forms/gsth_xz_frm.h"
#include "purchasing/forms/gsthxg_frm.h"
#include "documents/forms/SerialPicker.h"
#include "support/DbFixture.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"
#include "support/forms/ListHelpers.h"
#include "support/forms/ReportTemplates.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
using ListHelpers::Opener;
using reporttest::Printed;
using reporttest::print;
using Db::exec;
// Also reads single values such as kcshuliang. A text that is not a number gives 0, so an expected
// 0 alone does not prove that a row exists.
int count(const QString& sql) { return Db::cell(sql).toInt(); }

// Keeps the order on screen, so comparing the result with a list checks the order of the serials
// too.
QStringList texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList serialsOf(const QList<StockLedger::SerialUnit>& units)
{
    QStringList out;
    for (const auto& u : units)
        out << u.serial;
    return out;
}

// Goes through the entry's own key handling. A serial that is not among the candidates ends in a
// prompt, so a test that types one needs a ScriptedPrompt in place.
void typeSerial(SerialPicker* picker, const QString& serial)
{
    picker->entry->setText(serial);
    QTest::keyClick(picker->entry, Qt::Key_Return);
}

}

class TestSupplierReturn : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<Tgsth_xs_frm> form;
    // Holds the raw pointer to the form, so it must go first; declared last, it is also destroyed
    // first if cleanup does not get to it.
    std::unique_ptr<FormRegistration> registration;

    // Returns nothing: the outcome is read from the form's lines and, for a refusal, from the
    // prompt.
    void scan(const QString& serial)
    {
        form->scanEdit->setText(serial);
        QTest::keyClick(form->scanEdit, Qt::Key_Return);
    }
    // The line dialog for the phone with the given serials chosen; "确定" or "取消".
    void lineWith(const QStringList& serials, bool ok = true)
    {
        Tgsth_xz_frm dialog;
        // load comes before any typing, because it fills the candidates that the serials are
        // looked up in.
        dialog.load("P1");
        for (const QString& s : serials)
            typeSerial(dialog.serials, s);
        (ok ? dialog.okButton : dialog.cancelButton)->click();
    }
    // The units of P1 that the draft can still take. With nothing taken these are SN-A, SN-B and
    // SN-D; SN-SOLD has sl 0 and SN-C lies in CK2.
    QStringList free() { return serialsOf(form->draft().candidates("P1")); }
    // A return of SN-A posted as the form would: due 400, paid 300, 2 of other charges.
    QString postedReturn()
    {
        SupplierReturnDraft d;
        d.setWarehouse("CK1", "总仓");
        d.header.date = QDate::currentDate();
        d.header.paperNumber = "Z-9";
        d.header.supplierCode = "GY1";
        d.header.supplierName = "华强供货";
        d.header.salespersonCode = "YWY1";
        d.header.accountCode = "ZH1";
        d.header.remark = "屏幕坏点";
        // QVERIFY returns without a value and so cannot stand in a function that returns a
        // QString; qFatal stops the run instead.
        if (!d.scan("SN-A").added)
            qFatal("scan failed");
        // Less than the 400 due on purpose: the 100 left open is looked for on the printed list.
        d.header.paid = Money::fromDouble(300);
        d.header.otherCharges = Money::fromDouble(2);
        return SupplierReturnPosting::post(d);
    }

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        // The environment comes first, since the inserts, the settings and the form below all work
        // on its database.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // Only CK1 has sfmr set, and the form comes up with CK1 without the test choosing it, as
        // the last check here confirms.
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是'), ('CK2', '门店', '否')");
        exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('GY1', '华强供货', 0, 0, 30)");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        // jinjia 400 and avgPrice 380 differ so that a 400 on the form can only be the purchase
        // price. PK (sfkb set) and PS (sfjkc not set) are there to be refused as bundle and
        // service.
        exec("INSERT INTO sp (bianhao, mingcheng, xinghao, yanse, jinjia, avgPrice, sfkb, sfjkc) VALUES "
             "('P1', '星辰X5', 'X5', '黑色', 400, 380, '否', '是'), ('PK', '套装', '', '', 500, 500, '是', '是'), "
             "('PS', '贴膜', '', '', 10, 10, '否', '否')");
        // One unit for each outcome of a scan: three of P1 in stock in CK1, one there with sl 0,
        // one in CK2, and one each for the bundle and the service.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES "
             "('P1', '2024-01-02', 1, 'CK1', 'SN-A'), ('P1', '2024-01-02', 1, 'CK1', 'SN-B'), "
             "('P1', '2024-01-02', 1, 'CK1', 'SN-D'), ('P1', '2024-01-02', 0, 'CK1', 'SN-SOLD'), "
             "('P1', '2024-01-02', 1, 'CK2', 'SN-C'), ('PK', '2024-01-02', 1, 'CK1', 'KB-1'), "
             "('PS', '2024-01-02', 1, 'CK1', 'FW-1')");
        // Five pieces against three serials in stock in CK1: the quantity is kept apart from the
        // unit rows, and saving two units has to leave 3.
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 5, 'CK1')");
        dm().settings().writeInteger("printshow", "gsth_xs_pas", 2);   // no print after the save
        form = std::make_unique<Tgsth_xs_frm>();
        registration = std::make_unique<FormRegistration>(form.get());
        form->show();
        // setParty gives the code together with the name; a name set as plain text does not count
        // as a chosen party.
        form->ghshang->setParty("GY1", "华强供货");
        form->ywy->setParty("YWY1", "王五");
        form->gscc->setParty("ZH1", "现金");
        QCOMPARE(form->warehouseCode(), QString("CK1"));
    }
    void cleanup()
    {
        // A script captures locals of its test by reference, so it must not outlive that test.
        ModalRunner::clearScript();
        // Reverse order of init: the registration points to the form, and the form works on the
        // environment's database.
        registration.reset();
        form.reset();
        env.reset();
    }

    // Every refusal leaves the lines and the taken units as they were and empties the edit.
    void scanRefusals_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("message");   // empty: nothing is shown
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("other warehouse") << "SN-C" << "仓库中没有此串号商品";
        QTest::newRow("sold") << "SN-SOLD" << "仓库中此串号商品已经销售出去";
        QTest::newRow("twice") << "SN-A" << "SN-A串号已经在刚才写过，不能够保存";
        // Serials are compared without regard to case, while the message repeats the text as it
        // was typed.
        QTest::newRow("twice, other case") << "sn-a" << "sn-a串号已经在刚才写过，不能够保存";
        QTest::newRow("bundle") << "KB-1" << "不能选择是捆绑商品的类型";
        QTest::newRow("service") << "FW-1" << "服务类型的商品不能入库";
        // Quotes and the LIKE wildcard have to be looked up as plain characters and end in the
        // ordinary "not found" message, not in an SQL error.
        QTest::newRow("quotes and %") << "SN'\"%" << "仓库中没有此串号商品";
        QTest::newRow("very long") << QString(500, 'x') << "仓库中没有此串号商品";
    }
    void scanRefusals()
    {
        QFETCH(QString, serial);
        QFETCH(QString, message);
        // The first scan gives the "twice" rows something to repeat and every other row a line
        // that must stay untouched.
        scan("SN-A");
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(form->yfjine->text(), QString("400"));
        // Created after the good scan, so that what it records belongs to the second scan alone.
        ScriptedPrompt prompt;
        scan(serial);
        QCOMPARE(prompt.lastText(), message);
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(form->draft().takenUnits().size(), 1);
        QVERIFY(form->scanEdit->text().isEmpty());
    }

    void scanWithoutWarehouse()
    {
        scan("SN-A");
        ScriptedPrompt prompt;
        // With the warehouse gone, the same SN-A that was accepted a moment ago is refused for
        // want of a warehouse.
        form->ck->clearParty();   // another warehouse drops the lines
        QCOMPARE(form->lineCount(), 0);
        scan("SN-A");
        QCOMPARE(prompt.lastText(), QString("请您先填写仓库信息"));
        QCOMPARE(form->lineCount(), 0);
    }

    // The line dialog offers the units not yet on the return; typed, moved back and cancelled
    // choices take nothing.
    void lineDialogCandidates()
    {
        ScriptedPrompt prompt;
        scan("SN-A");
        Tgsth_xz_frm dialog;
        dialog.load("P1");
        QCOMPARE(dialog.priceEdit->text(), QString("400.00"));
        // SN-A is already on the return, SN-SOLD is not in stock and SN-C is in another warehouse,
        // so two units remain.
        QCOMPARE(texts(dialog.serials->candidates), (QStringList{"SN-B", "SN-D"}));
        // A unit already on the return is no candidate, so typing it gives the same message as an
        // unknown serial.
        typeSerial(dialog.serials, "SN-A");
        QCOMPARE(prompt.lastText(), QString("这种商品无此编号"));
        // Nothing has been chosen in the dialog yet, so there is no row to move back.
        dialog.serials->moveBack();
        QCOMPARE(prompt.lastText(), QString("您应该选择一个节点"));
        // Typed in lower case, but the line must carry the serial as stored, SN-D.
        typeSerial(dialog.serials, "sn-d");
        QCOMPARE(dialog.quantityEdit->text(), QString("1"));
        dialog.okButton->click();
        QCOMPARE(form->lineCount(), 2);
        QCOMPARE(form->draft().lines.at(1).serials, QStringList{"SN-D"});
        // Two lines of one unit each at 400.
        QCOMPARE(form->yfjine->text(), QString("800"));
        QCOMPARE(free(), QStringList{"SN-B"});

        lineWith({"SN-B"}, false);   // 取消
        QCOMPARE(form->lineCount(), 2);
        QCOMPARE(free(), QStringList{"SN-B"});
    }

    // "增加商品": the picker offers the products with a stock row in the warehouse, refuses a
    // service, opens the line dialog; its "取消" takes the lines back with their units.
    void productPicker()
    {
        ScriptedPrompt prompt;
        // A stock row with quantity 0 is enough for the picker to offer PS. PK has no kc row and
        // therefore must not appear.
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('PS', 0, 'CK1')");
        scan("SN-A");
        QStringList shown;
        int linesWhileOpen = 0;
        // The script stands in for every modal form. choose() on P1 opens the line dialog, so the
        // script is entered again while the picker's own call is still running.
        ModalRunner::setScript([&](QWidget* w) -> int {
            if (auto* picker = qobject_cast<Tsp_jiben_frm1*>(w)) {
                picker->show();
                for (int r = 0; r < picker->list->model()->rowCount(); ++r)
                    shown << picker->list->model()->value(r, "bianhao").toString();
                // PS is refused with a message and adds no line; P1 then goes through the line
                // dialog and adds SN-B.
                picker->grid->locate("bianhao", "PS");
                picker->choose();
                picker->grid->locate("bianhao", "P1");
                picker->choose();
                // Noted here and compared after the trigger, because QCOMPARE returns without a
                // value and this lambda returns an int. Expected is 2: the scanned SN-A and the
                // new SN-B.
                linesWhileOpen = form->lineCount();
                // Takes back only what this picker added: the SN-B line goes and the scanned SN-A
                // line stays.
                picker->takeBack();
                picker->hide();
                return picker->result();
            }
            if (auto* dialog = qobject_cast<Tgsth_xz_frm*>(w)) {
                typeSerial(dialog->serials, "SN-B");
                dialog->okButton->click();
                return dialog->result();
            }
            return QDialog::Rejected;
        });
        form->addAction->trigger();
        // The order in which the picker lists the products is not under test.
        shown.sort();
        QCOMPARE(shown, (QStringList{"P1", "PS"}));
        QVERIFY(prompt.saw("服务类型的商品不能退货"));
        QCOMPARE(linesWhileOpen, 2);
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(free(), (QStringList{"SN-B", "SN-D"}));
    }

    // The modify exchange gives back exactly the units taken off and takes the new ones; a bad
    // number changes nothing; taking the line off frees all of its units.
    void modifyAndTakeOff()
    {
        ScriptedPrompt prompt;
        lineWith({"SN-A", "SN-B"});
        QCOMPARE(form->draft().lines.at(0).quantity, 2.0);
        QCOMPARE(free(), QStringList{"SN-D"});
        // The modify dialogs below are not told which line to edit; the selected row decides it.
        form->grid->selectRow(0);
        {
            Tgsthxg_frm modify;
            modify.setEditor(Tgsth_xs_frm::Editor::Quantity);
            QCOMPARE(texts(modify.serials->chosenList), (QStringList{"SN-A", "SN-B"}));
            QCOMPARE(texts(modify.serials->candidates), QStringList{"SN-D"});
            // Row 1 is SN-B. Moving it back and typing SN-D keeps the quantity at 2 but exchanges
            // one unit, so SN-B must come free while SN-A stays taken.
            modify.serials->chosenList->setCurrentRow(1);
            modify.serials->moveBack();
            typeSerial(modify.serials, "SN-D");
            QCOMPARE(modify.shuliang->text(), QString("2"));
            modify.okButton->click();
        }
        QCOMPARE(form->draft().lines.at(0).serials, (QStringList{"SN-A", "SN-D"}));
        QCOMPARE(free(), QStringList{"SN-B"});

        // "1e999" looks like a number but overflows a double; it must be refused like "abc", with
        // the typed text in the message.
        for (const char* bad : {"abc", "1e999"}) {
            Tgsthxg_frm modify;
            modify.setEditor(Tgsth_xs_frm::Editor::Discount);
            modify.zhekou->setText(bad);
            modify.okButton->click();
            QVERIFY(prompt.lastText().contains(bad));
        }
        {
            Tgsthxg_frm modify;
            modify.setEditor(Tgsth_xs_frm::Editor::Price);
            modify.danjia->setText("价格");
            modify.okButton->click();
            QCOMPARE(prompt.lastText(), QString("“价格”不是有效的数值"));
        }
        // Still 2 x 400: none of the three refused entries has touched the line.
        QCOMPARE(form->draft().lines.at(0).subtotal, Money::fromDouble(800));
        {
            Tgsthxg_frm modify;
            modify.setEditor(Tgsth_xs_frm::Editor::Price);
            modify.danjia->setText("350");
            modify.okButton->click();
        }
        // 2 x 350. A new price must leave the serials of the line alone.
        QCOMPARE(form->draft().lines.at(0).subtotal, Money::fromDouble(700));
        QCOMPARE(form->draft().lines.at(0).serials, (QStringList{"SN-A", "SN-D"}));
        QCOMPARE(form->yfjine->text(), QString("700"));

        form->deleteAction->trigger();
        QCOMPARE(form->lineCount(), 0);
        // SN-D, taken only in the exchange, comes free together with SN-A, and SN-B is not listed
        // twice.
        QCOMPARE(free(), (QStringList{"SN-A", "SN-B", "SN-D"}));
        QCOMPARE(form->yfjine->text(), QString("0"));
    }

    // The status pane lists, in one message, the product's serials the return has not taken.
    void statusPaneListing()
    {
        ScriptedPrompt prompt;
        scan("SN-B");
        form->listSerialsOfLine();
        // Unlike the line dialog's candidates, this listing also holds the sold unit and the one
        // in CK2. texts() having a single entry proves that it is one message.
        QCOMPARE(prompt.texts(), QStringList{"SN-A\nSN-D\nSN-SOLD\nSN-C"});
    }

    // Refused without a chosen supplier; a failed post keeps everything and a retry writes the
    // return once; the form starts over keeping warehouse, parties and the box.
    void saveFailureAndRetry()
    {
        ScriptedPrompt prompt;
        scan("SN-A");
        scan("SN-B");
        // 700 paid of the 800 due for two units leaves arrears of 100.
        form->sfjine->setText("700");
        form->recomputeArrears();
        QCOMPARE(form->arrearsLabel->text(), QString("100"));
        // The remark field cuts the 80 characters to its limit of 50.
        form->bz->setText(QString(80, QChar(u'退')));
        QCOMPARE(form->bz->text().size(), 50);

        form->ghshang->clearParty();
        // The name matches an existing supplier exactly, but without a code the save has to be
        // refused.
        form->ghshang->setText("华强供货");   // typed, not chosen
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QString("请选择供货商名称"));
        form->ghshang->setParty("GY1", "华强供货");

        // 1e30 parses as a double, unlike "abc", and is still refused as an amount; the message
        // names the field.
        form->qita->setText("1e30");
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QString("其它费用“1e30”不是有效的数值"));
        form->qita->setText("0");

        // The snapshot covers stock, units, supplier and account as well as the return's own
        // tables, so a partly written post shows up wherever it stopped.
        const QStringList before = tableRows({"gsth", "gsthc", "kc", "spch", "gy", "gscc", "gsccmx", "gyhk"});
        // Makes the insert of the return's lines fail in the middle of the post; whatever was
        // written before that point has to be rolled back.
        exec("CREATE TRIGGER fail_lines BEFORE INSERT ON gsthc BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        form->okButton->click();
        QVERIFY2(prompt.lastText().startsWith("保存失败：") && prompt.lastText().contains("disk full"),
                 qPrintable(prompt.lastText()));
        QCOMPARE(tableRows({"gsth", "gsthc", "kc", "spch", "gy", "gscc", "gsccmx", "gyhk"}), before);
        QCOMPARE(form->lineCount(), 2);

        exec("DROP TRIGGER fail_lines");
        // Read before the save, since a successful save gives the form a new number.
        const QString number = form->bianhao->text();
        // Ticked only so that the check below can tell a kept box from one that was reset.
        form->discountBox->setChecked(true);
        form->okButton->click();
        QVERIFY(prompt.saw("添加成功"));
        QCOMPARE(count("SELECT count(*) FROM gsth"), 1);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT liushuihao FROM gsth").toString(), number);
        QCOMPARE(count("SELECT count(*) FROM gsthc"), 2);
        // A returned unit loses its row altogether; it does not stay behind with sl 0 like the
        // sold SN-SOLD.
        QCOMPARE(count("SELECT count(*) FROM spch WHERE ch1 IN ('SN-A', 'SN-B')"), 0);
        // 5 in stock less the two returned units; a retry that counted the stock down twice would
        // give 1.
        QCOMPARE(count("SELECT kcshuliang FROM kc WHERE spbianhao = 'P1'"), 3);
        // The account receives what was paid, 700, not the 800 due.
        QCOMPARE(form->statusPane1->text(), QString("账号现金加上了700"));

        QCOMPARE(form->lineCount(), 0);
        QVERIFY(form->bianhao->text() != number);
        QCOMPARE(form->warehouseCode(), QString("CK1"));
        QCOMPARE(form->ghshang->code(), QString("GY1"));
        QVERIFY(form->discountBox->isChecked());
        QVERIFY(form->bz->text().isEmpty());
        form->okButton->click();   // nothing on the form: refused, nothing written
        QCOMPARE(count("SELECT count(*) FROM gsth"), 1);
    }

    // Deleting from the list: No keeps it, a serial bought back refuses with nothing changed,
    // Yes undoes the return; an empty list asks nothing.
    void deleteFromList()
    {
        ScriptedPrompt prompt;
        // spch is left out because the delete writes the unit's row anew; that row is compared by
        // its values further down.
        const QStringList tables{"gsth", "gsthc", "kc", "gy", "gscc", "gsccmx", "gyhk"};
        // Taken before the return is posted, so equality after the delete means that stock,
        // supplier and account are all back where they started.
        const QStringList before = tableRows(tables);
        const QString number = postedReturn();
        Tgsth_ck_frm list;
        list.show();
        QCOMPARE(list.grid->model()->rowCount(), 1);
        list.grid->selectRow(0);
        // Answers are queued before the action, because the question is asked and answered inside
        // trigger().
        prompt.pushAnswer(Prompt::Answer::No);
        list.deleteAction->trigger();
        QCOMPARE(prompt.calls.last().text, QString("确实要删除所选中的数据么?"));
        QCOMPARE(prompt.calls.last().caption, QString("提示框"));
        QCOMPARE(list.grid->model()->rowCount(), 1);

        // The same serial in other letters and in another warehouse: it must still count as taken,
        // because the delete would bring SN-A back beside it.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-07-01', 1, 'CK2', 'sn-a')");
        // Taken after that insert and with spch included, so the refusal is measured against the
        // state it was made in.
        const QStringList refused = tableRows(tables + QStringList{"spch"});
        prompt.pushAnswer(Prompt::Answer::Yes);
        list.deleteAction->trigger();
        QCOMPARE(prompt.lastText(), QString("串号SN-A现由另一件商品使用，SN-A串号的商品不能回到此串号，不能删除此退货单"));
        QCOMPARE(tableRows(tables + QStringList{"spch"}), refused);
        // Removes the clash, so the next Yes meets no obstacle.
        exec("DELETE FROM spch WHERE ch1 = 'sn-a' AND ckbianhao = 'CK2'");

        prompt.pushAnswer(Prompt::Answer::Yes);
        list.deleteAction->trigger();
        QCOMPARE(tableRows(tables), before);
        // back in stock, received on its own day
        QCOMPARE(Sql::scalar(dm().db(), "SELECT ckbianhao || '|' || sl || '|' || rq FROM spch WHERE ch1 = 'SN-A'").toString(),
                 QString("CK1|1|2024-01-02"));
        QCOMPARE(list.grid->model()->rowCount(), 0);
        // With no row left, delete must not even ask; the number of prompts shows that.
        const qsizetype asked = prompt.calls.size();
        list.deleteAction->trigger();
        QCOMPARE(prompt.calls.size(), asked);
        QVERIFY(!number.isEmpty());
    }

    // Without an opener the view says so; with the list and the journal open the journal,
    // later in the order, gives the number.
    void viewOpeners()
    {
        ScriptedPrompt prompt;
        {
            // The entry form is registered since init, but it does not count as an opener: the
            // view still finds no number.
            Tgsth_xx_frm view;
            QVERIFY(view.number().isEmpty());
            QCOMPARE(prompt.lastText(), QString("没有选中要查看的公司退货单"));
        }
        const QString first = postedReturn();
        // The first return took SN-A out of stock, so the unit is entered again to make a second
        // return possible.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 1, 'CK1', 'SN-A')");
        const QString second = postedReturn();
        Tgsth_ck_frm list;
        FormRegistration openList(&list);
        list.show();
        list.grid->selectRow(0);
        // Which return the list shows first is not assumed: the journal gets the other number, so
        // the view can only show it by preferring the journal.
        const QString listed = list.currentDocumentNumber({});
        const QString journalNumber = listed == first ? second : first;
        Opener journal("gsccmx_frm", journalNumber);
        FormRegistration openJournal(&journal);
        Tgsth_xx_frm view;
        QCOMPARE(view.number(), journalNumber);
        QCOMPARE(view.bianhao->text(), journalNumber);
        // The list and the journal are still registered with valid numbers, so the message about
        // GSTH-none shows that this opener was asked before both and that the view does not fall
        // back to them.
        Opener gone("spch_ck_frm", "GSTH-none");
        FormRegistration openTrace(&gone);
        Tgsth_xx_frm empty;
        QVERIFY(empty.number().isEmpty());
        QCOMPARE(prompt.lastText(), QString("公司退货单GSTH-none不存在"));
    }

    // 查看 opens the view on the list's row; the return note and the list, filled with what the
    // forms hand over, in the installed set and each paper style.
    void viewAndTemplates_data()
    {
        // Put directly in front of the template name, hence the closing slash; empty means the
        // installed set itself.
        QTest::addColumn<QString>("folder");
        QTest::newRow("installed") << "";
        QTest::newRow("A4") << "A4纸张/";
        QTest::newRow("form") << "单据样式/";
        QTest::newRow("continuous") << "连续纸/";
    }
    void viewAndTemplates()
    {
        QFETCH(QString, folder);
        ScriptedPrompt prompt;
        RecordingReportHost host;
        const QString number = postedReturn();
        Tgsth_ck_frm list;
        // The view is opened without a number and takes it from the registered list's selected
        // row.
        FormRegistration open(&list);
        list.show();
        list.grid->selectRow(0);
        // Printing the list first makes it calls[0]; the note printed from the view inside the
        // script becomes calls[1].
        list.printButton->click();
        QString shown;
        ModalRunner::setScript([&](QWidget* w) {
            if (auto* view = qobject_cast<Tgsth_xx_frm*>(w)) {
                shown = view->number();
                // QCOMPARE needs a function returning void, so the checks sit in a lambda of their
                // own. A failed one leaves only that lambda, and the note is still printed.
                [&] {
                    QCOMPARE(view->ghshang->text(), QString("华强供货"));
                    // The account is shown as its leixing 现金 followed by its kahao 001.
                    QCOMPARE(view->gscc->text(), QString("现金001"));
                    QCOMPARE(view->lines->rows()->rowCount(), 1);
                }();
                view->printButton->click();
            }
            return 0;
        });
        list.viewAction->trigger();
        QCOMPARE(shown, number);
        QCOMPARE(host.calls.size(), 2);
        QCOMPARE(host.calls[0].templateFile, QString("公司退货列表.fr3"));
        QCOMPARE(host.calls[1].templateFile, QString("进货退货单.fr3"));

        // Renders what the form handed to the host, so a field or variable that the form forgets
        // shows up as a warning or a missing text.
        const Printed note = print(folder + "进货退货单.fr3", host.calls[1]);
        QVERIFY2(note.warnings.isEmpty(), qPrintable(note.warnings.join('\n')));
        // The amounts in words spell out every place down to the last: 400 becomes 肆佰零拾零元零角零分, and
        // the 300 paid is written the same way.
        for (const char* expected : {"进货退货单", "华强供货", "总仓", "王五", "星辰X5", "SN-A", "400.00", "300.00",
                                     "屏幕坏点", "金额大写：肆佰零拾零元零角零分", "实收金额大写：叁佰零拾零元零角零分"})
            QVERIFY2(note.text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(note.text.contains(number));

        const Printed rows = print(folder + "公司退货列表.fr3", host.calls[0]);
        QVERIFY2(rows.warnings.isEmpty(), qPrintable(rows.warnings.join('\n')));
        // 100.00 is what stays open: 400 due less 300 paid.
        for (const char* expected : {"公司退货列表", "华强供货", "应收金额", "实收金额", "400.00", "100.00", "从："})
            QVERIFY2(rows.text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(rows.text.contains(number));
        // Neither opening the view nor printing either report may have raised a message.
        QVERIFY(prompt.texts().isEmpty());
    }
};

QTEST_MAIN(TestSupplierReturn)
#include "tst_supplierreturn.moc"
