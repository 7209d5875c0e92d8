// Every money and number edit of the document forms and their dialogs takes numbers as people
// type them: full-width digits become the number, a unit or a sign of currency is refused at once
// with its message and the edit keeps its figure; what the footer computes follows the edits.
#include "core/FieldSizes.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DecimalValidator.h"
#include "documents/EntryAmounts.h"
#include "purchasing/forms/OrderDialogs.h"
#include "purchasing/forms/gsth_xs_frm.h"
#include "purchasing/forms/gsth_xz_frm.h"
#include "purchasing/forms/gsthxg_frm.h"
#include "purchasing/forms/jinhuo_ts_frm.h"
#include "purchasing/forms/jinhuo_xs_frm.h"
#include "purchasing/forms/jinhuo_xz_frm.h"
#include "purchasing/forms/jinhuoxg_frm.h"
#include "sales/forms/khth_xs_frm.h"
#include "sales/forms/khth_xz_frm.h"
#include "sales/forms/khthxg_frm.h"
#include "sales/forms/xiaoshouxg_frm.h"
#include "sales/forms/xs_postj_frm.h"
#include "documents/forms/xs_ts_frm.h"
#include "sales/forms/xs_xs_frm.h"
#include "sales/forms/xs_xz_frm.h"
#include "sales/forms/xspos_modify_frm.h"
#include "stock/forms/LoanLineDialogs.h"
#include "stock/forms/diaoboxg_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using Factory = std::function<QWidget*()>;
// Lets QtTest keep a Factory in a data column and QFETCH read it. The macro has to stand outside
// any namespace and before the first use of the type.
Q_DECLARE_METATYPE(Factory)

