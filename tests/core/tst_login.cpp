// Login outcomes and the stored form of passwords.
#include "core/LoginIdentity.h"
#include "core/PasswordHash.h"
#include "core/TdmLookups.h"
#include "support/TestEnv.h"

#include <QtTest>

namespace {
QString storedPassword(int id)
{
    return dm().scalar(QStringLiteral("SELECT password FROM log WHERE id = ?"), {id}).toString();
}

int addLoginUser(const QString& name, const QString& storedPassword, const QVariant& salesperson = {})
{
    dm().ExecTempSQL(QStringLiteral("INSERT INTO log (name, password, ywybianhao) VALUES (?, ?, ?)"),
                     {name, storedPassword, salesperson});
    return dm().scalar(QStringLiteral("SELECT max(id) FROM log")).toInt();
}
}

class LoginTest : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void plainPasswordIsStoredAgainAsHash();
    void salespersonCodeFollowsTheUser();
};

void LoginTest::outcomes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loginName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("outcome");
    const QString hashed = PasswordHash::hash(QStringLiteral("密码123"), 1000);
    QTest::newRow("hash, right") << hashed << "张三" << "密码123" << int(Login::Outcome::Ok);
    QTest::newRow("hash, wrong") << hashed << "张三" << "密码124" << int(Login::Outcome::WrongPassword);
    QTest::newRow("hash, empty typed") << hashed << "张三" << "" << int(Login::Outcome::WrongPassword);
    QTest::newRow("no password, empty") << "" << "张三" << "" << int(Login::Outcome::Ok);
    QTest::newRow("no password, typed") << "" << "张三" << "x" << int(Login::Outcome::WrongPassword);
    QTest::newRow("plain, right") << "abc" << "张三" << "abc" << int(Login::Outcome::Ok);
    QTest::newRow("plain, other case") << "abc" << "张三" << "ABC" << int(Login::Outcome::WrongPassword);
    QTest::newRow("unknown user") << "" << "李四" << "" << int(Login::Outcome::UnknownUser);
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
    dm().CurrentUserId = 77;
    dm().CurrentSalespersonCode = QStringLiteral("before");
    QCOMPARE(int(Login::attempt(loginName, typed)), outcome);
    if (outcome == int(Login::Outcome::Ok)) {
        QCOMPARE(dm().CurrentUserId, id);
        QCOMPARE(dm().CurrentSalespersonCode, QStringLiteral("YWY1"));
    } else {
        // A failed attempt changes nothing, the stored password included.
        QCOMPARE(dm().CurrentUserId, 77);
        QCOMPARE(dm().CurrentSalespersonCode, QStringLiteral("before"));
        QCOMPARE(storedPassword(id), stored);
    }
}

void LoginTest::plainPasswordIsStoredAgainAsHash()
{
    TestEnv env;
    const int id = addLoginUser(QStringLiteral("老王"), QStringLiteral("8888"));
    const int empty = addLoginUser(QStringLiteral("新人"), QString());
    QCOMPARE(Login::attempt(QStringLiteral("老王"), QStringLiteral("8888")), Login::Outcome::Ok);
    const QString now = storedPassword(id);
    QVERIFY(PasswordHash::isHashed(now));
    QVERIFY(!now.contains(QStringLiteral("8888")));
    // The hash keeps working, and the old clear text no longer matches as text.
    QCOMPARE(Login::attempt(QStringLiteral("老王"), QStringLiteral("8888")), Login::Outcome::Ok);
    QCOMPARE(storedPassword(id), now);
    QCOMPARE(Login::attempt(QStringLiteral("老王"), now), Login::Outcome::WrongPassword);
    // No password stays no password.
    QCOMPARE(Login::attempt(QStringLiteral("新人"), QString()), Login::Outcome::Ok);
    QVERIFY(storedPassword(empty).isEmpty());
}

void LoginTest::salespersonCodeFollowsTheUser()
{
    TestEnv env;
    addLoginUser(QStringLiteral("甲"), QString(), QStringLiteral("YWY9"));
    addLoginUser(QStringLiteral("乙"), QString(), QVariant());
    QCOMPARE(Login::attempt(QStringLiteral("甲"), QString()), Login::Outcome::Ok);
    QCOMPARE(dm().CurrentSalespersonCode, QStringLiteral("YWY9"));
    QCOMPARE(Login::attempt(QStringLiteral("乙"), QString()), Login::Outcome::Ok);
    QVERIFY(dm().CurrentSalespersonCode.isEmpty());
}

QTEST_MAIN(LoginTest)
#include "tst_login.moc"
