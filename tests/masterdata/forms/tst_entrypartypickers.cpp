// The party of every document form chosen as a user does: a click on the edit or its speed
// button opens the list, a double-click on a row picks it, and the edit shows the name with the
// code kept. The header's warehouse, salesperson and account buttons open their lists likewise.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "framework/PartyEdit.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/PartyKinds.h"
#include "masterdata/forms/PartyList.h"
#include "purchasing/forms/gs_yuding_frm.h"
#include "purchasing/forms/gsth_xs_frm.h"
#include "purchasing/forms/jinhuo_xs_frm.h"
#include "purchasing/forms/kh_yuding_frm.h"
#include "sales/forms/khth_xs_frm.h"
#include "sales/forms/xs_xs_frm.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {
using Db::exec;

// The list the click opened: the row whose bianhao is the code is double-clicked.
ModalRunner::Script doubleClickRow(QStringList& opened, const QString& code)
{
    // The script keeps a reference to the caller's list of names and its own copy of the code. The
    // list must therefore outlive the script, and cleanup() removes the script after each test.
    return [&opened, code](QWidget* w) -> int {
        // Noted before the type is checked, so a form that is not a list also shows up in the
        // caller's comparison.
        opened << w->objectName();
        auto* list = qobject_cast<PartyList*>(w);
        if (!list)
            return QDialog::Rejected;
        list->show();
        // The list must be on screen before the clicks, since the cell's position comes from the
        // laid-out view. locate() also makes the found row the current one, which the next lines
        // rely on. If either fails, the list is left without a choice.
        if (!QTest::qWaitForWindowExposed(list) || !list->grid->locate("bianhao", code))
            return QDialog::Rejected;
        QTableView* view = list->grid->view();
        // visualRect() gives viewport coordinates, so the clicks go to the viewport and not to the
        // view around it.
        const QRect cell = view->visualRect(view->currentIndex());
        // A user's double-click begins with a plain click on the cell, so that is sent first.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        list->hide();
        // The result is the same whatever the double-click did; whether the row was really taken
        // shows in the checks on the form.
        return QDialog::Accepted;
    };
}

using Factory = std::function<TB_xs_frm*()>;
}

// Stands outside the unnamed namespace because the macro needs global scope. This Factory returns
// the forms' common base, through which the tests reach ghshang and partyCode().
Q_DECLARE_METATYPE(Factory)

class TestEntryPartyPickers : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // The codes are given out when the records are saved, so init() keeps them here for the tests
    // to look up and compare.
    QString customer, supplier;

