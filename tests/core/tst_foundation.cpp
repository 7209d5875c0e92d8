/*
 * Tests the base that the rest of the program builds on: ini file, money, password storage, paths,
 * startup, transactions, bound SQL values, error messages and the registry of open forms. Tests
 * that need the program's database create their own TestEnv and reach its connection through
 * env.data().db(); the others work on values or in a temporary folder. Failures are checked by
 * what they leave behind, such as row counts after a rollback. The order of the slots matters for
 * the password limits.
 */
#include "core/AppError.h"
#include "core/Database.h"
#include "core/FormRegistry.h"
#include "core/Money.h"
#include "core/PasswordHash.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class FoundationTest : public QObject {
    Q_OBJECT
private slots:
    void iniIsCaseInsensitiveAndWritesAtOnce();
    void iniReadsBooleansTolerantly_data();
    void iniReadsBooleansTolerantly();
    void moneyParsesAndRounds_data();
    void moneyParsesAndRounds();
    void moneyArithmeticIsExact();
    void pbkdf2MatchesPublishedVectors();
    // Has to stay ahead of the slots that create a TestEnv. Qt Test runs slots in the order of
    // their declaration, and the lowered hashing limits would otherwise already apply.
    void passwordHashRoundTrip();
    void storedPasswordForms_data();
    void storedPasswordForms();
    void pathsNeverLeaveTheirFolder_data();
    void pathsNeverLeaveTheirFolder();
    void startupReportsDatabaseBeforeMissingIni();
    void startupMissingIni();
    void startupRefusesForeignOrGarbageFile();
    void startupResetsRunState();
    void openingNeverCreatesTheFile();
    void transactionCommitAndRollback();
    void innerFailureUndoesEverything();
    void boundValuesAreNeverSql();
    void keptStatementsFollowTheirConnection();
    void textIsBoundAsTextNullOnlyOnPurpose();
    void slotGuardTurnsErrorsIntoMessages();
    void callerOrders();
};

void FoundationTest::iniIsCaseInsensitiveAndWritesAtOnce()
{
    QTemporaryDir dir;
    // The data folder does not exist in the new temporary folder, so writing has to create it.
    const QString path = dir.filePath("data/sys.ini");
    IniFile ini(path);
    QVERIFY(ini.writeString("Print_Option_Frm", "myIndex", "2"));
    QVERIFY(ini.writeString("chother", "ch1", "机身号"));
    // A second reader on the same path, while the first object still lives, sees the values only
    // if each write has already reached the disk.
    IniFile again(path);
    QCOMPARE(again.readInteger("print_option_frm", "MYINDEX", 0), 2);
    QCOMPARE(again.readString("CHOTHER", "CH1"), QStringLiteral("机身号"));
    QCOMPARE(again.readString("none", "none", "默认"), QStringLiteral("默认"));
    // a value with a line break cannot break the file's structure
    QVERIFY(ini.writeString("a", "b", "x\r\n[evil]\r\nk=v"));
    // Written out raw, the value would start a section [evil] for the next reader.
    IniFile third(path);
    QVERIFY(!third.sectionExists("evil"));
}

void FoundationTest::iniReadsBooleansTolerantly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("true") << "True" << true;
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("是") << "是" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("false") << "FALSE" << false;
    QTest::newRow("garbage keeps default") << "maybe" << true;
}

void FoundationTest::iniReadsBooleansTolerantly()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    IniFile ini(dir.filePath("x.ini"));
    ini.writeString("s", "k", text);
    // The default passed is true, and that is what "maybe" falls back to.
    QCOMPARE(ini.readBool("s", "k", true), expected);
}

