/*
 * Runs the user administration windows against a TestEnv database: the user list, the add and
 * modify dialogs and the permission tree, plus the catalogue lookups behind the main window's
 * entries. A modal form is driven by a ModalRunner script that receives the opened form, so the
 * script has to be set before the click that opens it. Messages land in a ScriptedPrompt, where
 * their text is compared. Results are checked twice where possible: in the widgets, and in the
 * tables log (users), logpass (grants) and pass (rights).
 */
#include "FormRegistration.h"
#include "core/AppError.h"
#include "core/PasswordHash.h"
#include "core/Prompt.h"
#include "core/Rights.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/UserAdmin.h"
#include "framework/FormCatalog.h"
#include "shell/forms/Navigation.h"
#include "framework/ModalRunner.h"
#include "shell/forms/logpass_add_frm.h"
#include "shell/forms/logpass_frm.h"
#include "shell/forms/logpass_modf_frm.h"
#include "shell/forms/permission_frm.h"
#include "masterdata/PartyCallers.h"
#include "support/TestEnv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
QString storedPassword(Tdm& d, int id) { return d.scalar("select password from log where id = ?", {id}).toString(); }
int grants(Tdm& d, int id) { return d.scalar("select count(*) from logpass where logid = ?", {id}).toInt(); }
// Rows with pid 0 are the folders of the permission tree, so this counts the rights below them. A
// saved permission set has exactly this many logpass rows.
int leafRights(Tdm& d) { return d.scalar("select count(*) from pass where pid <> 0").toInt(); }
QLineEdit* edit(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(name); }
QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name); }

// A modal script whose checks may fail early (QtTest's checks return from the body).
ModalRunner::Script acting(std::function<void(QWidget*)> body)
{
    // A QtTest check expands to a plain return, which does not compile in a function that must
    // return int. The checks therefore sit in a void body, and this wrapper supplies the result.
    // The body is copied in, but what it captures by reference must live until the form has run.
    return [body](QWidget* form) {
        body(form);
        return 0;
    };
}

// Runs the user window as the main window would, with the script acting inside it.
void withUserWindow(const std::function<void(Tlogpass_frm*)>& body)
{
    auto* w = new Tlogpass_frm;
    ModalRunner::setScript([&](QWidget* form) {
        // Cleared before the body runs, because the body opens further dialogs. Left in place,
        // this script would also be called for them, and its static_cast to Tlogpass_frm would be
        // wrong.
        ModalRunner::clearScript();
        body(static_cast<Tlogpass_frm*>(form));
        return 0;
    });
    ModalRunner::run(w);
    // A failed check leaves the body before its own clearScript, so a dialog script may still be
    // set here. It must not act on the next window.
    ModalRunner::clearScript();
}
}

class AdminFormsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerAllForms(); }
    void userWindowRules();
    void addAndModifyDialogs();
    void permissionTreeCascadesAndStores();
    void permissionFailureKeepsOldGrants();
    void mainWindowEntriesFindTheForms();
};