namespace {
using Db::exec;

// What an input method commits into the edit with the focus.
void commit(QLineEdit* edit, const QString& text)
{
    // An input method delivers its text in one piece, not key by key, so the edit has to judge the
    // whole of it at once. sendEvent() returns after the edit has handled it, and the result can
    // be read on the next line.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

// An edit has the focus only in an active window, so the steps keep this order: show, activate,
// wait, then set the focus. Returns false when a wait runs out; callers put it in QVERIFY.
bool focus(QWidget* window, QLineEdit* edit)
{
    window->show();
    window->activateWindow();
    // activateWindow() only asks the window system. This tells Qt itself which window is active.
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return false;
    edit->setFocus();
    return QTest::qWaitFor([edit] { return edit->hasFocus(); });
}
}

// The tests are driven by tables: a _data slot lists rows, and the slot of the same name runs once
// for each. A row holds a factory and not a finished window, because QtTest runs the _data slot
// before init(), when the row's environment does not exist yet. The test builds the window inside
// that environment and destroys it before cleanup() resets it.
class TestEntryEdits : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // A warehouse marked 是 in sfmr is there before any document form is built.
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是')");
    }
    void cleanup() { env.reset(); }

    void editsTakeTypedNumbers_data()
    {
        QTest::addColumn<Factory>("form");
        QTest::addColumn<QString>("edit");
        // Makes one row for each edit name, so sale with zk gives a row called "sale zk". A
        // failure then names both the form and the edit.
        const auto rows = [](const char* name, Factory f, std::initializer_list<const char*> edits) {
            for (const char* e : edits)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromUtf8(name), QString::fromLatin1(e))))
                    << f << QString::fromLatin1(e);
        };
        const std::initializer_list<const char*> footer{"zk", "yfjine", "sfjine", "qita"};
        rows("sale", [] { return new Txs_xs_frm; }, footer);
        rows("customer return", [] { return new Tkhth_xs_frm; }, footer);
        rows("purchase", [] { return new Tjinhuo_xs_frm; }, footer);
        rows("supplier return", [] { return new Tgsth_xs_frm; }, footer);
        const std::initializer_list<const char*> prompt{"zk", "yfjine", "sfjine"};
        // The payment dialogs have other pages; these rows ask for the Prompt page, where the test
        // finds three amounts and leaves out the footer's qita.
        rows("sale payment", [] { return new Txs_ts_frm(Txs_ts_frm::Page::Prompt); }, prompt);
        rows("purchase payment", [] { return new Tjinhuo_ts_frm(Tjinhuo_ts_frm::Page::Prompt); }, prompt);
        // price, quantity, discount
        const std::initializer_list<const char*> line{"RzEdit1", "RzEdit2", "RzEdit3"};
        rows("sale line", [] { return new Txs_xz_frm; }, line);
        rows("customer return line", [] { return new Tkhth_xz_frm; }, line);
        rows("purchase line", [] { return new Tjinhuo_xz_frm; }, line);
        rows("supplier return line", [] { return new Tgsth_xz_frm; }, line);
        rows("reservation line", [] { return new TOrderLineDialog(OrderKind::Reservation); }, line);
        rows("purchase order line", [] { return new TOrderLineDialog(OrderKind::Purchase); }, line);
        const std::initializer_list<const char*> modify{"danjia", "shuliang", "zhekou"};
        // A modify dialog works on one value at a time, and an edit can take the focus only while
        // it is shown. The editor that goes with the edit is therefore chosen first: danjia gives
        // Price, shuliang Quantity, anything else Discount.
        const auto shown = [](Tb_xg_frm* d, const char* edit) {
            const QString e = QString::fromLatin1(edit);
            d->setEditor(e == "danjia" ? Tb_xg_frm::Editor::Price
                                       : e == "shuliang" ? Tb_xg_frm::Editor::Quantity : Tb_xg_frm::Editor::Discount);
            return d;
        };
        for (const char* e : modify) {
            // The lambda runs after this slot has returned, so it captures by value; e points to a
            // string literal, which lives as long as the program. Factory(...) is spelt out
            // because << takes the type of its argument, and a bare lambda would not match the
            // column.
            QTest::newRow(qPrintable(QStringLiteral("sale modify %1").arg(e))) << Factory([=] { return shown(new Txiaoshouxg_frm, e); }) << QString(e);
            QTest::newRow(qPrintable(QStringLiteral("customer return modify %1").arg(e))) << Factory([=] { return shown(new Tkhthxg_frm, e); }) << QString(e);
            QTest::newRow(qPrintable(QStringLiteral("purchase modify %1").arg(e))) << Factory([=] { return shown(new Tjinhuoxg_frm, e); }) << QString(e);
            QTest::newRow(qPrintable(QStringLiteral("supplier return modify %1").arg(e))) << Factory([=] { return shown(new Tgsthxg_frm, e); }) << QString(e);
        }
        // This dialog needs no editor chosen first, so it can use the helper, and it has the
        // further edit sdsl.
        rows("order modify", [] { return new TOrderLineEdit(OrderKind::Purchase); }, {"danjia", "shuliang", "zhekou", "sdsl"});
        rows("till value", [] { return new Txs_xspos_modify_frm; }, {"RzEdit1"});
        rows("till checkout", [] { return new Txs_postj_frm; }, {"RzEdit3", "edtRealPay", "RzEdit1"});
        rows("transfer line", [] { return new Tdiaoboxg_frm; }, {"shuliang"});
        rows("lend line", [] { return new Tkhjh_xz_frm; }, {"shuliang"});
        rows("lend modify", [] { return new Tkhjh_xg_frm; }, {"shuliang"});
        rows("give-back modify", [] { return new Tkhhh_xg_frm; }, {"shuliang"});
        // The conversion dialog has price, quantity and discount, where the other loan dialogs
        // above are tested on the quantity alone.
        rows("loan conversion modify", [] { return new Tkhjh_tjxg_frm; }, {"danjia", "shuliang", "zhekou"});
    }
    void editsTakeTypedNumbers()
    {
        QFETCH(Factory, form);
        QFETCH(QString, edit);
        std::unique_ptr<QWidget> w(form());
        auto* e = w->findChild<QLineEdit*>(edit);
        // The edits are found by object name, so renaming one in a form means changing its row in
        // the table.
        QVERIFY(e);
        // The messages checked below come with this validator. Checking it first shows an edit
        // that was missed as such and not as a puzzling text.
        QVERIFY(qobject_cast<const DecimalValidator*>(e->validator()));
        QVERIFY(focus(w.get(), e));
        // Created after the form has opened and taken the focus, so it holds only the messages
        // caused by the input below.
        ScriptedPrompt prompt;
        // An edit may open with a figure in it, and committed text is inserted at the cursor;
        // without this the result would be a mixture.
        e->clear();
        commit(e, QStringLiteral("１００"));
        QCOMPARE(e->text(), QStringLiteral("100"));
        // The edit judges what the text would become, 100元, and not the added sign alone. It keeps
        // 100, and the message quotes the refused whole.
        commit(e, QStringLiteral("元"));
        QCOMPARE(e->text(), QStringLiteral("100"));
        QCOMPARE(prompt.texts(), QStringList{"“100元”不是有效的数值"});
        e->clear();
        // Typed key by key: the minus is dropped and the 1 after it is taken, so the text is 1 and
        // not empty.
        QTest::keyClicks(e, "-1");   // no edit here takes a sign
        QCOMPARE(e->text(), QStringLiteral("1"));
    }

    // The footer follows what the edits take: a refused text leaves due and arrears as they were.
    void footerFollows_data()
    {
        QTest::addColumn<Factory>("form");
        QTest::newRow("sale") << Factory([] { return new Txs_xs_frm; });
        QTest::newRow("customer return") << Factory([] { return new Tkhth_xs_frm; });
        QTest::newRow("purchase") << Factory([] { return new Tjinhuo_xs_frm; });
        QTest::newRow("supplier return") << Factory([] { return new Tgsth_xs_frm; });
    }
    // The numbers run like this: 100 due, 40 paid, then 元 refused, which must leave the 40
    // standing. The arrears are 100 - 40 = 60.
    void footerFollows()
    {
        QFETCH(Factory, form);
        std::unique_ptr<QWidget> w(form());
        auto* due = w->findChild<QLineEdit*>("yfjine");
        auto* paid = w->findChild<QLineEdit*>("sfjine");
        auto* box = w->findChild<QCheckBox*>("RzCheckBox1");
        QVERIFY(due && paid && box);
        QVERIFY(focus(w.get(), due));
        ScriptedPrompt prompt;
        // Cleared first, so that the committed digits are the whole amount.
        due->clear();
        commit(due, QStringLiteral("１００"));
        paid->setFocus();   // leaving the due amount recomputes the arrears
        paid->clear();
        commit(paid, QStringLiteral("４０"));
        commit(paid, QStringLiteral("元"));
        // Leaving the paid amount is what brings the footer up to date. The check box serves only
        // as a place for the focus to go, and the wait makes sure it has arrived before the label
        // is read.
        box->setFocus();
        QVERIFY(QTest::qWaitFor([box] { return box->hasFocus(); }));
        QCOMPARE(prompt.texts(), QStringList{"“40元”不是有效的数值"});
        // The arrears label is the one showing an amount besides the edits.
        bool found = false;
        // The label's name differs between the forms, so both names are tried and one with the
        // right amount is enough. The text is read as Money, so the way the amount is written does
        // not matter.
        for (const QLabel* l : w->findChildren<QLabel*>())
            if (l->objectName() == "RzLabel14" || l->objectName() == "RzLabel13")
                found = found || EntryAmounts::read(l->text()) == Money::fromText("60");
        QVERIFY(found);
    }

    // The payment prompt: the discount gives the due amount; OK refuses a text that is no
    // number (set in, not typed) and stays open.
    void paymentPrompt()
    {
        Txs_ts_frm d(Txs_ts_frm::Page::Prompt);
        // Starts at 200 with discount 1, and with 200 paid.
        d.setAmounts({"200", "1", "200", "200", false});
        auto* zk = d.findChild<QLineEdit*>("zk");
        auto* paid = d.findChild<QLineEdit*>("sfjine");
        QVERIFY(focus(&d, zk));
        zk->clear();
        commit(zk, QStringLiteral("０．５"));
        // Moving the focus away takes over the discount: 200 x 0.5 = 100 due. The paid amount
        // stays at 200, so the arrears are 100 - 200 = -100.
        paid->setFocus();
        QCOMPARE(d.amounts().due, QStringLiteral("100"));
        QCOMPARE(d.arrearsText(), QStringLiteral("-100"));

        ScriptedPrompt prompt;
        zk->setFocus();   // a text set in from elsewhere, not typed into the edit
        // setText() does not ask the validator, so this text gets into the edit, and only the
        // check in accept() can stop it.
        paid->setText("1,000");
        d.accept();
        QCOMPARE(prompt.texts(), QStringList{"实收金额“1,000”不是有效的数值"});
        // A dialog that was never run has the result 0, which is Rejected. It is still that here,
        // so accept() returned without closing.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        // The same dialog goes on once the figure is corrected, which shows that the refusal left
        // it usable.
        paid->setText("100");
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // The till's dialogs refuse what is no number; the dialog stays open.
    void tillDialogsRefuse()
    {
        ScriptedPrompt prompt;
        Txs_xspos_modify_frm value;
        // Many number parsers read 1e3 as 1000. The dialog must refuse it, since only plain
        // figures count as input.
        value.setUp("修改价格", "请输入价格：", "1e3");
        value.accept();
        QCOMPARE(prompt.texts(), QStringList{"“1e3”不是有效的数值"});
        QCOMPARE(value.result(), int(QDialog::Rejected));

        // Emptied so that the next comparison sees the checkout's message alone.
        prompt.clear();
        Txs_postj_frm checkout;
        checkout.setAmount("85.5");
        // Set in and not typed, so it is the OK button that has to notice the unit.
        checkout.tendered->setText("100元");
        checkout.okButton->click();
        QCOMPARE(prompt.texts(), QStringList{"“100元”不是有效的数值"});
        QCOMPARE(checkout.result(), int(QDialog::Rejected));
        // Full-width digits set in this way are accepted on OK: 100 tendered for 85.5 gives 14.5
        // in change.
        checkout.tendered->setText("１００");
        checkout.okButton->click();
        QCOMPARE(checkout.change->text(), QStringLiteral("14.5"));
        QCOMPARE(checkout.result(), int(QDialog::Accepted));
    }

    // The own number and the remark take no more than their header columns hold.
    void headerEditsTakeTheirColumnsSize_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("table");
        // Each form is paired with the table that holds its document header, as the sizes are
        // looked up by table and column.
        QTest::newRow("sale") << Factory([] { return new Txs_xs_frm; }) << QStringLiteral("yewuzhu");
        QTest::newRow("customer return") << Factory([] { return new Tkhth_xs_frm; }) << QStringLiteral("th");
        QTest::newRow("purchase") << Factory([] { return new Tjinhuo_xs_frm; }) << QStringLiteral("jh");
        QTest::newRow("supplier return") << Factory([] { return new Tgsth_xs_frm; }) << QStringLiteral("gsth");
    }
    void headerEditsTakeTheirColumnsSize()
    {
        QFETCH(Factory, make);
        QFETCH(QString, table);
        std::unique_ptr<QWidget> form(make());
        for (const QString& column : {QStringLiteral("zddanjuhao"), QStringLiteral("beizhu")}) {
            // The edits are not named after their columns: zddanjuhao is entered in zbianhao, and
            // beizhu in bz.
            const QString edit = column == QLatin1String("beizhu") ? QStringLiteral("bz") : QStringLiteral("zbianhao");
            auto* e = form->findChild<QLineEdit*>(edit);
            QVERIFY2(e, qPrintable(edit));
            const int size = FieldSizes::maxLength(table, column);
            // A size of 0 or less means that no limit is known for the column. The edit must then
            // have Qt's own default, which is read from a new QLineEdit so that the number is not
            // written down here.
            QCOMPARE(e->maxLength(), size > 0 ? size : QLineEdit().maxLength());
        }
    }
};

// QTEST_MAIN sets up a QApplication, which the widgets and the focus handling in these tests need.
QTEST_MAIN(TestEntryEdits)
#include "tst_entryedits.moc"