void FoundationTest::moneyParsesAndRounds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("two");
    QTest::newRow("plain") << "12" << true << "12.00";
    QTest::newRow("decimals") << "1234.5" << true << "1234.50";
    // Grouping commas are refused, not stripped, so the text does not pass as 1234.56.
    QTest::newRow("grouping") << " 1,234.56 " << false << "";
    QTest::newRow("half up") << "0.005" << true << "0.01";
    // Halves go away from zero on both sides: 0.005 becomes 0.01 and -0.005 becomes -0.01.
    QTest::newRow("negative half") << "-0.005" << true << "-0.01";
    // More decimals than needed are rounded and do not make the text invalid.
    QTest::newRow("fifth decimal rounds") << "1.00005" << true << "1.00";
    QTest::newRow("leading point") << ".5" << true << "0.50";
    QTest::newRow("letters") << "12a" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("two points") << "1.2.3" << false << "";
    // A number too large to hold is reported as invalid and does not wrap round to some other
    // amount.
    QTest::newRow("absurd") << "999999999999999999999" << false << "";
    QTest::newRow("quote") << "1'; drop table sp" << false << "";
}

void FoundationTest::moneyParsesAndRounds()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, two);
    // parse reports bad text as an empty optional, while fromText turns the same text into
    // Money(), which is zero. Code that has to tell "0" from a typing error needs parse.
    const auto m = Money::parse(text);
    QCOMPARE(m.has_value(), valid);
    if (valid)
        QCOMPARE(m->toString(2), two);
    else
        QCOMPARE(Money::fromText(text), Money());
}

void FoundationTest::moneyArithmeticIsExact()
{
    // Adding 0.1 ten times in double gives 0.9999999999999999; the sum here has to be exactly 1.
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum += Money::fromDouble(0.1);
    QCOMPARE(sum, Money::fromText("1"));
    QCOMPARE((Money::fromText("19.99") * 3).toString(), QStringLiteral("59.97"));
    QCOMPARE((Money::fromText("100") * 0.85).toString(), QStringLiteral("85.00"));
    // The double nearest to 0.285 lies slightly below it, so rounding it straight to two places
    // would give 0.28. It comes out as 0.29 because fromDouble first settles it on the decimals
    // that Money keeps.
    QCOMPARE(Money::fromDouble(0.285).toString(2), QStringLiteral("0.29"));
    // The quotient does not come out even; four places of it are 3.3333.
    QCOMPARE((Money::fromText("10") / 3).toString(4), QStringLiteral("3.3333"));
}

void FoundationTest::pbkdf2MatchesPublishedVectors()
{
    // 64 bytes are two blocks of SHA-256 output, so the joining of blocks is checked along with
    // the first one. The second vector adds a high iteration count.
    QCOMPARE(PasswordHash::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
             QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                        "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    QCOMPARE(PasswordHash::pbkdf2Sha256("Password", "NaCl", 80000, 64).toHex(),
             QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                        "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"));
}

void FoundationTest::passwordHashRoundTrip()
{
    // At the shipped limits (no test environment has lowered them yet).
    const QString stored = PasswordHash::hash("秘密'123");
    QVERIFY(stored.startsWith("$argon2id$"));
    QVERIFY(PasswordHash::isHashed(stored));
    // A new hash has to satisfy needsRehash at once, or a caller acting on it would hash the same
    // password again each time.
    QVERIFY(!PasswordHash::needsRehash(stored));
    QVERIFY(!stored.contains("秘密"));
    QVERIFY(PasswordHash::verify(stored, "秘密'123"));
    QVERIFY(!PasswordHash::verify(stored, "秘密'124"));
    QVERIFY(!PasswordHash::verify(stored, ""));
    // The stored text typed as the password must not match. Plain stored passwords are compared as
    // they stand, and a hashed one must not fall into that path.
    QVERIFY(!PasswordHash::verify(stored, stored));
    QVERIFY(PasswordHash::hash("a") != PasswordHash::hash("a")); // salted
    QCOMPARE(PasswordHash::hash(""), QString(""));              // no password, no hash
    QVERIFY(!PasswordHash::hash("").isNull());                  // stored as '', not NULL
}