private slots:
    // The lists are opened by name through the form catalogue, so the forms have to be registered
    // before the first test.
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        // There are two of each kind, here and below, and headerButtonsPick() takes the second.
        // The first warehouse is marked 是 in sfmr, so a value filled in beforehand could not pass
        // for a picked one.
        exec("INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是'), ('CK2', '门店', '否')");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 0), ('ZH2', '银行', 0)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五'), ('YWY2', '赵四')");
        MasterRecords::save(PartyKinds::customer(), MasterRecords::Mode::Add, {},
                           {{"mingcheng", "张三"}, {"zhengjianlx", "零售客户"}, {"kehulx", "城东"}});
        // No bianhao is given, and the code comes back from save(). The second customer and the
        // second supplier are the ones picked, so taking the first row by mistake would be
        // noticed.
        customer = MasterRecords::save(PartyKinds::customer(), MasterRecords::Mode::Add, {},
                                       {{"mingcheng", "李四"}, {"zhengjianlx", "零售客户"}, {"kehulx", "城东"}})
                       .code;
        MasterRecords::save(PartyKinds::supplier(), MasterRecords::Mode::Add, {}, {{"mingcheng", "华强供货"}});
        supplier = MasterRecords::save(PartyKinds::supplier(), MasterRecords::Mode::Add, {}, {{"mingcheng", "南方通讯"}}).code;
        // An empty code means that a record was not saved; stopping here is clearer than a failed
        // search in the list later.
        QVERIFY(!customer.isEmpty() && !supplier.isEmpty());
    }
    void cleanup()
    {
        ModalRunner::clearScript();
        ModalRunner::clearOpened();
        // The tests add their forms as plain pointers and the forms are gone by now, so the
        // entries must go before the next test consults the registry.
        FormRegistry::clear();
        env.reset();
    }

    void partyPickedByClick_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::addColumn<bool>("onEdit");   // the click on the edit, else on SpeedButton1
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("isCustomer");
        // Typed as Factory because the value must have exactly the column's type. The list names
        // can stay plain literals, as QtTest turns those into QString.
        const Factory customerReturn = [] { return new Tkhth_xs_frm; };
        const Factory supplierReturn = [] { return new Tgsth_xs_frm; };
        QTest::newRow("customer return, edit") << customerReturn << true << "kh_jiben_frm" << true;
        QTest::newRow("customer return, button") << customerReturn << false << "kh_jiben_frm" << true;
        QTest::newRow("supplier return, edit") << supplierReturn << true << "ghs_jiben_frm" << false;
        QTest::newRow("supplier return, button") << supplierReturn << false << "ghs_jiben_frm" << false;
        // The purchase and the sale have a row for the button only: a click on their party edit
        // opens no list, which typedPartyEditsOpenNoList() checks.
        QTest::newRow("purchase, button") << Factory([] { return new Tjinhuo_xs_frm; }) << false << "ghs_jiben_frm" << false;
        const Factory purchaseOrder = [] { return new Tgs_yuding_frm; };
        const Factory customerOrder = [] { return new Tkh_yuding_frm; };
        QTest::newRow("purchase order, edit") << purchaseOrder << true << "ghs_jiben_frm" << false;
        QTest::newRow("customer order, edit") << customerOrder << true << "kh_jiben_frm" << true;
        QTest::newRow("customer order, button") << customerOrder << false << "kh_jiben_frm" << true;
        QTest::newRow("sale, button") << Factory([] { return new Txs_xs_frm; }) << false << "kh_jiben_frm" << true;
    }
    void partyPickedByClick()
    {
        QFETCH(Factory, create);
        QFETCH(bool, onEdit);
        QFETCH(QString, list);
        QFETCH(bool, isCustomer);
        ScriptedPrompt prompt;
        std::unique_ptr<TB_xs_frm> form(create());
        form->show();
        // The button's visibility and the mouse clicks below need the window on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        FormRegistry::add(form.get());
        const QString code = isCustomer ? customer : supplier;
        const QString name = isCustomer ? QStringLiteral("李四") : QStringLiteral("南方通讯");
        QStringList opened;
        // Set before the click, because the list is opened, worked and closed while mouseClick()
        // is still running.
        ModalRunner::setScript(doubleClickRow(opened, code));

        // The button is found through the edit it belongs to, and it must be visible in the rows
        // that click on the edit as well.
        QToolButton* button = form->speedButtonOf(form->ghshang);
        QVERIFY(button && button->isVisible());
        if (onEdit)
            QTest::mouseClick(form->ghshang, Qt::LeftButton);
        else
            QTest::mouseClick(button, Qt::LeftButton);
        // The whole list is compared, so a second list opened by the same click would fail too.
        QCOMPARE(opened, QStringList{list});
        QCOMPARE(form->ghshang->text(), name);
        // The edit shows the name while the code is kept behind it. The form and chosen(), which
        // is given only the edit, must report the same code.
        QCOMPARE(form->partyCode(), code);
        QCOMPARE(TB_xs_frm::chosen(form->ghshang).code, code);

        // TXL_SHOTS=folder: the form with its party picked and a line showing whole.
        const QString shots = qEnvironmentVariable("TXL_SHOTS");
        // Pictures are taken for the edit rows only. The file is named after the form, so the
        // button row would just write the same file again.
        if (!shots.isEmpty() && onEdit) {
            exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, lsjia, jinjia, sfjkc) VALUES "
                 "('P9', '华为 Mate 60 Pro 12GB+512GB 雅川青', '12GB+512GB', 'ALN-AL80', '雅川青', 5999.5, 5200, '是')");
            form->lines->restoreLayout();
            // The figures agree with each other: 5 x 5999.5 at discount 1 is 29997.5.
            form->appendLine({{"spbianhao", "P9"}, {"spmingcheng", QStringLiteral("华为 Mate 60 Pro 12GB+512GB 雅川青")},
                              {"spxinghao", QStringLiteral("ALN-AL80")}, {"danjia", 5999.5}, {"jinjia", 5999.5},
                              {"zhekou", 1}, {"shuliang", 5}, {"xjjine", 29997.5},
                              {"ch1", QStringLiteral("860000012345678")}});
            // Lets the event loop run, so that the new line is laid out and painted before the
            // form is grabbed.
            QTest::qWait(50);
            // The folder has to exist already, since QPixmap::save() does not create one.
            form->grab().save(shots + "/" + form->objectName() + "_party.png");
        }
    }

    // A click on the purchase's and the sale's party edit opens no list: typing there filters
    // their drop-down frame.
    void typedPartyEditsOpenNoList()
    {
        // The casts give both pointers the same type, without which the braced list has no type to
        // deduce. Each form passes to a unique_ptr at the start of its round.
        for (TB_xs_frm* raw : {static_cast<TB_xs_frm*>(new Tjinhuo_xs_frm), static_cast<TB_xs_frm*>(new Txs_xs_frm)}) {
            std::unique_ptr<TB_xs_frm> form(raw);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            FormRegistry::add(form.get());
            QStringList opened;
            // The script is there to catch a list that should not come: if one opened, its name
            // would be in opened. It is set anew in each round because opened belongs to that
            // round.
            ModalRunner::setScript(doubleClickRow(opened, customer));
            QTest::mouseClick(form->ghshang, Qt::LeftButton);
            QVERIFY2(opened.isEmpty(), qPrintable(form->objectName()));
            // The form is destroyed at the end of the round, so its entry is removed first and the
            // next form does not meet a dead pointer.
            FormRegistry::clear();
        }
    }

    // The warehouse, salesperson and account of a return come from their lists through the
    // buttons beside the edits.
    void headerButtonsPick_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        // The columns are the edit, its button, the list that must open, the code to pick and a
        // text the edit must then show. For the account that text is its leixing, 银行.
        QTest::newRow("warehouse") << "ck" << "SpeedButton3" << "ck_jiben_frm" << "CK2" << "门店";
        QTest::newRow("salesperson") << "ywy" << "SpeedButton4" << "ywy_jiben_frm1" << "YWY2" << "赵四";
        QTest::newRow("account") << "gscc" << "SpeedButton2" << "gscc_jiben_frm" << "ZH2" << "银行";
    }
    void headerButtonsPick()
    {
        QFETCH(QString, edit);
        QFETCH(QString, button);
        QFETCH(QString, list);
        QFETCH(QString, code);
        QFETCH(QString, text);
        ScriptedPrompt prompt;
        Tkhth_xs_frm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        FormRegistry::add(&form);
        QStringList opened;
        ModalRunner::setScript(doubleClickRow(opened, code));
        // Found by object name; unlike partyPickedByClick(), this also fixes which numbered button
        // belongs to which edit.
        auto* speedButton = form.findChild<QToolButton*>(button);
        QVERIFY(speedButton && speedButton->isVisible());
        QTest::mouseClick(speedButton, Qt::LeftButton);
        QCOMPARE(opened, QStringList{list});
        QCOMPARE(form.partyCode(edit), code);
        // contains() and not equality, so the edit may show more than the bare name.
        QVERIFY(form.partyEdit(edit)->text().contains(text));
    }

    // The account list offers the built-in account while the sales desk is open, and only then:
    // not on its own, not for another form that takes an account.
    void builtInAccountOnlyBesideTheSalesDesk_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<bool>("listed");
        // An empty name stands for no open form at all; the others are the object names under
        // which the forms are registered.
        QTest::newRow("no caller") << QString() << false;
        QTest::newRow("sales desk") << "xs_xs_frm" << true;
        QTest::newRow("purchase") << "jinhuo_xs_frm" << false;
        QTest::newRow("customer return") << "khth_xs_frm" << false;
    }
    void builtInAccountOnlyBesideTheSalesDesk()
    {
        QFETCH(QString, open);
        QFETCH(bool, listed);
        // The list recognises its caller by object name, so a plain QObject with the right name
        // can stand in and no real form has to be built.
        QObject caller;
        caller.setObjectName(open);
        // Optional, so that the row without a caller registers nothing. Being declared after
        // caller, it is destroyed first and takes the entry out while the object still exists.
        std::optional<FormRegistration> registration;
        if (!open.isEmpty())
            registration.emplace(&caller);
        // Created after the registration, so the list finds its caller from the start.
        std::unique_ptr<QWidget> w(FormCatalog::create(QStringLiteral("gscc_jiben_frm")));
        auto* accounts = qobject_cast<PartyList*>(w.get());
        QVERIFY(accounts);
        // An ordinary account has to be found first. Otherwise an empty list would pass for one
        // that rightly leaves out the built-in account.
        QVERIFY(accounts->grid->locate("bianhao", QStringLiteral("ZH1")));
        // The code comes from Schema, so the test follows if it changes. Only the row with the
        // sales desk open expects to find it.
        QCOMPARE(accounts->grid->locate("bianhao", Schema::builtInAccountCode()), listed);
    }
};

QTEST_MAIN(TestEntryPartyPickers)
#include "tst_entrypartypickers.moc"