void AdminFormsTest::userWindowRules()
{
    TestEnv env;
    const int clerk = UserAdmin::addUser("clerk", "", "", "");
    // One grant row exists before the user is deleted, so the later count of 0 shows that the row
    // was removed and not just absent.
    UserAdmin::saveGrants(clerk, {{62, true}});
    withUserWindow([&](Tlogpass_frm* w) {
        auto* tree = w->findChild<QTreeWidget*>("RzTreeView1");
        auto* assign = button(w, "RzBitBtn2");
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("administrator"));
        QVERIFY(!assign->isEnabled());   // disabled until a user is chosen
        // the administrator: rights cannot be assigned, cannot be deleted
        tree->setCurrentItem(tree->topLevelItem(1));
        // Moving to the other user first makes this a real change of the current item. Setting the
        // item that is already current emits no change signal, and the button's state would prove
        // nothing.
        tree->setCurrentItem(tree->topLevelItem(0));
        QVERIFY(!assign->isEnabled());
        // The menu's actions get their enabled state here, for the user selected at this moment.
        // No menu is opened in the test, so this is called by hand after each change of selection.
        w->preparePopup();
        QVERIFY(!w->deleteAction()->isEnabled());
        QVERIFY(w->modifyAction()->isEnabled());
        // any other user can be given rights and deleted (no question asked)
        tree->setCurrentItem(tree->topLevelItem(1));
        QVERIFY(assign->isEnabled());
        w->preparePopup();
        QVERIFY(w->deleteAction()->isEnabled());
        ScriptedPrompt prompt;
        w->deleteAction()->trigger();
        QVERIFY(prompt.calls.isEmpty());
        QCOMPARE(tree->topLevelItemCount(), 1);
        QVERIFY(!assign->isEnabled());
        // Looking up a deleted id gives an empty result, and the user's grant row has gone with
        // it.
        QVERIFY(!UserAdmin::user(clerk));
        QCOMPARE(grants(env.data(), clerk), 0);
    });

    // The first user is selected on every load without being chosen; a click on it chooses it.
    env.data().ExecTempSQL("insert into log (id, name, password) values (1, 'first', '')");
    withUserWindow([&](Tlogpass_frm* w) {
        auto* tree = w->findChild<QTreeWidget*>("RzTreeView1");
        auto* assign = button(w, "RzBitBtn2");
        QCOMPARE(w->selectedUserId(), 1);
        QVERIFY(!assign->isEnabled());
        // The item is already current, so setCurrentItem would change nothing. The click signal is
        // emitted directly, as it is the only event that tells a choice from the automatic
        // selection.
        emit tree->itemClicked(tree->currentItem(), 0);
        QVERIFY(assign->isEnabled());
    });
}

void AdminFormsTest::addAndModifyDialogs()
{
    TestEnv env;
    {   // without the salesperson picker the salesperson edit cannot be used
        // The empty override hides the picker for as long as this object lives. The block ends
        // before the next dialog is built, so that one finds the picker again.
        const auto noPicker = FormCatalog::Override::form("ywy_jiben_frm1", {});
        Tlogpass_add_frm d;
        QVERIFY(!edit(&d, "ywybh")->isEnabled());
    }
    Tlogpass_add_frm withPicker;
    QVERIFY(edit(&withPicker, "ywybh")->isEnabled());
    withUserWindow([&](Tlogpass_frm* w) {
        auto* tree = w->findChild<QTreeWidget*>("RzTreeView1");
        ScriptedPrompt prompt;
        // add: a duplicate keeps the dialog open and writes nothing; then a new name
        ModalRunner::setScript(acting([&](QWidget* form) {
            auto* d = qobject_cast<Tlogpass_add_frm*>(form);
            Q_ASSERT(d);
            QCOMPARE(edit(d, "pass")->echoMode(), QLineEdit::Password);
            QCOMPARE(edit(d, "ywybh")->isEnabled(), FormCatalog::has("ywy_jiben_frm1"));
            // the salesperson picker finds the open dialog and writes into ywybh
            QVERIFY(PartyCallers::apply(PartyKind::Salesperson, PartyCallers::salesperson(), "YWY7", "赵六").written);
            // The edit shows the name only. The code YWY7 travels beside it and is checked in the
            // stored user below.
            QCOMPARE(edit(d, "ywybh")->text(), QStringLiteral("赵六"));
            edit(d, "pname")->setText("administrator");
            edit(d, "pass")->setText("pw");
            button(d, "RzBitBtn1")->click();
            QVERIFY(d->result() != QDialog::Accepted);
            QCOMPARE(prompt.lastText(), QStringLiteral("登陆账号不能重复"));
            // Only the name changes after the refusal. The password and the salesperson are still
            // those of the first attempt, and both are checked in the stored row: a hash matching
            // pw, and the code YWY7.
            edit(d, "pname")->setText("收银员");
            button(d, "RzBitBtn1")->click();
            QCOMPARE(prompt.lastText(), QStringLiteral("添加成功"));
        }));
        button(w, "RzBitBtn1")->click();
        QCOMPARE(tree->topLevelItemCount(), 2);   // the list was reloaded
        const int id = env.data().scalar("select id from log where name = '收银员'").toInt();
        // The column holds a hash, so the password is verified against it and not compared as
        // text.
        QVERIFY(PasswordHash::verify(storedPassword(env.data(), id), "pw"));
        QCOMPARE(UserAdmin::user(id)->salespersonCode, QStringLiteral("YWY7"));

        // modify: loads the selected user; an empty password keeps the old one
        env.data().ExecTempSQL("insert into yewuyuan (bianhao, mingcheng) values ('YWY1', '李四')");
        // The user is moved to a code that has a row in yewuyuan, because the modify dialog has to
        // turn the stored code into the name 李四.
        env.data().ExecTempSQL("update log set ywybianhao = 'YWY1' where id = ?", {id});
        tree->setCurrentItem(tree->topLevelItem(1));
        ModalRunner::setScript(acting([&](QWidget* form) {
            auto* d = qobject_cast<Tlogpass_modf_frm*>(form);
            Q_ASSERT(d);
            QCOMPARE(d->editedUserId(), id);
            QCOMPARE(edit(d, "pname")->text(), QStringLiteral("收银员"));
            QCOMPARE(edit(d, "ywybh")->text(), QStringLiteral("李四"));
            QVERIFY(edit(d, "pass")->text().isEmpty());
            edit(d, "pname")->setText("收银员2");
            button(d, "RzBitBtn1")->click();
            QCOMPARE(prompt.lastText(), QStringLiteral("修改成功"));
        }));
        w->modifyAction()->trigger();
        ModalRunner::clearScript();
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("收银员2"));   // same position selected
        // The password edit was left empty and the salesperson untouched, so the old hash still
        // matches and the code is still YWY1, although the edit showed only the name.
        QVERIFY(PasswordHash::verify(storedPassword(env.data(), id), "pw"));
        QCOMPARE(UserAdmin::user(id)->salespersonCode, QStringLiteral("YWY1"));
    });
}