void FoundationTest::storedPasswordForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<bool>("hashed");
    QTest::addColumn<bool>("rehash");
    // "密码123" as earlier versions stored it (1000 iterations).
    const QString pbkdf2 = "pbkdf2-sha256$1000$c2hvcC1zYWx0LTAwMDF4eQ==$Og2R6xBUh6UdlKvjXNo84VIor+3o7S7UHeO+w5DlLRo=";
    // The older form still verifies, but asks to be replaced by a new hash.
    QTest::newRow("pbkdf2, right") << pbkdf2 << "密码123" << true << true << true;
    QTest::newRow("pbkdf2, wrong") << pbkdf2 << "密码124" << false << true << true;
    QTest::newRow("pbkdf2, empty typed") << pbkdf2 << "" << false << true << true;
    // The prefix alone makes it a hashed form. Damaged contents then match nothing, and the text
    // is not compared as a plain password.
    QTest::newRow("pbkdf2, bad count") << "pbkdf2-sha256$x$y$z" << "x" << false << true << true;
    QTest::newRow("pbkdf2, cut short") << "pbkdf2-sha256$1000$c2hvcC1zYWx0LTAwMDF4eQ==" << "密码123" << false << true << true;
    QTest::newRow("argon2id, damaged") << "$argon2id$v=19$m=8,t=1,p=1$garbage" << "x" << false << true << true;
    // An empty stored value means no password: it matches empty input, refuses any typed text and
    // has nothing to rehash.
    QTest::newRow("no password") << "" << "" << true << false << false;
    QTest::newRow("no password, typed") << "" << "x" << false << false << false;
    // A plain password is compared directly, case included, and asks for a rehash.
    QTest::newRow("plain of an older database") << "old" << "old" << true << false << true;
    QTest::newRow("plain, other case") << "old" << "OLD" << false << false << true;
}

void FoundationTest::storedPasswordForms()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QFETCH(bool, hashed);
    QFETCH(bool, rehash);
    QCOMPARE(PasswordHash::verify(stored, typed), matches);
    QCOMPARE(PasswordHash::isHashed(stored), hashed);
    // needsRehash sees the stored form alone and is true in rows where the typed password is
    // wrong. A caller therefore has to verify before storing a hash of what was typed.
    QCOMPARE(PasswordHash::needsRehash(stored), rehash);
}

void FoundationTest::pathsNeverLeaveTheirFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("plain") << "提货单.fr3" << true;
    QTest::newRow("sub") << "sub/a.fr3" << true;
    QTest::newRow("dotdot") << "../txl.db" << false;
    // Backslashes count as separators on every platform, also where the file system takes them for
    // ordinary characters.
    QTest::newRow("backslash dotdot") << "..\\..\\etc\\passwd" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("drive") << "C:\\x" << false;
    // The first .. cancels a, the second one climbs out of the folder.
    QTest::newRow("inner dotdot") << "a/../../b" << false;
    QTest::newRow("empty") << "" << false;
}

void FoundationTest::pathsNeverLeaveTheirFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, allowed);
    QTemporaryDir dir;
    // An empty result is the refusal. Neither the report folder nor the named files exist here, so
    // the decision rests on the path alone.
    QCOMPARE(!AppPaths::inside(dir.path() + "/report", name).isEmpty(), allowed);
}

void FoundationTest::startupReportsDatabaseBeforeMissingIni()
{
    // Neither database nor ini file is there; the missing database is the one that gets reported.
    TestEnv env(false, false);
    QVERIFY(!env.started());
    QCOMPARE(env.restart(), Tdm::StartResult::DatabaseFailed);
    QVERIFY(env.data().startError().contains("数据库"));
}

void FoundationTest::startupMissingIni()
{
    // Here the database exists and just the ini file is missing, which gives a result and a text
    // of its own.
    TestEnv env(true, false);
    QCOMPARE(env.restart(), Tdm::StartResult::MissingIni);
    QCOMPARE(env.data().startError(), QStringLiteral("缺少本系统的Ini文件，项目不能启动"));
}

