/*
 * Runs the user administration calls against a database that each test sets up through its own
 * TestEnv, which has to exist before the first UserAdmin call because those calls take no database
 * argument. Results are checked from two sides: through UserAdmin's own readers and through plain
 * SQL on the log, logpass and pass tables. Refusals are expected as AppError, and after most of
 * them the tables are read again to show that nothing was written.
 */
#include "core/AppError.h"
#include "core/PasswordHash.h"
#include "core/Prompt.h"
#include "core/Rights.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/UserAdmin.h"
#include "support/TestEnv.h"

#include <QtTest>

namespace {
// Reads the column directly, so the tests see what was written and not what UserAdmin reports.
// NULL and empty text both compare equal to QString().
QString storedPassword(Tdm& d, int id) { return d.scalar("select password from log where id = ?", {id}).toString(); }
// Counts rows whatever their enable value, so a right saved as false still counts as 1 here.
int grants(Tdm& d, int id) { return d.scalar("select count(*) from logpass where logid = ?", {id}).toInt(); }
}

class AdminTest : public QObject {
    Q_OBJECT
private slots:
    void addHashesAndRefusesDuplicates_data();
    void addHashesAndRefusesDuplicates();
    void modifyKeepsOrReplacesPassword();
    void renameToAnotherUsersNameIsRefused();
    void deleteRemovesGrantsButNeverTheMarkedAccount();
    void rightsTreeSurvivesALoop();
    void grantsReplaceAllRowsInOneTransaction();
};

void AdminTest::addHashesAndRefusesDuplicates_data()
{
    QTest::addColumn<QString>("name");
    // An empty refusal means that the row must be accepted.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("new name") << "张三" << "";
    QTest::newRow("quote in name") << "o'brien" << "";
    QTest::newRow("existing name") << "administrator" << "登陆账号不能重复";
    // Duplicates are found without regard to case, so this row gets the same refusal as the one
    // above.
    QTest::newRow("same name in other case") << "ADMINISTRATOR" << "登陆账号不能重复";
    QTest::newRow("blank name") << "  " << "请输入用户名";
}

void AdminTest::addHashesAndRefusesDuplicates()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    TestEnv env;
    // The database already holds accounts at the start, so a refused name is checked against this
    // count and not against zero.
    const int before = env.data().scalar("select count(*) from log").toInt();
    try {
        const int id = UserAdmin::addUser(name, "秘密1", "备注", "YWY1");
        // Reached only when addUser did not throw; a row that should have been refused fails here.
        // The reverse case, a good name refused, fails on the message comparison in the catch
        // block.
        QVERIFY(refusal.isEmpty());
        const QString stored = storedPassword(env.data(), id);
        QVERIFY(PasswordHash::isHashed(stored));
        QVERIFY(PasswordHash::verify(stored, "秘密1"));
        const auto u = UserAdmin::user(id);
        QCOMPARE(u->name, name);
        QCOMPARE(u->memo, QStringLiteral("备注"));
        QCOMPARE(u->salespersonCode, QStringLiteral("YWY1"));
        QVERIFY(u->qx.isEmpty());   // the dialogs never set the marker
    } catch (const AppError& e) {
        QCOMPARE(e.message(), refusal);
        QCOMPARE(env.data().scalar("select count(*) from log").toInt(), before);
    }
}

// An empty password means "keep the present one", while an empty memo or salesperson code is
// stored as given.
void AdminTest::modifyKeepsOrReplacesPassword()
{
    TestEnv env;
    const int id = UserAdmin::addUser("clerk", "old", "", "");
    UserAdmin::addUser("nopass", "", "", "");
    QCOMPARE(env.data().scalar("select password from log where name = 'nopass'").toString(), QString());
    const QString first = storedPassword(env.data(), id);
    UserAdmin::modifyUser(id, "clerk2", "", "新备注", "YWY9");
    // Compares the stored text itself, so even a fresh hash of the same password would be noticed.
    QCOMPARE(storedPassword(env.data(), id), first);
    QCOMPARE(UserAdmin::user(id)->name, QStringLiteral("clerk2"));
    QCOMPARE(UserAdmin::user(id)->salespersonCode, QStringLiteral("YWY9"));
    UserAdmin::modifyUser(id, "clerk2", "new", "", "");
    QVERIFY(PasswordHash::verify(storedPassword(env.data(), id), "new"));
    QVERIFY(!PasswordHash::verify(storedPassword(env.data(), id), "old"));
    QVERIFY(UserAdmin::user(id)->salespersonCode.isEmpty());
    // keeping its own name is no duplicate
    UserAdmin::modifyUser(id, "clerk2", "", "", "");
    // An unknown id must throw; an update that matches no row would otherwise pass unnoticed.
    QVERIFY_THROWS_EXCEPTION(AppError, UserAdmin::modifyUser(9999, "ghost", "", "", ""));
}

