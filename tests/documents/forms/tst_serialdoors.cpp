// A serial has one form at the windows' doors: the serial edit (typed or a pasted two-line or
// spreadsheet cell, which a line edit keeps), the entry forms' scan field (the sales desk), the till
// and the line dialogs' typed serial refuse a text holding a line break, a tab, NUL, another control
// or a format character in clear Chinese, with nothing written and no line taken; full-width forms
// read as ASCII, so a unit an older file holds as "ＬＭ３" is scanned by its label LM3.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SerialText.h"
#include "documents/forms/SerialPicker.h"
#include "framework/PartyEdit.h"
#include "sales/forms/xs_xs_frm.h"
#include "sales/forms/xspos_frm.h"
#include "stock/forms/spch_ck_frm.h"
#include "stock/forms/spch_xg.h"
#include "support/DbFixture.h"
#include "support/SampleShop.h"
#include "support/BrokenSerials.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {
using Db::exec;

QStringList everyRow() { return tableRows(Db::tables()); }

// A unit in stock in CK1 under the text, as a file of an earlier version may hold it.
void unitUnder(const QString& text) { exec("UPDATE spch SET ch1 = ? WHERE ch1 = 'U-1'", {text}); }

template <class Form> void scanInto(Form& form, const QString& text)
{
    form.scanEdit->setText(text);
    QTest::keyClick(form.scanEdit, Qt::Key_Return);
}
}