void FoundationTest::startupRefusesForeignOrGarbageFile()
{
    // The environment brings no database, so that the test can put its own files in that place.
    // The inner block closes each one before the restart reads it.
    TestEnv env(false, true);
    {
        QFile f(env.path("txl.db"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a database at all, just text");
    }
    QCOMPARE(env.restart(), Tdm::StartResult::DatabaseFailed);
    QFile::remove(env.path("txl.db"));
    {   // a real SQLite file of another program
        // A connection name of its own keeps this from replacing the default connection. The
        // handle and its query have to be gone before removeDatabase below, which is why they live
        // in a block.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        other.setDatabaseName(env.path("txl.db"));
        QVERIFY(other.open());
        QSqlQuery(other).exec("create table x(a)");
        other.close();
    }
    QSqlDatabase::removeDatabase("foreign");
    QCOMPARE(env.restart(), Tdm::StartResult::DatabaseFailed);
    // The file opens as valid SQLite, so the refusal has to come from looking at what is in it.
    QVERIFY(env.data().startError().contains("不是本系统的数据库"));
}

void FoundationTest::startupResetsRunState()
{
    TestEnv env;
    QVERIFY(env.started());
    // After a start nobody is logged in: user 0 and no branch.
    QCOMPARE(env.data().CurrentUserId, 0);
    QVERIFY(env.data().CurrentBranchCode.isEmpty());
    // A skin that does not exist gives an empty path and no error; a name that leads out of its
    // folder, as below, gives the same.
    env.data().settings().writeString("skindata", "skin", "nothere.skn");
    QVERIFY(env.data().skinFile().isEmpty());
    env.data().settings().writeString("skindata", "skin", "../sys.ini");
    QVERIFY(env.data().skinFile().isEmpty());
}

void FoundationTest::openingNeverCreatesTheFile()
{
    TestEnv env(false, true);
    QCOMPARE(env.restart(), Tdm::StartResult::DatabaseFailed);
    // SQLite normally creates a missing file when it opens it. The failed start must not leave an
    // empty database behind, which the next start would find in place of the real one.
    QVERIFY(!QFile::exists(env.path("txl.db")));
}

void FoundationTest::transactionCommitAndRollback()
{
    TestEnv env;
    auto db = env.data().db();
    {
        // Without commit() the destructor rolls back, so the end of the block decides what becomes
        // of the insert.
        Transaction t(db);
        Sql::exec(db, "insert into tceshi(t) values (?)", {"1"});
        t.commit();
    }
    {
        Transaction t(db);
        Sql::exec(db, "insert into tceshi(t) values (?)", {"2"});
        // no commit: rolled back
    }
    QCOMPARE(Sql::scalar(db, "select count(*) from tceshi").toInt(), 1);
    // a failed statement inside: nothing of the transaction stays
    try {
        // The insert of "3" succeeds and the next statement throws. The exception skips commit(),
        // and t is destroyed before the handler runs, so "3" is gone as well.
        Transaction t(db);
        Sql::exec(db, "insert into tceshi(t) values (?)", {"3"});
        Sql::exec(db, "insert into no_such_table values (1)");
        t.commit();
        QFAIL("expected failure");
    } catch (const DbError&) {
    }
    QCOMPARE(Sql::scalar(db, "select count(*) from tceshi").toInt(), 1);
    // A transaction left open would swallow the work of whoever uses the connection next.
    QVERIFY(!Transaction::isActive(db));
}

void FoundationTest::innerFailureUndoesEverything()
{
    TestEnv env;
    auto db = env.data().db();
    {
        Transaction outer(db);
        Sql::exec(db, "insert into tceshi(t) values ('a')");
        {
            Transaction inner(db);
            Sql::exec(db, "insert into tceshi(t) values ('b')");
            inner.commit(); // commits nothing by itself
        }
        // The inner commit leaves the outer transaction open; its row 'b' therefore goes when the
        // outer one ends without commit.
        QVERIFY(Transaction::isActive(db));
    } // outer not committed
    QCOMPARE(Sql::scalar(db, "select count(*) from tceshi").toInt(), 0);
    {
        Transaction outer(db);
        Sql::exec(db, "insert into tceshi(t) values ('a')");
        {
            Transaction inner(db);
            Sql::exec(db, "insert into tceshi(t) values ('b')");
        } // inner failed
        // An inner transaction that ends without commit spoils the outer one. Its commit throws,
        // so the caller cannot take a half-done job for stored, and 'a' is undone too.
        QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
    }
    QCOMPARE(Sql::scalar(db, "select count(*) from tceshi").toInt(), 0);
    {
        Transaction outer(db);
        { Transaction inner(db); Sql::exec(db, "insert into tceshi(t) values ('ok')"); inner.commit(); }
        outer.commit();
    }
    // Both levels committed, so exactly the row 'ok' remains.
    QCOMPARE(Sql::scalar(db, "select count(*) from tceshi").toInt(), 1);
}

void FoundationTest::boundValuesAreNeverSql()
{
    TestEnv env;
    auto db = env.data().db();
    const QString hostile = QStringLiteral("x'); delete from tceshi; --\0%_");   // the NUL and all after it too
    Sql::exec(db, "insert into tceshi(t) values (?)", {hostile});
    Sql::exec(db, "insert into tceshi(t) values (?)", {"50%"});
    // The comparison with = covers the text at its full length, so a value cut at the NUL would
    // not be equal.
    QCOMPARE(Sql::scalar(db, "select t from tceshi where t=?", {hostile}).toString(), hostile);
    // Unescaped, % would match both rows. SQLite's LIKE reads a text up to its first NUL, so the %
    // behind it in the hostile row does not count and "50%" is the one match.
    QCOMPARE(Sql::scalar(db, "select count(*) from tceshi where t like ? escape '\\'",
                         {Sql::containsPattern("%")}).toInt(), 1);
    // An unescaped _ would stand for any character and match both rows. Taken literally it is
    // found in neither, as the one in the hostile row lies behind the NUL.
    QCOMPARE(Sql::scalar(db, "select count(*) from tceshi where t like ? escape '\\'",
                         {Sql::containsPattern("_")}).toInt(), 0);
}

// Statements run to their end are kept prepared per connection: a failed run, a closed and
// reopened connection and another file under the same connection name must each get what a
// fresh statement would.
void FoundationTest::keptStatementsFollowTheirConnection()
{
    QTemporaryDir dir;
    const QString name = QStringLiteral("kept-statements");
    const auto open = [&](const QString& file) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir.filePath(file));
        QVERIFY(db.open());
    };
    // Fetches the handle anew each time, so no copy is still held when removeDatabase runs. The
    // false keeps the lookup from opening a closed connection by itself.
    const auto db = [&] { return QSqlDatabase::database(name, false); };
    const QString insert = QStringLiteral("insert into t (k) values (?)");
    const QString count = QStringLiteral("select count(*) from t where k = ?");

    open(QStringLiteral("a.db"));
    Sql::exec(db(), "create table t (k text primary key)");
    QCOMPARE(Sql::exec(db(), insert, {"x"}), 1);
    // The failed run must not spoil the kept statement, which is used again right away for "y".
    QVERIFY_THROWS_EXCEPTION(DbError, Sql::exec(db(), insert, {"x"}));   // the same key again
    QCOMPARE(Sql::exec(db(), insert, {"y"}), 1);
    QCOMPARE(Sql::scalar(db(), count, {"y"}).toInt(), 1);

    db().close();
    // Closing ends the statements prepared on the connection, so the same SQL text has to be
    // prepared again after reopening.
    QVERIFY(db().open());
    QCOMPARE(Sql::exec(db(), insert, {"z"}), 1);
    QCOMPARE(Sql::scalar(db(), count, {"z"}).toInt(), 1);

    // The name stays and the file changes. A statement kept by name alone would still belong to
    // a.db, where "x" is already present.
    QSqlDatabase::removeDatabase(name);
    open(QStringLiteral("b.db"));
    Sql::exec(db(), "create table t (k text primary key)");
    QCOMPARE(Sql::exec(db(), insert, {"x"}), 1);   // not refused: a new file
    QCOMPARE(Sql::scalar(db(), count, {"y"}).toInt(), 0);
    QCOMPARE(Sql::scalar(db(), "select count(*) from t").toInt(), 1);
    db().close();
    QSqlDatabase::removeDatabase(name);
}