void AdminFormsTest::permissionTreeCascadesAndStores()
{
    TestEnv env;
    const int id = UserAdmin::addUser("clerk", "", "", "");
    withUserWindow([&](Tlogpass_frm* w) {
        auto* tree = w->findChild<QTreeWidget*>("RzTreeView1");
        tree->setCurrentItem(tree->topLevelItem(1));
        ScriptedPrompt prompt;
        ModalRunner::setScript(acting([&](QWidget* form) {
            auto* p = qobject_cast<Tpermission_frm*>(form);
            Q_ASSERT(p);
            // Loads the user selected in the window behind; the account id and the boxes are
            // checked only after this call.
            p->loadGrants();
            QCOMPARE(p->accountId(), id);
            // never given rights: every box is empty (yet the rights check grants everything)
            for (QTreeWidgetItemIterator it(p->tree()); *it; ++it)
                QCOMPARE((*it)->checkState(0), Qt::Unchecked);
            // ticking a folder ticks its rights; clearing one shows the folder partly ticked
            QTreeWidgetItem* folder = p->nodeOf(61);
            folder->setCheckState(0, Qt::Checked);
            QCOMPARE(p->nodeOf(62)->checkState(0), Qt::Checked);
            // Folder 61 holds the rights 62 to 69. With 65 cleared, seven of the eight stay
            // ticked, which is the set expected after saving.
            p->nodeOf(65)->setCheckState(0, Qt::Unchecked);
            QCOMPARE(folder->checkState(0), Qt::PartiallyChecked);
            p->RzBitBtn2Click();
            QCOMPARE(prompt.lastText(), QStringLiteral("权限分配成功"));
        }));
        button(w, "RzBitBtn2")->click();
        ModalRunner::clearScript();
        QCOMPARE(ModalRunner::opened().last(), QStringLiteral("permission_frm"));
    });
    // one row per right below the folders; folders get none
    QCOMPARE(grants(env.data(), id), leafRights(env.data()));
    QCOMPARE(env.data().scalar("select count(*) from logpass l join pass p on p.id = l.passid "
                               "where l.logid = ? and p.pid = 0", {id}).toInt(), 0);
    // Cleared rights have a row too, so the granted set is smaller than the row count: the flag in
    // the row decides. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    QCOMPARE(UserAdmin::grantedRights(id), (QSet<int>{62, 63, 64, 66, 67, 68, 69}));
    // the stored grants show again; the cleared right stays cleared
    withUserWindow([&](Tlogpass_frm* w) {
        auto* tree = w->findChild<QTreeWidget*>("RzTreeView1");
        tree->setCurrentItem(tree->topLevelItem(1));
        ModalRunner::setScript(acting([&](QWidget* form) {
            auto* p = static_cast<Tpermission_frm*>(form);
            p->loadGrants();
            // A folder has no row, so its state follows from its rights: 65 is cleared and the
            // other seven are ticked, hence partly ticked.
            QCOMPARE(p->nodeOf(61)->checkState(0), Qt::PartiallyChecked);
            QCOMPARE(p->nodeOf(65)->checkState(0), Qt::Unchecked);
            QCOMPARE(p->nodeOf(2)->checkState(0), Qt::Unchecked);
        }));
        button(w, "RzBitBtn2")->click();
        ModalRunner::clearScript();
    });
    // without the user window nothing is loaded or stored
    {
        ScriptedPrompt prompt;
        Tpermission_frm lone;
        QCOMPARE(lone.accountId(), 0);
        lone.RzBitBtn2Click();
        QVERIFY(prompt.calls.isEmpty());
    }
    // the refused right is refused by the rights check
    env.data().CurrentUserId = id;
    ScriptedPrompt prompt;
    QVERIFY(!CheckRight("MainForm_frm_N7", "您没有权限"));
    QVERIFY(CheckRight("FBackup"));
}