void AdminTest::renameToAnotherUsersNameIsRefused()
{
    TestEnv env;
    const int id = UserAdmin::addUser("clerk", "", "", "");
    try {
        // The call carries a new password along with the taken name, so the checks at the end show
        // that neither of the two was saved.
        UserAdmin::modifyUser(id, "Administrator", "pw", "", "");
        QFAIL("a duplicate name was accepted");
    } catch (const AppError& e) {
        QCOMPARE(e.message(), QStringLiteral("登陆账号不能重复"));
    }
    QCOMPARE(UserAdmin::user(id)->name, QStringLiteral("clerk"));
    QCOMPARE(storedPassword(env.data(), id), QString());
}

void AdminTest::deleteRemovesGrantsButNeverTheMarkedAccount()
{
    TestEnv env;
    const int id = UserAdmin::addUser("clerk", "", "", "");
    const int other = UserAdmin::addUser("other", "", "", "");
    // One allowed and one denied right: both rows must go with the user, while the row of the
    // other user must stay.
    UserAdmin::saveGrants(id, {{62, true}, {63, false}});
    UserAdmin::saveGrants(other, {{62, false}});
    UserAdmin::deleteUser(id);
    QVERIFY(!UserAdmin::user(id));
    QCOMPARE(grants(env.data(), id), 0);
    QCOMPARE(grants(env.data(), other), 1);
    // the marked administrator stays
    QVERIFY(!UserAdmin::canDelete(*UserAdmin::user(UserAdmin::AdministratorId)));
    // deleteUser has to refuse by itself, without relying on the caller to ask canDelete first.
    QVERIFY_THROWS_EXCEPTION(AppError, UserAdmin::deleteUser(UserAdmin::AdministratorId));
    QVERIFY(UserAdmin::user(UserAdmin::AdministratorId));
}

void AdminTest::rightsTreeSurvivesALoop()
{
    TestEnv env;
    const auto tree = UserAdmin::rightsTree();
    QCOMPARE(tree.size(), env.data().scalar("select count(*) from pass").toInt());
    QCOMPARE(tree.first().depth, 0);
    QCOMPARE(tree.at(1).pid, tree.first().id);   // children follow their folder
    // two rows pointing at each other hang from no folder: left out, and the walk ends
    env.data().ExecTempSQL("insert into pass (id, pid, name, compass) values (900, 901, 'a', 'a'), (901, 900, 'b', 'b')");
    // The pass table now has two rows more than before, so the tree is compared with its earlier
    // size and not with the table count.
    QCOMPARE(UserAdmin::rightsTree().size(), tree.size());
}

void AdminTest::grantsReplaceAllRowsInOneTransaction()
{
    TestEnv env;
    const int id = UserAdmin::addUser("clerk", "", "", "");
    UserAdmin::saveGrants(id, {{62, true}, {63, true}, {64, false}});
    QCOMPARE(UserAdmin::grantedRights(id), (QSet<int>{62, 63}));
    // Three rows are replaced by one. A count of 1 shows that the rows for 63 and 64 were removed,
    // not just left unmentioned.
    UserAdmin::saveGrants(id, {{62, false}});
    QCOMPARE(grants(env.data(), id), 1);
    QVERIFY(UserAdmin::grantedRights(id).isEmpty());
    // the refused user is refused by the rights check
    env.data().CurrentUserId = id;
    {
        ScriptedPrompt prompt;
        QVERIFY(!CheckRight("logpass_frm"));
    }
    // a failing insert leaves the old rows
    env.data().ExecTempSQL("create trigger no64 before insert on logpass when new.passid = 64 "
                           "begin select raise(abort, 'no'); end");
    QVERIFY_THROWS_EXCEPTION(AppError, UserAdmin::saveGrants(id, {{63, true}, {64, true}}));
    QCOMPARE(grants(env.data(), id), 1);
    // The surviving row has enable 0, as 62 was saved with false. A row for 63 from the failed
    // call would have 1, so this tells the old row from a new one.
    QCOMPARE(env.data().scalar("select enable from logpass where logid = ?", {id}).toInt(), 0);
    // the administrator's grants are not edited
    QVERIFY_THROWS_EXCEPTION(AppError, UserAdmin::saveGrants(UserAdmin::AdministratorId, {{62, false}}));
    QCOMPARE(grants(env.data(), UserAdmin::AdministratorId), 0);
}

QTEST_MAIN(AdminTest)
#include "tst_admin.moc"
