// The party lists and dialogs driven as the staff use them, with scripted prompts.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/Sql.h"
#include "framework/DataGrid.h"
#include "framework/QtPrompt.h"
#include "framework/ModalRunner.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/PartyKinds.h"
#include "masterdata/forms/ck_jiben_frm.h"
#include "masterdata/forms/ckcz_caozuo_frm.h"
#include "masterdata/forms/db_frm.h"
#include "masterdata/forms/fdcz_caozuo_frm.h"
#include "masterdata/forms/ghs_caozuo_frm.h"
#include "masterdata/forms/ghs_jiben_frm.h"
#include "masterdata/forms/gscccz_caozuo_frm.h"
#include "masterdata/forms/kh_jiben_frm.h"
#include "masterdata/forms/khcz_caozuo_frm.h"
#include "masterdata/forms/ywycz_caozuo_frm.h"
#include "support/TestEnv.h"

#include "core/SqlListModel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QInputMethodEvent>
#include <QScreen>
#include <QTimer>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

namespace {
// Plays the open document form in a pick: as a QObject it carries the form name a picker looks
// for, and as a PartyTarget it takes the choice into public fields the tests read. FormRegistry
// gets the address of a local object, so a test takes it out again with remove() before the object
// goes out of scope.
class FakeSale : public QObject, public PartyTarget {
public:
    explicit FakeSale(const QString& form = QStringLiteral("xs_xs_frm")) { setObjectName(form); }
    // Keeps the latest write and drops the PartyKind, so a test tells what was picked by the edit
    // name, code and name.
    void setParty(PartyKind, const QString& e, const QString& c, const QString& n, const PartyExtra& x) override
    {
        edit = e;
        code = c;
        name = n;
        extra = x;
    }
    QString edit, code, name;
    PartyExtra extra;
};

// What an input method hands the edit when the user picks the characters.
void commit(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Moves the cursor to the end without selecting, so the committed text is appended: with "100"
    // in the field, a commit of "元" is offered as "100元", the text the refusal then quotes.
    edit->end(false);
    QInputMethodEvent e;
    e.setCommitString(text);
    // sendEvent() delivers at once, so checking, restoring and prompting are over when commit()
    // returns; with a real message box it does not return until the box is closed.
    QApplication::sendEvent(edit, &e);
}

// Empty when the variable is not set, which the picture tests take as no pictures wanted.
QString shotDir()
{
    const QString d = qEnvironmentVariable("TXL_SHOTS");
    return d;
}
}