// A null QString (an edit nobody filled) is stored as empty text; a null value (QVariant(), or one
// read from a NULL column and handed on) is NULL, so a statement asking `? IS NULL` of it is told so.
void FoundationTest::textIsBoundAsTextNullOnlyOnPurpose()
{
    TestEnv env;
    auto db = env.data().db();
    // A NULL read from the database, to be handed on as a bound value in the cases below.
    const QVariant readNull = Sql::scalar(db, "select cast(null as text)");
    // The first and third cases are both of type QString: one holds a null string, the other holds
    // no value. The first is stored as text and the third as NULL, so the type alone does not
    // decide.
    const QList<std::pair<QVariant, QString>> cases{
        {QString(), "text"},
        {QStringLiteral(""), "text"},
        {QVariant(QMetaType(QMetaType::QString)), "null"},
        {readNull, "null"},
        {QVariant(), "null"},
        {QVariant(QMetaType(QMetaType::Double)), "null"},
    };
    for (const auto& [value, type] : cases) {
        // Leaves a single row, so that typeof below reads the value just inserted.
        Sql::exec(db, "delete from tceshi");
        Sql::exec(db, "insert into tceshi(t) values (?)", {value});
        QCOMPARE(Sql::scalar(db, "select typeof(t) from tceshi").toString(), type);
        QCOMPARE(Sql::scalar(db, "select ? is null", {value}).toBool(), type == "null");
        // Binds the same value through a Statement as well, since scalar is not the only way to
        // run a query.
        Sql::Statement asked(db, "select ? is null", {value});
        QVERIFY(asked.next());
        QCOMPARE(asked.number(0) == 1, type == "null");
    }
    // The loop leaves one row in the table, so the answer hangs on the condition. Bound as NULL,
    // the comparison with '' would be NULL and no row would be found.
    QVERIFY(Sql::exists(db, "select 1 from tceshi where ? = ''", {QString()}));
}

