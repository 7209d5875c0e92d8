// Login outcomes and the stored form of passwords.
#include "core/LoginIdentity.h"
#include "core/PasswordHash.h"
#include "core/TdmLookups.h"
#include "support/TestEnv.h"

#include <QtTest>

namespace {
// "密码123" as earlier versions stored it: PBKDF2-HMAC-SHA256, 1000 iterations.
const char* const kPbkdf2Stored = "pbkdf2-sha256$1000$c2hvcC1zYWx0LTAwMDF4eQ==$Og2R6xBUh6UdlKvjXNo84VIor+3o7S7UHeO+w5DlLRo=";

// Reads the column as it stands, so the tests can tell whether a login rewrote it.
QString storedPassword(int id)
{
    return dm().scalar(QStringLiteral("SELECT password FROM log WHERE id = ?"), {id}).toString();
}

// Returns the new row's id by taking the highest one in log, which holds as long as ids grow and
// no other insert comes between the two statements. Without a salesperson the code is stored as
// NULL.
int addLoginUser(const QString& name, const QString& storedPassword, const QVariant& salesperson = {})
{
    dm().ExecTempSQL(QStringLiteral("INSERT INTO log (name, password, ywybianhao) VALUES (?, ?, ?)"),
                     {name, storedPassword, salesperson});
    return dm().scalar(QStringLiteral("SELECT max(id) FROM log")).toInt();
}
}

// The tests plant a row in log with a chosen stored form, call Login::attempt(), then look at
// three things: the outcome, the current user fields of dm(), and the password column afterwards.
class LoginTest : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void earlierFormsAreReplacedOnce_data();
    void earlierFormsAreReplacedOnce();
    void hashOfOtherLimitsIsRenewed();
    void salespersonCodeFollowsTheUser();
};

void LoginTest::outcomes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loginName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("outcome");
    // This must come before hash() below. The rows are built before outcomes() creates its
    // TestEnv, and a hash made at other limits would be renewed at login, breaking the check there
    // that a current hash stays as it was.
    PasswordHash::setWork(PasswordHash::Work::Least); // as every test environment does
    const QString hashed = PasswordHash::hash(QStringLiteral("密码123"));
    const QString pbkdf2 = QString::fromLatin1(kPbkdf2Stored);
    QTest::newRow("hash, right") << hashed << "张三" << "密码123" << int(Login::Outcome::Ok);
    QTest::newRow("hash, wrong") << hashed << "张三" << "密码124" << int(Login::Outcome::WrongPassword);
    QTest::newRow("hash, empty typed") << hashed << "张三" << "" << int(Login::Outcome::WrongPassword);
    // A stored hash must not be compared with the typed text directly, or the hash itself would
    // work as a password.
    QTest::newRow("hash typed as password") << hashed << "张三" << hashed << int(Login::Outcome::WrongPassword);
    QTest::newRow("earlier hash, right") << pbkdf2 << "张三" << "密码123" << int(Login::Outcome::Ok);
    QTest::newRow("earlier hash, wrong") << pbkdf2 << "张三" << "密码124" << int(Login::Outcome::WrongPassword);
    QTest::newRow("earlier hash, empty typed") << pbkdf2 << "张三" << "" << int(Login::Outcome::WrongPassword);
    QTest::newRow("earlier hash typed as password") << pbkdf2 << "张三" << pbkdf2 << int(Login::Outcome::WrongPassword);
    // An empty stored password accepts an empty entry and nothing else, as the next row shows.
    QTest::newRow("no password, empty") << "" << "张三" << "" << int(Login::Outcome::Ok);
    QTest::newRow("no password, typed") << "" << "张三" << "x" << int(Login::Outcome::WrongPassword);
    QTest::newRow("plain, right") << "abc" << "张三" << "abc" << int(Login::Outcome::Ok);
    QTest::newRow("plain, other case") << "abc" << "张三" << "ABC" << int(Login::Outcome::WrongPassword);
    QTest::newRow("unknown user") << "" << "李四" << "" << int(Login::Outcome::UnknownUser);
    // The name has to be matched as a plain value. If it became part of the statement, the OR
    // would match the row of 张三, whose empty password would then let the login through.
    QTest::newRow("quote in name") << "" << "张三' OR '1'='1" << "" << int(Login::Outcome::UnknownUser);
}

