// The transfer as the staff use it: the target warehouse's refusals, the scan, the line dialog
// (candidates, both stock questions, bad quantities, modify mode), the picker's take-back, the
// save (refused, failed and retried, written once, reset), the list's delete and the view.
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
#include "masterdata/PartyCallers.h"
#include "masterdata/forms/ck_jiben_frm.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "documents/forms/SerialPicker.h"
#include "stock/TransferPosting.h"
#include "stock/forms/diaoboxg_frm.h"
#include "stock/forms/diaoboz_ck_frm.h"
#include "stock/forms/diaoboz_frm.h"
#include "stock/forms/diaoboz_xx_frm.h"
#include "support/DbFixture.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
using Db::exec;
// Gives the first cell of the query as a number. Text that is not a number comes out as 0, so an
// expected 0 proves less than an expected 1.
int count(const QString& sql) { return Db::cell(sql).toInt(); }

// Keeps the list's own order, so comparing the result with a fixed list checks the sequence as
// well as the content.
QStringList texts(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Ends with the Return key instead of a direct call, so the picker's own entry handling decides
// whether the serial is taken or refused.
void typeSerial(SerialPicker* picker, const QString& serial)
{
    picker->entry->setText(serial);
    QTest::keyClick(picker->entry, Qt::Key_Return);
}

// Snapshots of these four tables are compared before and after a save or delete. One row left
// behind in any of them shows up as a difference.
const QStringList kTables{"diaoboz", "diaoboc", "kc", "spch"};
}