void FoundationTest::slotGuardTurnsErrorsIntoMessages()
{
    // Stands in for the message boxes and records them, so it has to exist before the first
    // guarded call.
    ScriptedPrompt prompt;
    QVERIFY(!guarded([] { throw AppError("库存不足"); }));
    // Exceptions other than AppError are also caught and shown, and guarded returns false for them
    // too.
    QVERIFY(!guarded([] { throw std::runtime_error("boom"); }));
    QVERIFY(guarded([] {}));
    // Two failures make two messages; the call that succeeds shows none.
    QCOMPARE(prompt.calls.size(), 2);
    QCOMPARE(prompt.calls[0].text, QStringLiteral("库存不足"));
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("error"));
}

void FoundationTest::callerOrders()
{
    const QStringList order{"xs_xs_frm", "jinhuo_frm", "khth_frm"};
    // The first list sets the priority and the second says what is open: jinhuo_frm comes before
    // khth_frm in order, although it was listed after it as open.
    QCOMPARE(FormRegistry::firstOpen(order, {"khth_frm", "jinhuo_frm"}), QStringLiteral("jinhuo_frm"));
    QCOMPARE(FormRegistry::firstOpen(order, {"other"}), QString());
    // The result follows the sequence of order, not that of the open forms.
    QCOMPARE(FormRegistry::everyOpen(order, {"khth_frm", "xs_xs_frm"}),
             (QStringList{"xs_xs_frm", "khth_frm"}));
    QObject a;
    a.setObjectName("xs_xs_frm");
    {
        // A form counts as open for as long as its registration lives. The object has to outlive
        // it, and does here, being declared outside the block.
        FormRegistration reg(&a);
        QVERIFY(FormRegistry::isOpen("xs_xs_frm"));
        QCOMPARE(FormRegistry::find("xs_xs_frm"), &a);
    }
    QVERIFY(!FormRegistry::isOpen("xs_xs_frm"));
}

QTEST_GUILESS_MAIN(FoundationTest)
#include "tst_foundation.moc"