void LoginTest::outcomes()
{
    QFETCH(QString, stored);
    QFETCH(QString, loginName);
    QFETCH(QString, typed);
    QFETCH(int, outcome);
    TestEnv env;
    const int id = addLoginUser(QStringLiteral("张三"), stored, QStringLiteral("YWY1"));
    // Marker values that no login here would set: a failed attempt must leave both, a successful
    // one must replace both.
    dm().CurrentUserId = 77;
    dm().CurrentSalespersonCode = QStringLiteral("before");
    QCOMPARE(int(Login::attempt(loginName, typed)), outcome);
    const QString now = storedPassword(id);
    if (outcome == int(Login::Outcome::Ok)) {
        QCOMPARE(dm().CurrentUserId, id);
        QCOMPARE(dm().CurrentSalespersonCode, QStringLiteral("YWY1"));
        // The login leaves the password as new ones are stored: a hash of today's form that
        // takes the same password; no password stays no password.
        if (stored.isEmpty()) {
            QVERIFY(now.isEmpty());
        } else {
            QVERIFY(now.startsWith(QStringLiteral("$argon2id$")));
            QVERIFY(!PasswordHash::needsRehash(now));
            QVERIFY(PasswordHash::verify(now, typed));
            // A hash already in today's form and limits is kept character for character; plain and
            // PBKDF2 values are the ones that get replaced.
            if (stored.startsWith(QStringLiteral("$argon2id$")))
                QCOMPARE(now, stored);
        }
    } else {
        // A failed attempt changes nothing, the stored password included.
        QCOMPARE(dm().CurrentUserId, 77);
        QCOMPARE(dm().CurrentSalespersonCode, QStringLiteral("before"));
        QCOMPARE(now, stored);
    }
}

// The two earlier forms: the password kept as plain text, and a PBKDF2 hash.
void LoginTest::earlierFormsAreReplacedOnce_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::newRow("plain") << "8888" << "8888";
    QTest::newRow("pbkdf2") << QString::fromLatin1(kPbkdf2Stored) << "密码123";
}

void LoginTest::earlierFormsAreReplacedOnce()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    TestEnv env;
    const int id = addLoginUser(QStringLiteral("老王"), stored);
    QCOMPARE(Login::attempt(QStringLiteral("老王"), typed), Login::Outcome::Ok);
    const QString now = storedPassword(id);
    QVERIFY(now != stored);
    // Matters for the plain row, where the old password must not survive anywhere inside the new
    // stored text.
    QVERIFY(!now.contains(QStringLiteral("8888")));
    // The new hash keeps working and is not replaced again; neither it nor the earlier hash
    // matches when typed as text.
    QCOMPARE(Login::attempt(QStringLiteral("老王"), typed), Login::Outcome::Ok);
    // The second login must find nothing to renew, so the text stays identical.
    QCOMPARE(storedPassword(id), now);
    // Skipped for the plain row, where the stored text 8888 is also the right password.
    if (stored != typed)
        QCOMPARE(Login::attempt(QStringLiteral("老王"), stored), Login::Outcome::WrongPassword);
    QCOMPARE(Login::attempt(QStringLiteral("老王"), now), Login::Outcome::WrongPassword);
    // The wrong attempts above must not have touched the stored hash either.
    QCOMPARE(storedPassword(id), now);
}

void LoginTest::hashOfOtherLimitsIsRenewed()
{
    TestEnv env;
    // Made at the shipped limits, checked while new hashes take the least work: the login stores
    // it again at the limits new hashes get.
    PasswordHash::setWork(PasswordHash::Work::Interactive);
    // Made between the two setWork() calls, so this hash carries the Interactive limits while
    // later ones get the Least. The work setting is shared state and outlasts the call, which is
    // why it is put back before any login.
    const QString shipped = PasswordHash::hash(QStringLiteral("1"));
    PasswordHash::setWork(PasswordHash::Work::Least);
    const int id = addLoginUser(QStringLiteral("店员"), shipped);
    // A wrong password must not renew the hash, even though its limits are out of date: the new
    // hash has to be made from a text that has been verified.
    QCOMPARE(Login::attempt(QStringLiteral("店员"), QStringLiteral("2")), Login::Outcome::WrongPassword);
    QCOMPARE(storedPassword(id), shipped);
    QCOMPARE(Login::attempt(QStringLiteral("店员"), QStringLiteral("1")), Login::Outcome::Ok);
    QVERIFY(storedPassword(id) != shipped);
    QVERIFY(!PasswordHash::needsRehash(storedPassword(id)));
}

void LoginTest::salespersonCodeFollowsTheUser()
{
    TestEnv env;
    addLoginUser(QStringLiteral("甲"), QString(), QStringLiteral("YWY9"));
    // This user has no salesperson code; the column holds NULL.
    addLoginUser(QStringLiteral("乙"), QString(), QVariant());
    QCOMPARE(Login::attempt(QStringLiteral("甲"), QString()), Login::Outcome::Ok);
    QCOMPARE(dm().CurrentSalespersonCode, QStringLiteral("YWY9"));
    // Logging in without logging out first: the code YWY9 of the previous user must be cleared,
    // not left in place because the new user has none.
    QCOMPARE(Login::attempt(QStringLiteral("乙"), QString()), Login::Outcome::Ok);
    QVERIFY(dm().CurrentSalespersonCode.isEmpty());
}

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