// Qt Test runs init() and cleanup() around each slot, so a slot starts on a new TestEnv while the
// registered caller tables are made once. Dialogs, prompts and fake callers are locals of the
// slots and are therefore gone before cleanup() drops the environment.
class TestPartyForms : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    // The pickers' caller tables come from the program's registration.
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        // A failed check here makes Qt Test leave out the slot that would have followed, so no
        // dialog is driven without a started environment.
        QVERIFY(env->started());
    }
    void cleanup()
    {
        // The script is reached through a static call and does not belong to env, so resetting env
        // alone would not end it for the next test.
        ModalRunner::clearScript();
        env.reset();
    }

    // A record dialog is its page: the page's root gives the dialog's object name (by which the
    // salesperson picker finds it), window title and title band; labels take the kind's captions.
    void recordDialogsNamedByTheirPage()
    {
        // Stored before any dialog is built, because the salesperson dialog at the end of the test
        // is expected to come up with this caption on its label.
        dm().settings().writeString("ywy", "mingcheng", QStringLiteral("员工姓名："));
        using Mode = MasterRecords::Mode;
        // Holds functions instead of dialogs, so the loop builds one dialog at a time and destroys
        // it before the next.
        const QList<std::function<PartyDialog*()>> make{
            [] { return new Tckcz_caozuo_frm(Mode::Add, {}); }, [] { return new Tghs_caozuo_frm(Mode::Add, {}); },
            [] { return new Tkhcz_caozuo_frm(Mode::Add, {}); }, [] { return new Tywycz_caozuo_frm(Mode::Add, {}); },
            [] { return new Tgscccz_caozuo_frm(Mode::Add, {}); }, [] { return new Tfdcz_caozuo_frm(Mode::Add, {}); }};
        // An entry is object name, window title and band text joined by blanks. The position ties
        // it to make, so the two lists must be kept in the same order.
        const QStringList expected{"ckcz_caozuo_frm 仓库信息操作 仓库信息",       "ghs_caozuo_frm 供货商信息操作 供货商信息",
                                   "khcz_caozuo_frm 客户信息操作 客户信息",       "ywycz_caozuo_frm 业务员信息操作 业务员信息",
                                   "gscccz_caozuo_frm 公司账号管理信息 公司账号信息", "fdcz_caozuo_frm 分店操作 分店信息"};
        for (int i = 0; i < make.size(); ++i) {
            std::unique_ptr<PartyDialog> dlg(make.at(i)());
            QCOMPARE(dlg->objectName() + ' ' + dlg->windowTitle() + ' ' + dlg->titleBand->text(), expected.at(i));
            QVERIFY(dlg->findChild<QWidget*>("page"));
            // Either field will do, because the kinds differ: the account dialog's required field
            // is leixing, as requiredFieldsMarked() lists it, while the others there have
            // mingcheng.
            QVERIFY(dlg->findChild<QLineEdit*>("mingcheng") || dlg->findChild<QComboBox*>("leixing"));
        }
        Tywycz_caozuo_frm salesperson(Mode::Add, {});
        QCOMPARE(salesperson.findChild<QLabel*>("Rzmingcheng")->text(), QStringLiteral("员工姓名："));
    }

    // The fields a save requires carry a red "*" right beside them; they start empty.
    void requiredFieldsMarked()
    {
        using Mode = MasterRecords::Mode;
        // The column lists have to be complete: the number of required_ labels is compared with
        // the list's size, so an additional mark fails the test as a missing one does.
        const QList<std::pair<std::function<PartyDialog*()>, QStringList>> cases{
            {[] { return new Tkhcz_caozuo_frm(Mode::Add, {}); }, {"mingcheng", "zhengjianlx", "kehulx"}},
            {[] { return new Tywycz_caozuo_frm(Mode::Add, {}); }, {"mingcheng", "yiewufw"}},
            {[] { return new Tckcz_caozuo_frm(Mode::Add, {}); }, {"mingcheng"}},
            {[] { return new Tgscccz_caozuo_frm(Mode::Add, {}); }, {"leixing"}}};
        for (const auto& [make, columns] : cases) {
            std::unique_ptr<PartyDialog> dlg(make());
            dlg->show();
            // Visibility and positions are read next, and they are settled once the window is laid
            // out and on screen.
            QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
            QCOMPARE(dlg->findChildren<QLabel*>(QRegularExpression("^required_")).size(), columns.size());
            for (const QString& column : columns) {
                auto* field = dlg->findChild<QWidget*>(column);
                auto* mark = dlg->findChild<QLabel*>("required_" + column);
                QVERIFY2(field && mark && mark->isVisible() && mark->text() == "*", qPrintable(column));
                // Both rectangles are mapped to the dialog's coordinates, since a field and its
                // mark may sit in different parent widgets whose own positions cannot be compared.
                const QRect f(field->mapTo(dlg.get(), QPoint()), field->size());
                const QRect m(mark->mapTo(dlg.get(), QPoint()), mark->size());
                // QRect::right() is left + width - 1. A field at x 100 with width 150 ends at 249,
                // so its mark may start anywhere from 250 to 264.
                QVERIFY2(m.left() > f.right() && m.left() - f.right() < 16, qPrintable(column));
                QVERIFY2(m.center().y() > f.top() && m.center().y() < f.bottom(), qPrintable(column));
                // Emptiness is checked for combo boxes, where a preselected first item would pass
                // as a choice the staff never made.
                if (auto* box = qobject_cast<QComboBox*>(field))
                    QVERIFY2(box->currentText().isEmpty(), qPrintable(column));
            }
        }
    }

    // Add through the dialog; a refusal keeps the dialog open and writes nothing.
    void customerDialogAdd()
    {
        // Nothing hands this object to the dialog; it takes the prompts from its construction on,
        // so it has to exist before the first click.
        ScriptedPrompt prompt;
        Tkhcz_caozuo_frm dlg(MasterRecords::Mode::Add, {});
        dlg.findChild<QLineEdit*>("mingcheng")->setText("王五");
        dlg.okButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("批发客户类型为必填项"));
        // Rejected is also the result of a QDialog that was never closed, so this shows that the
        // save did not accept the dialog; the count below shows that no row was written.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(Sql::scalar(dm().db(), "SELECT count(*) FROM khinfo").toInt(), 0);

        // The same dialog goes on after the refusal, with the name typed before it still in place.
        dlg.findChild<QComboBox*>("zhengjianlx")->setEditText("二类批发客户");
        dlg.findChild<QComboBox*>("kehulx")->setEditText("城东");
        dlg.findChild<QLineEdit*>("qiankuanje")->setText("12.5");
        dlg.okButton->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The dialog was opened with an empty code, so code() now gives the one the new record was
        // saved under.
        const auto r = MasterRecords::load(PartyKinds::customer(), dlg.code());
        QCOMPARE(r.value("zhengjianlx").toString(), QStringLiteral("二类批发客户"));
        QCOMPARE(r.value("qiankuanje").toDouble(), 12.5);
        // No field was filled with this: it is derived from the name, 王五 (wang wu) giving "ww".
        QCOMPARE(r.value("pinyin").toString(), QStringLiteral("ww"));
        // no salesperson chosen: empty text like every other empty field, not NULL
        QCOMPARE(Sql::scalar(dm().db(), "SELECT typeof(jbywyxm) || typeof(dianhua) FROM khinfo").toString(),
                 QStringLiteral("texttext"));
    }

    // Money and number fields take what an input method types: full-width digits become the
    // number; a unit or a currency sign is refused by name and the field keeps its number, so
    // the saved balance is the number shown.
    void moneyFieldsTakeTypedNumbers()
    {
        ScriptedPrompt prompt;
        Tkhcz_caozuo_frm dlg(MasterRecords::Mode::Add, {});
        dlg.findChild<QLineEdit*>("mingcheng")->setText("王五");
        dlg.findChild<QComboBox*>("zhengjianlx")->setEditText("二类批发客户");
        dlg.findChild<QComboBox*>("kehulx")->setEditText("城东");
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        // Keyboard focus takes effect in the active window, and commit() relies on it when it
        // calls setFocus().
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* arrears = dlg.findChild<QLineEdit*>("qiankuanje");
        auto* points = dlg.findChild<QLineEdit*>("jifen");
        commit(arrears, QStringLiteral("１００"));
        QCOMPARE(arrears->text(), QString("100"));
        // Appended to the 100 already there, so the refused text is "100元" and the field goes back
        // to "100".
        commit(arrears, QStringLiteral("元"));
        // This field was still empty, so the refusal quotes "¥5" alone and the field goes back to
        // empty.
        commit(points, QStringLiteral("¥5"));
        // The full list is compared, which also proves that the full-width digits before raised no
        // prompt.
        QCOMPARE(prompt.texts(), (QStringList{"“100元”不是有效的数值", "“¥5”不是有效的数值"}));
        QCOMPARE(arrears->text(), QString("100"));
        QCOMPARE(points->text(), QString());
        // The decimal point is full-width too; the saved value is expected to be 350.5.
        commit(points, QStringLiteral("３５０．５"));
        dlg.okButton->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const auto r = MasterRecords::load(PartyKinds::customer(), dlg.code());
        QCOMPARE(r.value("qiankuanje").toDouble(), 100.0);
        QCOMPARE(r.value("jifen").toDouble(), 350.5);
    }

    // The refusal as the staff see it (a picture with TXL_SHOTS, under a display server).
    void moneyRefusalShot()
    {
        if (shotDir().isEmpty())
            QSKIP("screenshots only with TXL_SHOTS");
        QtPrompt boxes;
        // Real message boxes take over from here. Prompt is given the address of a local, which is
        // why null is installed again further down.
        Prompt::install(&boxes);
        Tkhcz_caozuo_frm dlg(MasterRecords::Mode::Add, {});
        dlg.findChild<QLineEdit*>("mingcheng")->setText("王五");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* arrears = dlg.findChild<QLineEdit*>("qiankuanje");
        arrears->setFocus();
        QTest::keyClicks(arrears, "100");
        // Stays false if no modal box is up when the timer fires or if the picture cannot be
        // saved.
        bool shot = false;
        // Has to be started before the commit: the refusal box blocks commit() in its own event
        // loop, and the timer fires inside that loop. Closing the box is what lets commit()
        // return.
        QTimer::singleShot(600, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                // Window 0 stands for the whole screen, so the box and the dialog behind it are
                // both in the picture.
                shot = QGuiApplication::primaryScreen()->grabWindow(0).save(shotDir() + "/refusal_100yuan.png");
                box->close();
            }
        });
        commit(arrears, QStringLiteral("元"));
        // Comes before the checks, since a failing QVERIFY returns at once and would leave Prompt
        // pointing to the local boxes.
        Prompt::install(nullptr);
        QVERIFY(shot);
        QCOMPARE(arrears->text(), QString("100"));
    }

    // A main business longer than the usual 50 characters is shown whole when modified, and kept.
    void customerLongMainBusinessKept()
    {
        const QString business = QString(120, QChar(u'业'));
        // Saved through MasterRecords and not typed into a dialog, so the long text is on record
        // whatever the dialog's field would take.
        const QString code = MasterRecords::save(PartyKinds::customer(), MasterRecords::Mode::Add, {},
                                                 {{"mingcheng", "周九"}, {"zhengjianlx", "零售客户"}, {"kehulx", "城南"},
                                                  {"zhuying", business}})
                                 .code;
        Tkhcz_caozuo_frm dlg(MasterRecords::Mode::Modify, code);
        QCOMPARE(dlg.findChild<QComboBox*>("zhuying")->currentText(), business);
        // Saves without touching the field; had it held just the first 50 characters, those would
        // now replace the 120 on record.
        dlg.okButton->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(MasterRecords::load(PartyKinds::customer(), code).value("zhuying").toString(), business);
    }

    // The list's tree groups by region and class; a double-click picks into the open sale with
    // tier and member details; opened alone, the list stays open.
    void customerListPicks()
    {
        // The upper bound -1 means no upper limit, so the 300 points of 赵六 lie above 100 and give
        // 金卡.
        Sql::exec(dm().db(), "INSERT INTO djjf (hydj, jfxx, jfsx) VALUES ('金卡', 100, -1)");
        // This record feeds the checks below: 一类批发客户 gives tier 1, the card number VIP9 makes a
        // member, and the arrears of 8 go into the footer and the status text.
        MasterRecords::save(PartyKinds::customer(), MasterRecords::Mode::Add, {},
                           {{"mingcheng", "赵六"}, {"zhengjianlx", "一类批发客户"}, {"kehulx", "城东"},
                            {"zbianhao", "VIP9"}, {"jifen", "300"}, {"qiankuanje", "8"}});
        MasterRecords::save(PartyKinds::customer(), MasterRecords::Mode::Add, {},
                           {{"mingcheng", "钱七"}, {"zhengjianlx", "零售客户"}, {"kehulx", "城西"}});
        Tkh_jiben_frm list;
        list.resize(1100, 600);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The two customers differ in both region and class, and the first top item is expected to
        // have two entries.
        QCOMPARE(list.tree->topLevelItemCount(), 2);
        QCOMPARE(list.tree->topLevelItem(0)->childCount(), 2);
        // 钱七 was saved without arrears, so the sum is the 8 of 赵六. The column is looked up by
        // field name and does not depend on the column order.
        QCOMPARE(list.grid->footerCellText(gridColumnIndex(list.list->sql()->columns(), "qiankuanje")), QStringLiteral("8.00"));
        if (!shotDir().isEmpty())
            list.grab().save(shotDir() + "/kh_jiben_frm.png");

        QVERIFY(list.grid->locate("mingcheng", "赵六"));
        // The grid's signal is emitted directly in place of a mouse double-click on the row that
        // locate() made current.
        emit list.grid->activated(list.grid->currentRow());
        QVERIFY(list.isVisible());   // no caller open

        FakeSale sale;
        FormRegistry::add(&sale);
        emit list.grid->activated(list.grid->currentRow());
        // The customer goes into the sale's edit named ghshang, the same edit name a purchase uses
        // for its supplier in pickerKeys().
        QCOMPARE(sale.edit, QStringLiteral("ghshang"));
        QCOMPARE(sale.name, QStringLiteral("赵六"));
        QCOMPARE(sale.extra.priceTier, std::optional<int>(1));
        // member is tested before it is dereferenced, as it may be unset.
        QVERIFY(sale.extra.member && sale.extra.member->isMember);
        QCOMPARE(sale.extra.member->level, QStringLiteral("金卡"));
        // No deposit was given for 赵六, and the text shows it as 0.
        QCOMPARE(sale.extra.member->statusText, QStringLiteral("会员客户赵六欠我公司8在公司还有结余金额0"));
        QVERIFY(!list.isVisible());
        FormRegistry::remove(&sale);
    }

    // Enter picks like the double-click on the customer list; the supplier list answers only a
    // double-click. Both lists read 添加 删除 修改 on their toolbar.
    void pickerKeys()
    {
        MasterRecords::save(PartyKinds::customer(), MasterRecords::Mode::Add, {},
                           {{"mingcheng", "孙八"}, {"zhengjianlx", "零售客户"}, {"kehulx", "城北"}});
        const QString supplier =
            MasterRecords::save(PartyKinds::supplier(), MasterRecords::Mode::Add, {}, {{"mingcheng", "华南供应"}}).code;

        FakeSale purchase(QStringLiteral("jinhuo_xs_frm"));
        FormRegistry::add(&purchase);
        Tghs_jiben_frm suppliers;
        suppliers.show();
        QVERIFY(QTest::qWaitForWindowExposed(&suppliers));
        QVERIFY(suppliers.grid->locate("bianhao", supplier));
        // The key goes to the grid's inner view, which is the widget that has the rows and gets
        // the staff's keys.
        QTest::keyClick(suppliers.grid->view(), Qt::Key_Return);
        QVERIFY(purchase.code.isEmpty());
        QVERIFY(suppliers.isVisible());
        emit suppliers.grid->activated(suppliers.grid->currentRow());
        QCOMPARE(purchase.code, supplier);
        QCOMPARE(purchase.edit, QStringLiteral("ghshang"));
        // Taken out before the sale is added, so the customer list finds one caller only.
        FormRegistry::remove(&purchase);

        FakeSale sale;
        FormRegistry::add(&sale);
        Tkh_jiben_frm customers;
        customers.show();
        QVERIFY(QTest::qWaitForWindowExposed(&customers));
        QVERIFY(customers.grid->locate("mingcheng", "孙八"));
        QTest::keyClick(customers.grid->view(), Qt::Key_Return);
        QCOMPARE(sale.name, QStringLiteral("孙八"));
        QVERIFY(!customers.isVisible());
        FormRegistry::remove(&sale);

        // The two lists are cast to their common base because the braces need one element type.
        for (TB_jiben_frm* list : {static_cast<TB_jiben_frm*>(&suppliers), static_cast<TB_jiben_frm*>(&customers)}) {
            auto* row = qobject_cast<QBoxLayout*>(list->toolbar->layout());
            // Positions in the layout are compared, which works although the customer list has
            // closed by now.
            QVERIFY(row->indexOf(list->deleteButton) < row->indexOf(list->modifyButton));
        }
    }

    // Delete from the list: refused while in use, asks first otherwise.
    void warehouseListDelete()
    {
        ScriptedPrompt prompt;
        const QString used = MasterRecords::save(PartyKinds::warehouse(), MasterRecords::Mode::Add, {}, {{"mingcheng", "甲"}}).code;
        // A stock row that names the warehouse is what puts it in use.
        Sql::exec(dm().db(), "INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES ('SP1', ?, 1)", {used});
        Tck_jiben_frm list;
        // The list is never shown in this test, so it is created here before locate() searches its
        // grid.
        list.ensureCreated();
        QVERIFY(list.grid->locate("bianhao", used));
        list.deleteButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("此商品有相关连接，不能删除"));

        Sql::exec(dm().db(), "DELETE FROM kc");
        // The answer is queued before the click, because the question is asked and answered while
        // click() runs.
        prompt.pushAnswer(Prompt::Answer::Yes);
        list.deleteButton->click();
        QCOMPARE(prompt.lastText(), QStringLiteral("确实要删除所选中的数据么?"));
        // An empty map is how load() reports that the code has no record.
        QVERIFY(MasterRecords::load(PartyKinds::warehouse(), used).isEmpty());
    }

    // The branch choice refuses without a branch and locks after a choice.
    void branchChoiceDialog()
    {
        ScriptedPrompt prompt;
        {
            Tdb_frm dlg;
            QCOMPARE(dlg.findChild<QComboBox*>("RzComboBox1")->count(), 0);
            dlg.findChild<QPushButton*>("RzBitBtn1")->click();
            QCOMPARE(prompt.lastText(), QStringLiteral("请选择店别"));
            // The refused click must not set the lock: the setting still reads as its default 0.
            QCOMPARE(dm().settings().readInteger("db", "modify", 0), 0);
        }
        MasterRecords::save(PartyKinds::branch(), MasterRecords::Mode::Add, {}, {{"mingcheng", "一店"}});
        {
            // The dialogs live in separate blocks, so the last one can show 一店 and its disabled
            // button only from what was stored.
            Tdb_frm dlg;
            dlg.findChild<QComboBox*>("RzComboBox1")->setCurrentIndex(0);
            dlg.findChild<QPushButton*>("RzBitBtn1")->click();
            QCOMPARE(prompt.lastText(), QStringLiteral("修改成功"));
        }
        Tdb_frm again;
        QCOMPARE(again.findChild<QComboBox*>("RzComboBox1")->currentText(), QStringLiteral("一店"));
        QVERIFY(!again.findChild<QPushButton*>("RzBitBtn1")->isEnabled());
    }

    // Produces a picture and checks no more than that the window appears.
    void customerDialogShot()
    {
        if (shotDir().isEmpty())
            QSKIP("screenshots only with TXL_SHOTS");
        Tkhcz_caozuo_frm dlg(MasterRecords::Mode::Add, {});
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.grab().save(shotDir() + "/khcz_caozuo_frm.png");
    }
};

// Supplies main() with the application object. The moc output is included below because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPartyForms)
#include "tst_partyforms.moc"