// Qt Test runs init and cleanup around each test function, so every test starts with a new
// environment, the same seed data and a shown form that moves from CK1 to CK2. Nothing a test
// writes may be relied on by the next one.
class TestTransferForms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Declared after env, so that even without cleanup the form is destroyed before the
    // environment it was built in.
    std::unique_ptr<Tdiaoboz_frm> form;
    // Made from the raw pointer held in form, so it has to be released before the form is.
    std::unique_ptr<FormRegistration> registration;

    void scan(const QString& serial)
    {
        form->scanEdit->setText(serial);
        QTest::keyClick(form->scanEdit, Qt::Key_Return);
    }
    // Lists the units of P1 that the draft still offers. With SN-A and SN-B on lines only SN-D is
    // left; SN-C is absent because it is in CK2, not in the source CK1.
    QStringList free()
    {
        QStringList out;
        for (const auto& u : form->draft().candidates("P1"))
            out << u.serial;
        return out;
    }

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // CK1 carries the mark '是' in sfmr, and the form is still expected to open with both
        // warehouses empty.
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '门店', '是'), ('CK2', '后仓', '否')");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO sp (bianhao, mingcheng, xinghao, yanse, sfkb, sfjkc) VALUES "
             "('P1', '星辰X5', 'X5', '黑色', '否', '是'), ('P2', '充电器', 'C1', '', '否', '是')");
        // Three units in CK1 and one in CK2 agree with the kc quantities 3 and 1 below. The tests
        // count on both figures, for the free serials and for the shortage question, so change
        // them together.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES "
             "('P1', '2024-01-02', 1, 'CK1', 'SN-A'), ('P1', '2024-01-02', 1, 'CK1', 'SN-B'), "
             "('P1', '2024-01-02', 1, 'CK1', 'SN-D'), ('P1', '2024-01-02', 1, 'CK2', 'SN-C')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 3, 'CK1'), ('P1', 1, 'CK2')");
        dm().settings().writeInteger("printshow", "diaoboz_pas", 2);   // no print after the save
        form = std::make_unique<Tdiaoboz_frm>();
        registration = std::make_unique<FormRegistration>(form.get());
        form->show();
        QVERIFY(!form->ck->hasParty() && !form->ck1->hasParty());   // no warehouse preselected
        form->ck->setParty("CK1", "门店");
        form->ck1->setParty("CK2", "后仓");
        form->ywy->setParty("YWY1", "王五");
    }
    // Undoes init in reverse. The script goes first because its lambda holds references to locals
    // of the test that has just ended; the registration goes before the form it points to, and the
    // environment last.
    void cleanup()
    {
        ModalRunner::clearScript();
        registration.reset();
        form.reset();
        env.reset();
    }

    // The target: refused without a source; the picker refuses the source and stays open.
    void targetPickerRefusals()
    {
        ScriptedPrompt prompt;
        form->ck->clearParty();
        form->ck1->clearParty();
        bool opened = false;
        PartyCallers::Applied same, other;
        // The script stands in for the user at each modal dialog, and its return value is the
        // dialog's result. It sets opened only for the warehouse picker, so the flag tells whether
        // the first click got that far.
        ModalRunner::setScript([&](QWidget* w) -> int {
            if (qobject_cast<Tck_jiben_frm*>(w)) {
                opened = true;
                // The lower-case code is deliberate: "ck1" must count as the source CK1, so the
                // comparison may not depend on case.
                same = PartyCallers::apply(PartyKind::Warehouse, PartyCallers::warehouse(), "ck1", "门店");
                other = PartyCallers::apply(PartyKind::Warehouse, PartyCallers::warehouse(), "CK2", "后仓");
            }
            return QDialog::Rejected;
        });
        QTest::mouseClick(form->ck1, Qt::LeftButton);
        QCOMPARE(prompt.lastText(), QString("请先选择 调出仓库"));
        QVERIFY(!opened);

        form->ck->setParty("CK1", "门店");
        QTest::mouseClick(form->ck1, Qt::LeftButton);
        QVERIFY(opened);
        QCOMPARE(same.refusal, QString("调出仓库 和调入仓库不能是同一个仓库"));
        // The script answers Rejected, yet the target becomes CK2: the code is written by apply
        // itself, not by the dialog's result.
        QVERIFY(other.written);
        QCOMPARE(form->ck1->code(), QString("CK2"));
        QCOMPARE(form->ck->code(), QString("CK1"));
    }

    // Scans add a line each; the source's change drops them all and gives their units back.
    void scanAndSourceChange()
    {
        ScriptedPrompt prompt;
        scan("sn-a");
        scan("SN-B");
        QCOMPARE(form->lineCount(), 2);
        // The scan was typed as "sn-a"; the line holds the spelling stored in spch.
        QCOMPARE(form->draft().lines.at(0).serials, QStringList{"SN-A"});
        QCOMPARE(form->lineRows()->rowCount(), 2);
        scan("SN-A");
        QCOMPARE(prompt.lastText(), QString("SN-A串号已经在刚才写过，不能够保存"));
        QVERIFY(form->scanEdit->text().isEmpty());
        QCOMPARE(free(), QStringList{"SN-D"});
        form->ck->setParty("CK2", "后仓");
        QCOMPARE(form->lineCount(), 0);
        QVERIFY(form->draft().usedUnits().isEmpty());
        form->ck->clearParty();
        scan("SN-A");
        QCOMPARE(prompt.lastText(), QString("请您先填写仓库信息"));
        // A scan refused for lack of a source leaves its text in the box, while the duplicate
        // above cleared it.
        QCOMPARE(form->scanEdit->text(), QString("SN-A"));
        // Empties the record, so the next message can only come from the add action.
        prompt.clear();
        form->addAction->trigger();
        QCOMPARE(prompt.lastText(), QString("请您先选择调出仓库"));
    }

    // The line dialog: candidates not on the transfer, a typed serial that is none, bad
    // quantities refused with the dialog open, the add question (No keeps the dialog open).
    void lineDialogAdd()
    {
        ScriptedPrompt prompt;
        scan("SN-A");
        // Results are gathered here and checked after the dialog closes, because the check macros
        // leave with a bare return, which a lambda returning int cannot contain.
        QStringList candidates, refusals;
        QString typedQuantity;
        // Starts at -1, a count no form can give, so a script that never ran fails the check.
        int linesAfterNo = -1;
        bool refusedStayedOpen = true;
        ModalRunner::setScript([&](QWidget* w) -> int {
            auto* p = qobject_cast<Tsp_jiben_frm1*>(w);
            if (!p)
                return QDialog::Rejected;
            p->show();
            p->grid->locate("bianhao", "P1");
            Tdiaoboxg_frm dialog;   // as the picker opens it, for its current product
            candidates = texts(dialog.serials->candidates);
            // SN-A is already on the first line, so it is no candidate and typing it is refused
            // like an unknown serial.
            typeSerial(dialog.serials, "SN-A");
            refusals << prompt.lastText();
            typeSerial(dialog.serials, "sn-d");
            // Nobody typed a quantity: choosing one unit set it to 1.
            typedQuantity = dialog.quantityEdit->text();
            // The first three are refused as no valid number, even 1e308, which would still fit a
            // double. Only -1 reaches the check for more than 0.
            for (const char* bad : {"", "abc", "1e308", "-1"}) {
                dialog.quantityEdit->setText(QString::fromLatin1(bad));
                dialog.okButton->click();
                refusals << prompt.lastText();
                refusedStayedOpen = refusedStayedOpen && dialog.result() != QDialog::Accepted;
            }
            // stock 3, one line of 1: 3 more is short; No keeps the dialog open
            dialog.quantityEdit->setText("3");
            // Answers are queued before the click, because the question is asked while the click
            // is being handled.
            prompt.pushAnswer(Prompt::Answer::No);
            dialog.okButton->click();
            linesAfterNo = form->lineCount();
            prompt.pushAnswer(Prompt::Answer::Yes);
            dialog.okButton->click();
            p->hide();
            return QDialog::Accepted;
        });
        form->addAction->trigger();
        QCOMPARE(candidates, (QStringList{"SN-B", "SN-D"}));
        QCOMPARE(refusals, (QStringList{"这种商品无此编号", "“”不是有效的数值", "“abc”不是有效的数值",
                                        "“1e308”不是有效的数值", "数量必须大于0"}));
        QVERIFY(refusedStayedOpen);
        QCOMPARE(typedQuantity, QString("1"));
        QCOMPARE(linesAfterNo, 1);
        QVERIFY(prompt.saw("库存数量不足是否继续添加?"));
        QCOMPARE(form->lineCount(), 2);
        // Three pieces with one serial are accepted: the quantity may be higher than the number of
        // units chosen.
        QCOMPARE(form->draft().lines.at(1).quantity, 3.0);
        QCOMPARE(form->draft().lines.at(1).serials, QStringList{"SN-D"});
        QCOMPARE(free(), QStringList{"SN-B"});
    }

    // Modify mode: the line's units start chosen, candidates are the free ones; the question's
    // caption names the stock; the exchange gives back exactly what was taken off.
    void lineDialogModify()
    {
        ScriptedPrompt prompt;
        scan("SN-A");
        scan("SN-B");
        // The row must be current before the dialog is made, since modify mode works on the
        // selected line, here the one with SN-A.
        form->grid->selectRow(0);
        Tdiaoboxg_frm dialog;
        dialog.setEditMode(1);
        QCOMPARE(texts(dialog.serials->chosenList), QStringList{"SN-A"});
        QCOMPARE(texts(dialog.serials->candidates), QStringList{"SN-D"});
        QCOMPARE(dialog.quantityEdit->text(), QString("1"));
        dialog.serials->chosenList->setCurrentRow(0);
        // Puts SN-A back among the candidates, so the line ends up holding SN-D alone.
        dialog.serials->moveBack();
        typeSerial(dialog.serials, "SN-D");
        dialog.quantityEdit->setText("3");   // 3 + the other line's 1 > 3
        prompt.pushAnswer(Prompt::Answer::Yes);
        dialog.okButton->click();
        QCOMPARE(prompt.calls.last().caption, QString("库存数量：3"));
        QCOMPARE(form->draft().lines.at(0).serials, QStringList{"SN-D"});
        QCOMPARE(form->draft().lines.at(0).quantity, 3.0);
        // SN-D is now on this line and SN-B on the other, so only SN-A is free again.
        QCOMPARE(free(), QStringList{"SN-A"});
    }

    // The picker's "取消" takes back the lines it added with their units; a line from before
    // the picker cannot be deleted from it.
    void pickerTakeBack()
    {
        ScriptedPrompt prompt;
        scan("SN-A");
        int whileOpen = 0;
        // One script serves two nested dialogs: choose() on the picker opens the line dialog,
        // which enters this script again and takes the second branch.
        ModalRunner::setScript([&](QWidget* w) -> int {
            if (auto* p = qobject_cast<Tsp_jiben_frm1*>(w)) {
                p->show();
                p->grid->locate("bianhao", "P1");
                p->choose();
                whileOpen = form->lineCount();
                form->deleteLine(0);
                p->takeBack();
                p->hide();
                return p->result();
            }
            if (auto* d = qobject_cast<Tdiaoboxg_frm*>(w)) {
                typeSerial(d->serials, "SN-B");
                d->okButton->click();
                return d->result();
            }
            return QDialog::Rejected;
        });
        form->addAction->trigger();
        QCOMPARE(whileOpen, 2);
        QVERIFY(prompt.saw("不能在此窗口删除上次记录"));
        QCOMPARE(form->lineCount(), 1);
        QCOMPARE(free(), (QStringList{"SN-B", "SN-D"}));
    }

    // Save refusals; a failed post keeps everything and a retry writes the transfer once under a
    // fresh number; the form starts over keeping warehouses and own number.
    void saveRefusalsFailureAndRetry()
    {
        ScriptedPrompt prompt;
        scan("SN-A");
        form->ck1->clearParty();
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QString("请选择调入仓库名称"));
        // Setting the party directly passes by the picker's refusal, so the save has to make the
        // same check itself.
        form->ck1->setParty("CK1", "门店");   // the source changed after the target was chosen
        form->okButton->click();
        QCOMPARE(prompt.lastText(), QString("调出仓库 和调入仓库不能是同一个仓库"));
        form->ck1->setParty("CK2", "后仓");
        form->bz->setText(QString(80, QChar(u'调')));
        QCOMPARE(form->bz->text().size(), 50);
        form->zbianhao->setText("Z-1");

        const QStringList before = tableRows(kTables);
        // Makes every line insert abort. Whatever the post wrote before that point must be rolled
        // back for the snapshots to match.
        exec("CREATE TRIGGER fail_lines BEFORE INSERT ON diaoboc BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        const QString shown = form->bianhao->text();
        form->okButton->click();
        QVERIFY2(prompt.lastText().startsWith("保存失败：") && prompt.lastText().contains("disk full"),
                 qPrintable(prompt.lastText()));
        QCOMPARE(tableRows(kTables), before);
        QCOMPARE(form->lineCount(), 1);

        exec("DROP TRIGGER fail_lines");
        // Nothing is entered again: the line and both warehouses must have survived the failure.
        form->okButton->click();
        QVERIFY(prompt.saw("添加成功"));
        QCOMPARE(count("SELECT count(*) FROM diaoboz"), 1);
        const QString stored = Sql::scalar(dm().db(), "SELECT liushuihao FROM diaoboz").toString();
        QVERIFY(stored != shown && stored.startsWith("DB"));
        QCOMPARE(Sql::scalar(dm().db(), "SELECT ckbianhao FROM spch WHERE ch1 = 'SN-A'").toString(), QString("CK2"));

        QCOMPARE(form->lineCount(), 0);
        QVERIFY(form->draft().usedUnits().isEmpty());
        QCOMPARE(form->ck->code(), QString("CK1"));
        QCOMPARE(form->ck1->code(), QString("CK2"));
        QCOMPARE(form->zbianhao->text(), QString("Z-1"));
        QVERIFY(!form->ywy->hasParty() && form->bz->text().isEmpty());
        // The next number differs from the one just stored and from the one shown at the failed
        // attempt.
        QVERIFY(form->bianhao->text() != stored && form->bianhao->text() != shown);
    }

    // The list deletes at once; a unit moved on refuses with nothing changed; an empty list does
    // nothing; the view shows the current row's transfer and says so without one.
    void listDeleteAndView()
    {
        ScriptedPrompt prompt;
        {
            // No list is registered yet, so the view finds no current row and its number stays
            // empty.
            Tdiaoboz_xx_frm view;
            QVERIFY(view.number().isEmpty());
            QCOMPARE(prompt.lastText(), QString("没有选中要查看的调拨单"));
        }
        const QStringList before = tableRows(kTables);
        scan("SN-A");
        form->okButton->click();
        const QString number = Sql::scalar(dm().db(), "SELECT liushuihao FROM diaoboz").toString();
        Tdiaoboz_ck_frm list;
        // Registered so that the views made below can find the list and read its selected row.
        FormRegistration open(&list);
        list.show();
        QCOMPARE(list.grid->model()->rowCount(), 1);
        list.grid->selectRow(0);
        {
            Tdiaoboz_xx_frm view;
            QCOMPARE(view.number(), number);
            QCOMPARE(view.ck->text(), QString("门店"));
            QCOMPARE(view.ghshang->text(), QString("后仓"));
            QCOMPARE(view.lines->rows()->rowCount(), 1);
            QCOMPARE(QStringList({view.printButton->text(), view.designButton->text(), view.backButton->text()}),
                     (QStringList{"打印", "打印设计", "取消"}));
        }
        // Takes the unit out of stock, as later business would. The snapshot follows this update,
        // so it measures the delete alone.
        exec("UPDATE spch SET sl = 0 WHERE ch1 = 'SN-A'");
        const QStringList refused = tableRows(kTables);
        prompt.clear();
        list.deleteAction->trigger();
        QCOMPARE(prompt.lastText(), QString("SN-A串号已有后续业务，不能删除此调拨单"));
        QCOMPARE(tableRows(kTables), refused);
        exec("UPDATE spch SET sl = 1 WHERE ch1 = 'SN-A'");

        prompt.clear();
        list.deleteAction->trigger();
        QVERIFY(prompt.calls.isEmpty());   // no question
        // Equal to the state before the scan: the transfer and its line are gone, and the stock
        // and SN-A are back in CK1.
        QCOMPARE(tableRows(kTables), before);
        QCOMPARE(list.grid->model()->rowCount(), 0);
        // With no row left both actions stay silent, unlike the view made directly at the start,
        // which reported that nothing was selected.
        list.deleteAction->trigger();
        list.viewAction->trigger();
        QVERIFY(prompt.calls.isEmpty());
    }
};

// Supplies main and the application object. The moc file is included below because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestTransferForms)
#include "tst_transferforms.moc"
