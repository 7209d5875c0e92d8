// The customer return form over a real database: the scan's messages, a save end to end with
// its print (written once, serials back in the return's warehouse), a failed save that keeps
// draft and database, the warehouse change, and lines entered and changed through the line,
// modify and remark dialogs.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "framework/RecordingReportHost.h"
#include "sales/SamePayload.h"
#include "documents/forms/SerialPicker.h"
#include "sales/forms/khth_mxbz_frm.h"
#include "sales/forms/khth_xs_frm.h"
#include "sales/forms/khth_xz_frm.h"
#include "sales/forms/khthxg_frm.h"
#include "support/DbFixture.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QtTest>

namespace {
using Db::exec;
using Db::count;
using Db::rows;
// Whole contents of the tables a return can change. Two equal snapshots show that nothing was
// written in between, balances and journals included.
QStringList returnRows() { return tableRows({"th", "thc", "kc", "spch", "khinfo", "gscc", "gsccmx", "khhk", "jfmx"}); }

QStringList texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
}

// Each test gets its own environment, database rows and form from init(), so no test depends on
// what another one saved.
class TestReturnForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Declared after env, and reset before it in cleanup(), so the form is gone before the
    // database environment it was built on.
    std::unique_ptr<Tkhth_xs_frm> form;

    // Enters a serial as the staff do. The Return key is what submits it, so a broken key
    // connection fails every test that scans.
    void scan(const QString& serial)
    {
        form->scanEdit->setText(serial);
        QTest::keyClick(form->scanEdit, Qt::Key_Return);
    }

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // CK1 is the warehouse the new form starts with, as the check at the end of init()
        // confirms. Returned units are therefore expected in CK1, wherever they were sold from.
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是'), ('CK2', '门店', '否')");
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) VALUES ('KH1', '张三', 0, 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        // The price 40 in lsjia is the one a scanned line takes: one unit shows 40 in yfjine, two
        // show 80.
        exec("INSERT INTO sp (bianhao, mingcheng, lsjia, pfjia, avgPrice, ygtc, jifen, sfkb, sfjkc) VALUES "
             "('P1', '手机', 40, 35, 30, 2, 3, '否', '是')");
        // Sold from both warehouses; SN-IN is in stock.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 0, 'CK2', 'SN-A'), "
             "('P1', '2024-01-02', 0, 'CK1', 'SN-B'), ('P1', '2024-01-02', 0, 'CK2', 'SN-C'), "
             "('P1', '2024-01-02', 1, 'CK1', 'SN-IN')");
        // The stock starts at 5 in CK1 only. Tests that take back two units expect 7.
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 5, 'CK1')");
        dm().settings().writeInteger("printshow", "khth_xs_pas", 2);   // no print
        form = std::make_unique<Tkhth_xs_frm>();
        form->show();
        // Customer, salesperson and account are filled here so that a test only has to add lines
        // and amounts before it can save.
        form->ghshang->setParty(QStringLiteral("KH1"), QStringLiteral("张三"));
        form->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
        form->gscc->setParty(QStringLiteral("ZH1"), QStringLiteral("现金"));
        // Preconditions of the tests below: the default warehouse is chosen and a return number
        // has already been drawn. A failure here stops the test before its body runs.
        QCOMPARE(form->warehouseCode(), QStringLiteral("CK1"));
        QVERIFY(form->bianhao->text().startsWith("KHTH"));
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        FormRegistry::clear();
        form.reset();
        env.reset();
    }

    // Each row is a second serial, scanned after SN-A was accepted. The last row repeats SN-A in
    // lower case: the duplicate check must ignore case, while the message quotes the text as
    // typed.
    void scanMessagesReachPrompt_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << "SN-X" << "仓库中没有此串号商品";
        QTest::newRow("in stock") << "SN-IN" << "仓库中此串号商品尚未销售出去";
        QTest::newRow("twice, other case") << "sn-a" << "sn-a串号已经在刚才写过，不能够保存";
    }
    void scanMessagesReachPrompt()
    {
        QFETCH(QString, serial);
        QFETCH(QString, message);
        ScriptedPrompt prompt;
        // The accepted scan gives a baseline of one line worth 40, so a refused scan that still
        // added something would show up in the line count.
        scan(QStringLiteral("SN-A"));
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(form->yfjine->text(), QStringLiteral("40"));
        scan(serial);
        QCOMPARE(prompt.lastText(), message);
        QCOMPARE(form->lineCount(), 1);
        // The scan box is emptied after a refusal too, so the next serial is not appended to the
        // refused one.
        QVERIFY(form->scanEdit->text().isEmpty());
    }

    // A save writes the return once with the serials in the return's warehouse, reports the
    // account's outflow, prints by the print mode and starts over; a second "确定" writes nothing.
    void saveWritesOnceAndPrints()
    {
        ScriptedPrompt prompt;
        RecordingReportHost host;
        // Overrides the mode set in init(). The form already exists by now, so it has to read the
        // setting when it saves, not when it is built.
        dm().settings().writeInteger("printshow", "khth_xs_pas", 1);   // print at once
        form->zbianhao->setText(QStringLiteral("Z-1"));
        scan(QStringLiteral("SN-A"));
        scan(QStringLiteral("sn-b"));
        // The two units come to 80. With 60 paid back, 20 stays open; the 5 in qita does not
        // change that 20 but does leave the account, hence 60 + 5 = 65 in the status text.
        form->sfjine->setText(QStringLiteral("60"));
        form->qita->setText(QStringLiteral("5"));
        // setText does not emit textEdited, so the calculation is called directly instead of being
        // left to an edit signal.
        form->recomputeArrears();
        QCOMPARE(form->arrearsLabel->text(), QStringLiteral("20"));
        // Number and draft must be copied before the click: a successful save resets the form to a
        // new number and an empty draft, and the checks below still need the old ones.
        const QString number = form->bianhao->text();
        const ReturnDraft posted = form->draft();
        form->okButton->click();
        QVERIFY2(prompt.saw(QStringLiteral("添加成功")), qPrintable(prompt.texts().join('/')));
        QCOMPARE(form->statusPane1->text(), QStringLiteral("账号现金减去了65"));
        // The list has one element, so this also proves that a single header row was written.
        QCOMPARE(rows("SELECT liushuihao, zddanjuhao, zjine, sfjine, qkjine, qita FROM th"),
                 QStringList{number + "|Z-1|80|60|20|5"});
        QCOMPARE(count("thc"), 2);
        // SN-A was sold from CK2 and SN-B from CK1. Both must end up in stock in CK1, the
        // warehouse of the return, so SN-A changes warehouse.
        QCOMPARE(rows("SELECT ch1, sl, ckbianhao FROM spch WHERE ch1 IN ('SN-A', 'SN-B') ORDER BY rowid"),
                 (QStringList{"SN-A|1|CK1", "SN-B|1|CK1"}));
        QCOMPARE(rows("SELECT kcshuliang FROM kc"), QStringList{"7"});

        QCOMPARE(host.calls.size(), 1);
        const auto& call = host.calls.first();
        QCOMPARE(call.templateFile, QStringLiteral("提货退货单.fr3"));
        // Stops the test if either dataset is missing, because the next lines dereference both
        // pointers.
        QVERIFY(call.dataset("frxDBDatasetz") && call.dataset("frxDBDatasetc"));
        QCOMPARE(call.dataset("frxDBDatasetz")->value(0, "liushuihao").toString(), number);
        QCOMPARE(call.dataset("frxDBDatasetz")->value(0, "czkhmc").toString(), QStringLiteral("张三"));
        QCOMPARE(call.dataset("frxDBDatasetc")->rowCount(), 2);
        // The amount in words is the 60 paid back, neither the total of 80 nor the 65 taken from
        // the account.
        QCOMPARE(call.variables.value("兑付金额大写").toString(), QStringLiteral("陆拾零元零角零分"));
        // Printed from the stored return: the same as the draft's note.
        const QString difference = payloadDifference(returnNote(posted, number), {call.datasets, call.variables});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // Reset: new number, no lines, defaults back; parties and the user's number kept.
        QVERIFY(form->bianhao->text() != number);
        QCOMPARE(form->lineCount(), 0);
        QCOMPARE(form->zk->text(), QStringLiteral("1"));
        QCOMPARE(form->qita->text(), QStringLiteral("0"));
        QVERIFY(form->sfjine->text().isEmpty() && form->arrearsLabel->text().isEmpty());
        QCOMPARE(form->zbianhao->text(), QStringLiteral("Z-1"));
        QCOMPARE(form->ghshang->code(), QStringLiteral("KH1"));

        // Taken after the good save, so the comparison at the end covers only the two refused
        // clicks.
        const QStringList before = returnRows();
        prompt.clear();
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("账单号不能为空"));
        // Nothing but the customer changes between the two clicks, yet the message does. The
        // customer check therefore comes before the one that reported 账单号不能为空.
        form->ghshang->setParty(QString(), QString());
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("请选择供货商名称"));
        QCOMPARE(returnRows(), before);
    }

    // A failing write: "保存失败" with the reason, database and draft as before; the retry writes once.
    void failedSaveKeepsDraft()
    {
        ScriptedPrompt prompt;
        scan(QStringLiteral("SN-A"));
        form->sfjine->setText(QStringLiteral("40"));
        // Makes the database reject the first line of the return. Whatever the save has already
        // written by then must be rolled back for the snapshots to match.
        exec("CREATE TRIGGER fail BEFORE INSERT ON thc BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        const QStringList before = returnRows();
        const QString number = form->bianhao->text();
        form->okButton->click();
        QVERIFY(prompt.lastText().startsWith(QStringLiteral("保存失败")));
        QVERIFY(prompt.lastText().contains(QStringLiteral("disk full")));
        QCOMPARE(returnRows(), before);
        QCOMPARE(form->lineCount(), 1);
        // The unit must stay marked as taken along with its line; otherwise the same serial could
        // be scanned a second time before the retry.
        QCOMPARE(form->draft().takenUnits().size(), 1);
        QCOMPARE(form->bianhao->text(), number);

        // With the trigger gone, the same draft is saved without being entered again. Counts of
        // one show that the failed attempt left no header, line or account entry behind.
        exec("DROP TRIGGER fail");
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("添加成功"));
        QCOMPARE(count("th"), 1);
        QCOMPARE(count("thc"), 1);
        QCOMPARE(count("gsccmx"), 1);
    }

    void warehouseChangeDropsLinesAndMarks()
    {
        ScriptedPrompt prompt;
        scan(QStringLiteral("SN-A"));
        // Choosing another warehouse empties the draft at once and without a question; the empty
        // prompt at the end of the test confirms that.
        form->ck->setParty(QStringLiteral("CK2"), QStringLiteral("门店"));
        QCOMPARE(form->lineCount(), 0);
        QVERIFY(form->draft().takenUnits().isEmpty());
        scan(QStringLiteral("SN-A"));   // the mark is gone: accepted again
        QCOMPARE(form->lineCount(), 1);
        // A mark left over from the first scan would have raised the duplicate message here.
        QVERIFY(prompt.calls.isEmpty());
    }

    // The line dialog offers the sold units of every warehouse less the scanned one; two chosen
    // make a line. The modify dialog takes one back, the remark dialog notes the line; the save
    // puts only the serials still on the return into the return's warehouse, the one taken back
    // stays sold where it was.
    void lineDialogsEditTheDraft()
    {
        ScriptedPrompt prompt;
        // Announces the form as open. The dialog below is only given a product code, so this is
        // how it can reach the draft that its serials and its new line belong to.
        FormRegistration open(form.get());
        form->ghshang->setParty(QStringLiteral("KH1"), QStringLiteral("张三"));
        scan(QStringLiteral("SN-C"));
        {
            Tkhth_xz_frm dialog;
            dialog.load(QStringLiteral("P1"));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("客户退货选择"));
            QCOMPARE(dialog.priceEdit->text(), QStringLiteral("40.00"));
            // SN-C is missing because it was scanned, SN-IN because it is still in stock. SN-A
            // from CK2 and SN-B from CK1 both appear, so the return's own warehouse does not limit
            // the choice.
            QCOMPARE(texts(dialog.serials->candidates), (QStringList{"SN-A", "SN-B"}));
            // Typing the serial must not get round the candidate list: a unit that is not offered
            // is refused with a message.
            dialog.serials->entry->setText(QStringLiteral("SN-C"));   // already on the return
            dialog.serials->typeSerial();
            QCOMPARE(prompt.lastText(), QStringLiteral("这种商品无此编号"));
            dialog.serials->checkAll(true);
            // Optional: saves a picture of the dialog when SHOTS_DIR is set. The checks do not
            // depend on it.
            if (const QByteArray dir = qgetenv("SHOTS_DIR"); !dir.isEmpty()) {
                dialog.show();
                QVERIFY(dialog.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("khth_xz_frm.png")));
            }
            dialog.serials->moveChecked();
            // The quantity follows the number of chosen serials. At half price the line is 2 × 40
            // × 0.5 = 40, which with the 40 for SN-C gives the 80 checked below.
            QCOMPARE(dialog.quantityEdit->text(), QStringLiteral("2"));
            dialog.discountEdit->setText(QStringLiteral("0.5"));
            dialog.okButton->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(form->lineCount(), 2);
        QCOMPARE(form->yfjine->text(), QStringLiteral("80"));
        QCOMPARE(form->draft().takenUnits().size(), 3);

        // Runs one popup action on the second line, the one from the dialog. The script stands in
        // for the user while the modal dialog is open: edit works the dialog and closes it, and
        // its result goes back to the form. The script keeps its own copy of edit because it runs
        // later, when the action is triggered.
        auto popup = [&](const char* name, std::function<void(QDialog*)> edit) {
            ModalRunner::setScript([edit](QWidget* w) -> int {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d)
                    return QDialog::Rejected;
                edit(d);
                return d->result();
            });
            form->grid->selectRow(1);
            QAction* action = form->findChild<QAction*>(QLatin1String(name));
            QVERIFY(action);
            action->trigger();
        };
        popup("N5", [](QDialog* w) {
            auto* d = qobject_cast<Tkhthxg_frm*>(w);
            QVERIFY(d);
            // N5 and N4 open the same dialog class in different modes: here the serials can be
            // edited and the price field is hidden. isVisibleTo answers this even if the dialog
            // itself is not on screen.
            QVERIFY(d->serialPanel->isVisibleTo(d) && !d->danjia->isVisibleTo(d));
            QCOMPARE(texts(d->serials->chosenList), (QStringList{"SN-A", "SN-B"}));
            QVERIFY(d->serials->candidates->count() == 0);
            d->serials->chosenList->setCurrentRow(0);   // SN-A back
            d->serials->moveBack();
            d->okButton->click();
        });
        // With SN-A taken back, the line is 1 × 40 × 0.5 = 20, plus 40 for SN-C.
        QCOMPARE(form->yfjine->text(), QStringLiteral("60"));
        popup("N7", [](QDialog* w) {
            auto* d = qobject_cast<Tkhth_mxbz_frm*>(w);
            QVERIFY(d);
            d->setText(QStringLiteral("屏幕碎"));
            d->accept();
        });
        popup("N4", [](QDialog* w) {
            auto* d = qobject_cast<Tkhthxg_frm*>(w);
            QVERIFY(d && d->danjia->isVisibleTo(d) && !d->shuliang->isVisibleTo(d));
            // Only the price changes; the discount of 0.5 stays on the line. 30 × 0.5 = 15, plus
            // 40, gives 55.
            d->danjia->setText(QStringLiteral("30"));
            d->okButton->click();
        });
        QCOMPARE(form->yfjine->text(), QStringLiteral("55"));
        if (const QByteArray dir = qgetenv("SHOTS_DIR"); !dir.isEmpty())
            QVERIFY(form->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("khth_xs_frm.png")));

        form->sfjine->setText(QStringLiteral("55"));
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("添加成功"));
        // Shows all three edits in the stored line: SN-A is gone, the price is 30 at discount 0.5,
        // and the remark is in zdyms. The scanned line keeps its full price and an empty remark.
        QCOMPARE(rows("SELECT spbianhao, danjia, zhekou, shuliang, xjjine, ch1, zdyms, sfpf FROM thc ORDER BY rowid"),
                 (QStringList{"P1|40|1|1|40|SN-C||客户退货", "P1|30|0.5|1|15|SN-B|屏幕碎|客户退货"}));
        // SN-C moves from CK2 to CK1 and SN-B goes back into CK1. SN-A keeps quantity 0 in CK2, as
        // if it had never been chosen, and SN-IN is untouched.
        QCOMPARE(rows("SELECT ch1, sl, ckbianhao FROM spch ORDER BY rowid"),
                 (QStringList{"SN-A|0|CK2", "SN-B|1|CK1", "SN-C|1|CK1", "SN-IN|1|CK1"}));
        QCOMPARE(rows("SELECT kcshuliang FROM kc"), QStringList{"7"});
    }
};

QTEST_MAIN(TestReturnForm)
#include "tst_returnform.moc"
