// A serial is one line of visible text at the windows' doors: the serial edit (typed or a pasted
// two-line cell, which a line edit keeps), the entry forms' scan field (the sales desk), the till
// and the line dialogs' typed serial refuse a text holding a line break, NUL or another control
// character in clear Chinese, with nothing written and no line taken; a tab passes as before.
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

        // A tab inside is kept, as ever.
        edit.newSerial->setText("U\t1");
        edit.okButton->click();
        QCOMPARE(prompt.lastText(), QString("修改成功"));
        QCOMPARE(Db::cellText("SELECT ch1 FROM spch WHERE rowid = ?", {trace.currentUnitRowId()}), QString("U\t1"));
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

    // A tab inside a unit's text is scanned as before.
    void tabScansAsBefore()
    {
        unitUnder("A\t1");
        ScriptedPrompt prompt;
        Txs_xs_frm form;
        form.show();
        scanInto(form, "A\t1");
        QCOMPARE(form.lineCount(), 1);
        Txs_xspos_frm till;
        till.show();
        till.ywy->setParty("Y1", "小王");
        till.gscc->setParty("ZH1", "现金");
        scanInto(till, "U-2");
        QCOMPARE(till.lineCount(), 1);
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
};

QTEST_MAIN(TestSerialDoorForms)
#include "tst_serialdoors.moc"