void AdminFormsTest::permissionFailureKeepsOldGrants()
{
    TestEnv env;
    const int id = UserAdmin::addUser("clerk", "", "", "");
    UserAdmin::saveGrants(id, {{62, true}});
    // Makes the save fail at one right, 69. In SQLite raise(abort) undoes only the failing
    // statement, so rows already written or deleted by the same save come back to their old state
    // only if the whole save is rolled back.
    env.data().ExecTempSQL("create trigger nogrant before insert on logpass when new.passid = 69 "
                           "begin select raise(abort, 'no'); end");
    withUserWindow([&](Tlogpass_frm* w) {
        auto* tree = w->findChild<QTreeWidget*>("RzTreeView1");
        tree->setCurrentItem(tree->topLevelItem(1));
        ScriptedPrompt prompt;
        ModalRunner::setScript(acting([&](QWidget* form) {
            auto* p = static_cast<Tpermission_frm*>(form);
            p->loadGrants();
            QCOMPARE(p->nodeOf(62)->checkState(0), Qt::Checked);
            // Changes the set, so that a half-stored save would differ from the old grants.
            p->nodeOf(1)->setCheckState(0, Qt::Checked);
            p->RzBitBtn2Click();
            QVERIFY(prompt.lastText().startsWith(QStringLiteral("权限分配失败")));
        }));
        button(w, "RzBitBtn2")->click();
        ModalRunner::clearScript();
    });
    // One row is the state before the failed save. A count of 0 would mean that the old grants
    // were deleted and lost, a higher one that some new rows stayed.
    QCOMPARE(grants(env.data(), id), 1);
    QCOMPARE(UserAdmin::grantedRights(id), QSet<int>{62});
}

void AdminFormsTest::mainWindowEntriesFindTheForms()
{
    TestEnv env;
    for (const char* id : {"N_logpass", "N_backup", "N_clearall", "N_clearbusiness", "N_consult"}) {
        const NavEntry* e = Navigation::find(id);
        // The pointer is tested first because an unknown id gives null. The id is the failure
        // text, so the log names the missing entry.
        QVERIFY2(e && Navigation::isAvailable(*e), id);
    }
    for (const char* form : {"qtgn_frm", "daili_frm", "permission_frm"})
        QVERIFY2(FormCatalog::has(form), form);
    for (const char* action : {"clear_hidden", "exit_backup"})
        QVERIFY2(FormCatalog::hasAction(action), action);
    // the exit backup tells the window whether it may close
    ScriptedPrompt prompt;
    prompt.pushAnswer(Prompt::Answer::Cancel);
    // The action is known to exist from the check above; with Cancel answered it reports that the
    // window must stay open.
    QVERIFY(!FormCatalog::runAction("exit_backup", {}));
}

QTEST_MAIN(AdminFormsTest)
#include "tst_admin.moc"
