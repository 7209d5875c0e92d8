/*
 * Checks how a form key becomes a yes or no for a user. PermissionIdOf turns the key into an id of
 * the pass table, HasPermission judges that id by the user's logpass rows, and CheckRight answers
 * for CurrentUserId and reports a refusal through the prompt. init() empties both tables and adds
 * two keys before each test, so a test writes only the grants it needs.
 */
#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/Rights.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "support/DbFixture.h"

#include <QtTest>

class RightsTest : public DbFixture {
    Q_OBJECT
private slots:
    void init();
    void onlyASwitchedOffRowRefuses();
    void firstRowOfADuplicateKeyDecides();
    void missingKeyIsRefusedWithAMessage_data();
    void missingKeyIsRefusedWithAMessage();
    void checkRightActsForTheCurrentUser();
    void databaseFailureRefuses();

private:
    // Adds a row without replacing an earlier one, so two calls for the same user and right leave
    // a duplicate pair.
    void grant(int user, int right, int enable)
    {
        Sql::exec(env->data().db(), "INSERT INTO logpass (logid, passid, enable) VALUES (?, ?, ?)",
                  {user, right, enable});
    }
    int addRight(const QString& key)
    {
        Sql::exec(env->data().db(), "INSERT INTO pass (pid, name, compass, beizhu) VALUES (0, ?, ?, ?)",
                  {key, key, key});
        // The highest id is the new row's, as long as ids rise with each insert.
        return Sql::scalar(env->data().db(), "SELECT max(id) FROM pass").toInt();
    }

    int customers = 0;
    int deleteSale = 0;
};

void RightsTest::init()
{
    QVERIFY(openShop());
    // the check itself is under test here, not the rights tree a new database is seeded with
    Sql::exec(env->data().db(), "DELETE FROM pass");
    Sql::exec(env->data().db(), "DELETE FROM logpass");
    customers = addRight("kh_jiben_frm");
    deleteSale = addRight("xs_xsckdelete_frm");
}

void RightsTest::onlyASwitchedOffRowRefuses()
{
    QCOMPARE(PermissionIdOf("kh_jiben_frm"), customers);
    // no grant row at all: granted
    QVERIFY(HasPermission(5, customers));
    grant(5, customers, 1);
    QVERIFY(HasPermission(5, customers));

    grant(5, deleteSale, 0);
    QVERIFY(!HasPermission(5, deleteSale));
    QVERIFY(HasPermission(5, customers));   // other rights of the user unaffected
    QVERIFY(HasPermission(6, deleteSale));  // other users unaffected

    // a duplicate row switched on does not reopen what another row closes
    grant(5, deleteSale, 1);
    QVERIFY(!HasPermission(5, deleteSale));

    // deleting the grant rows gives the right back
    Sql::exec(env->data().db(), "DELETE FROM logpass WHERE logid = 5 AND passid = ?", {deleteSale});
    QVERIFY(HasPermission(5, deleteSale));
}

void RightsTest::firstRowOfADuplicateKeyDecides()
{
    const int second = addRight("kh_jiben_frm");
    QVERIFY(second > customers);
    QCOMPARE(PermissionIdOf("kh_jiben_frm"), customers);
    // Only the first row's id is refused. If the second row decided, user 3 would have no grant
    // row for it and CheckRight would allow the form.
    grant(3, customers, 0);
    env->data().CurrentUserId = 3;
    ScriptedPrompt prompt;
    QVERIFY(!CheckRight("kh_jiben_frm"));
    QCOMPARE(prompt.texts(), QStringList{"没有权限"});
}

// None of these keys may match a row: the quote row would if the key were pasted into the SQL
// text, the percent row if it were compared with LIKE, and the nul row if the text were cut at its
// zero character.
void RightsTest::missingKeyIsRefusedWithAMessage_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("unknown form") << "tj_nosuch_frm";
    QTest::newRow("empty") << "";
    QTest::newRow("quote") << "kh_jiben_frm' OR '1'='1";
    QTest::newRow("percent") << "kh_%";
    QTest::newRow("nul") << QString("kh_jiben_frm") + QChar(0);
    QTest::newRow("long") << QString(50000, QChar(u'权'));
}

void RightsTest::missingKeyIsRefusedWithAMessage()
{
    QFETCH(QString, key);
    QVERIFY_THROWS_EXCEPTION(AppError, PermissionIdOf(key));

    ScriptedPrompt prompt;
    QVERIFY(!CheckRight(key, "您没有权限"));
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls.first().kind, QString("error"));
    QVERIFY(prompt.lastText().contains("权限表中没有"));
    // A key missing from the table is an error in its own right, so the caller's refusal text must
    // not hide it.
    QVERIFY(!prompt.saw("您没有权限"));
    QCOMPARE(Sql::scalar(env->data().db(), "SELECT count(*) FROM pass").toInt(), 2);
}

void RightsTest::checkRightActsForTheCurrentUser()
{
    grant(7, deleteSale, 0);
    ScriptedPrompt prompt;

    env->data().CurrentUserId = 8;
    QVERIFY(CheckRight("xs_xsckdelete_frm", "您没有删除销售单的权限"));
    QVERIFY(prompt.calls.isEmpty());

    env->data().CurrentUserId = 7;
    QVERIFY(!CheckRight("xs_xsckdelete_frm", "您没有删除销售单的权限"));
    QCOMPARE(prompt.texts(), QStringList{"您没有删除销售单的权限"});
    QVERIFY(CheckRight("kh_jiben_frm"));
}

void RightsTest::databaseFailureRefuses()
{
    Sql::exec(env->data().db(), "DROP TABLE logpass");
    // A missing grant row means granted, but a table that cannot be read must not: HasPermission
    // throws and CheckRight turns that into an error message and a refusal.
    QVERIFY_THROWS_EXCEPTION(DbError, HasPermission(1, customers));
    ScriptedPrompt prompt;
    QVERIFY(!CheckRight("kh_jiben_frm"));
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls.first().kind, QString("error"));
}

QTEST_GUILESS_MAIN(RightsTest)
#include "tst_rights.moc"