class TestSerialDoorForms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        SampleShop::load();
        exec("UPDATE ck SET sfmr = '是' WHERE bianhao = 'CK1'");
    }
    void cleanup() { env.reset(); }

    // The serial edit over the trace: a pasted two-line cell stays in the line edit and is refused,
    // as is every other such text; the dialog keeps it, the unit keeps its text.
    void serialEdit_data() { BrokenSerials::rows(); }
    void serialEdit()
    {
        QFETCH(QString, separator);
        const QString text = BrokenSerials::broken(separator);
        ScriptedPrompt prompt;
        Tspch_ck_frm trace;
        FormRegistration traceOpen(&trace);
        trace.serialEdit->setText("U-1");
        trace.trace();
        Tspch_xg edit;
        QCOMPARE(edit.oldSerial->text(), QString("U-1"));
        const QStringList before = everyRow();

        QGuiApplication::clipboard()->setText(text);
        edit.newSerial->clear();
        edit.newSerial->paste();
        QCOMPARE(edit.newSerial->text(), text);
        edit.okButton->click();
        QCOMPARE(prompt.lastText(), QString("串号不能包含换行符或其他控制字符"));
        QCOMPARE(edit.newSerial->text(), text);
        QCOMPARE(edit.oldSerial->text(), QString("U-1"));
        QCOMPARE(everyRow(), before);

        // Typed in full width: stored, and shown, in its one form.
        edit.newSerial->setText("ＵＶ１");
        edit.okButton->click();
        QCOMPARE(prompt.lastText(), QString("修改成功"));
        QCOMPARE(Db::cellText("SELECT ch1 FROM spch WHERE rowid = ?", {trace.currentUnitRowId()}), QString("UV1"));
        QCOMPARE(trace.currentUnitSerial(), QString("UV1"));
        QCOMPARE(edit.oldSerial->text(), QString("UV1"));
    }

    // The sales desk's scan field (the entry forms' base): refused before the text reaches the
    // draft, also where a unit carries it; no line, the field cleared as after any refusal.
    void deskScan_data() { BrokenSerials::rows(); }
    void deskScan()
    {
        QFETCH(QString, separator);
        const QString text = BrokenSerials::broken(separator);
        unitUnder(text);
        ScriptedPrompt prompt;
        Txs_xs_frm form;
        form.show();
        QCOMPARE(form.warehouseCode(), QString("CK1"));
        scanInto(form, text);
        QCOMPARE(prompt.lastText(), SerialText::NotOneLineRefusal);
        QCOMPARE(form.lineCount(), 0);
        QVERIFY(form.scanEdit->text().isEmpty());
        scanInto(form, "U-2");
        QCOMPARE(form.lineCount(), 1);
    }

    void tillScan_data() { BrokenSerials::rows(); }
    void tillScan()
    {
        QFETCH(QString, separator);
        const QString text = BrokenSerials::broken(separator);
        unitUnder(text);
        ScriptedPrompt prompt;
        Txs_xspos_frm form;
        form.show();
        form.ywy->setParty("Y1", "小王");
        form.gscc->setParty("ZH1", "现金");
        const QStringList before = everyRow();
        scanInto(form, text);
        QCOMPARE(prompt.lastText(), SerialText::NotOneLineRefusal);
        QCOMPARE(form.lineCount(), 0);
        QCOMPARE(everyRow(), before);
        scanInto(form, "U-2");
        QCOMPARE(form.lineCount(), 1);
    }

    // A unit an older file holds in full width is scanned by its label at the desk and at the
    // till, and a label typed in full width finds its unit; the scanner's CR at the end is Enter.
    void lookAlikesScanned()
    {
        unitUnder("ＬＭ３");
        ScriptedPrompt prompt;
        Txs_xs_frm form;
        form.show();
        scanInto(form, "LM3\r");
        QCOMPARE(form.lineCount(), 1);
        Txs_xspos_frm till;
        till.show();
        till.ywy->setParty("Y1", "小王");
        till.gscc->setParty("ZH1", "现金");
        scanInto(till, "Ｕ－２");
        QCOMPARE(till.lineCount(), 1);
        scanInto(till, "ｌｍ３");
        QCOMPARE(till.lineCount(), 2);
    }

    // The trace finds a unit an older file holds in full width by its label, and its rename window
    // opens on the text as stored, so the clerk gives it its one form.
    void traceFindsOlderForm()
    {
        unitUnder("ＬＭ３");
        ScriptedPrompt prompt;
        Tspch_ck_frm trace;
        FormRegistration traceOpen(&trace);
        trace.serialEdit->setText("LM3");
        trace.trace();
        QCOMPARE(trace.currentUnitSerial(), QString("ＬＭ３"));
        Tspch_xg edit;
        QCOMPARE(edit.oldSerial->text(), QString("ＬＭ３"));
        edit.newSerial->setText("LM3");
        edit.okButton->click();
        QCOMPARE(prompt.lastText(), QString("修改成功"));
        QCOMPARE(Db::cellText("SELECT ch1 FROM spch WHERE rowid = ?", {trace.currentUnitRowId()}), QString("LM3"));
    }

    // The line dialogs' typed serial: refused even where a candidate carries the text.
    void pickerEntry_data() { BrokenSerials::rows(); }
    void pickerEntry()
    {
        QFETCH(QString, separator);
        const QString text = BrokenSerials::broken(separator);
        ScriptedPrompt prompt;
        SerialPicker picker;
        picker.setCandidates({{1, text}, {2, "U-2"}});
        picker.entry->setText(text);
        picker.typeSerial();
        QCOMPARE(prompt.lastText(), SerialText::NotOneLineRefusal);
        QCOMPARE(picker.chosenList->count(), 0);
        QCOMPARE(picker.candidates->count(), 2);
        picker.entry->setText(" u-2 ");
        picker.typeSerial();
        QCOMPARE(picker.chosenList->count(), 1);
    }

    // The typed serial finds its candidate in whichever form either is written: one carrying its one
    // form (regardless of case) first, in the list's order.
    void pickerLookAlikes()
    {
        ScriptedPrompt prompt;
        SerialPicker picker;
        picker.setCandidates({{1, "ＬＭ３"}, {2, "AB12"}, {3, "ab12"}});
        picker.entry->setText("lm3");
        picker.typeSerial();
        picker.entry->setText("ａｂ１２");
        picker.typeSerial();
        picker.entry->setText("ＡＢ１２\r\n");
        picker.typeSerial();
        QCOMPARE(picker.chosenList->count(), 3);
        QCOMPARE(picker.chosen().at(0).rowId, 1);
        QCOMPARE(picker.chosen().at(1).rowId, 2);
        QCOMPARE(picker.chosen().at(2).rowId, 3);
        picker.setCandidates({{4, "A1"}});
        picker.entry->setText(QString("A") + QChar(0x200B) + "1");
        picker.typeSerial();
        QCOMPARE(prompt.lastText(), SerialText::NotOneLineRefusal);
        QCOMPARE(picker.candidates->count(), 1);
    }
};

QTEST_MAIN(TestSerialDoorForms)
#include "tst_serialdoors.moc"
