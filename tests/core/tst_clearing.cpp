/*
 * Runs the three clearings, of everything, of business data and of the hidden list, on a filled
 * shop and holds the result to the table lists DataClearing itself gives out. Each test builds its
 * environment and then the shop in it, notes the counts where it needs them, clears, and compares
 * rows, sums and the modify value. Other tests make a clearing fail and expect the shop unchanged,
 * or follow the access code from unset through hashed to removed.
 */
#include "core/AppError.h"
#include "core/DataClearing.h"
#include "core/PasswordHash.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "support/ClearingShop.h"
#include "support/TestEnv.h"

#include <QtTest>

namespace {

// Duplicates fall away in a set, so a table listed twice makes the set smaller than its list.
QSet<QString> setOf(const QStringList& l) { return QSet<QString>(l.begin(), l.end()); }
}

class ClearingTest : public QObject {
    Q_OBJECT
private slots:
    void listsAreThoseOfTheShop();
    void clearAllKeepsMarkedUsersAndTheirGrants();
    void clearBusinessKeepsMasterDataAndGrants_data();
    void clearBusinessKeepsMasterDataAndGrants();
    void clearHiddenKeepsPointsLoansAndOtherIncome();
    void failureRollsEverythingBack_data();
    void failureRollsEverythingBack();
    void missingTablesAreSkippedUnknownNamesRefused();
    void withoutTheDocumentTablesNothingIsCleared();
    void accessCodeIsKeptAsHash();
    void fileWorkTablesClearedBesideASummarysTempTables();
};

// Every name of the lists is a table of the schema (a misspelt one would be skipped as a table the
// file does not hold), named once, and the business lists lie within the whole one. Which
// tables each kind needs cleared is held to the kinds by the document tests.
void ClearingTest::listsAreThoseOfTheShop()
{
    TestEnv env;   // installs the documents' tables
    const QStringList schema = Schema::tableNames();
    const QStringList all = DataClearing::allTables();
    QVERIFY(!all.isEmpty());
    QCOMPARE(setOf(all).size(), all.size());
    for (const QString& t : all)
        QVERIFY2(schema.contains(t, Qt::CaseInsensitive), qPrintable(t + " is not in the schema"));
    QVERIFY(setOf(all).contains(setOf(DataClearing::businessTables())));
    // The lists are nested: hidden within business, business within all.
    QVERIFY(setOf(DataClearing::businessTables()).contains(setOf(DataClearing::hiddenTables())));
    // the business lists keep the grants as they keep the users
    QVERIFY(!DataClearing::businessTables().contains("logpass"));
    QVERIFY(!DataClearing::businessTables().contains("log"));
}

void ClearingTest::clearAllKeepsMarkedUsersAndTheirGrants()
{
    TestEnv env;
    Shop shop(env);
    DataClearing::clearAll();
    // The users and their grants are left out because only some of their rows go; they are checked
    // by id below. Tables the file does not hold are passed over.
    for (const QString& t : DataClearing::allTables())
        if (t != "log" && t != "logpass" && Sql::tableExists(env.data().db(), t))
            QVERIFY2(shop.rows(t) == 0, qPrintable(t));
    // The inner select sorts the ids, so the joined text can be compared as a whole.
    QCOMPARE(env.data().scalar("select group_concat(id) from (select id from log order by id)").toString(),
             QStringLiteral("2,11"));
    // Clearing everything blanks the passwords of the users it keeps; clearing business data
    // leaves them alone.
    QCOMPARE(env.data().scalar("select count(*) from log where password <> ''").toInt(), 0);
    QCOMPARE(env.data().scalar("select group_concat(distinct logid) from (select logid from logpass order by logid)")
                 .toString(), QStringLiteral("2,11"));
    // The business and hidden clearings leave six grants; here the four of users 2 and 11 remain.
    QCOMPARE(shop.rows("logpass"), 4);
    QVERIFY(shop.rows("pass") > 0);     // the rights tree is no data
    QVERIFY(shop.rows("tceshi") > 0);   // numbering goes on
    // A clearing that goes through leaves this at 0; one that fails or is refused leaves it at 1.
    QCOMPARE(shop.modify(), 0);
    QVERIFY(env.data().company().userunitname.isEmpty());
}

void ClearingTest::clearBusinessKeepsMasterDataAndGrants_data()
{
    QTest::addColumn<bool>("all");
    QTest::newRow("no option") << false;
    QTest::newRow("every option") << true;
}

void ClearingTest::clearBusinessKeepsMasterDataAndGrants()
{
    QFETCH(bool, all);
    TestEnv env;
    Shop shop(env);
    const auto before = shop.counts();
    DataClearing::Options o;
    // One value goes into all seven options, so the rows test none and all of them but no mixture.
    o.clearStock = o.supplierReceivable = o.supplierPayable = o.supplierSettled = all;
    o.customerReceivable = o.customerPayable = o.customerSettled = all;
    DataClearing::clearBusiness(o);
    for (const QString& t : before.keys()) {
        // What happens to the stock table depends on clearStock, so it is checked separately
        // below.
        if (t == "kc")
            continue;
        // A listed table must be empty and any other must keep its former count, so a master table
        // emptied by mistake fails as well.
        const int expected = DataClearing::businessTables().contains(t) ? 0 : before.value(t);
        QVERIFY2(shop.rows(t) == expected, qPrintable(t));
    }
    QCOMPARE(shop.rows("log"), 3);
    QCOMPARE(env.data().scalar("select count(*) from log where password = ''").toInt(), 0);
    QCOMPARE(shop.rows("logpass"), 6);
    if (all) {
        QCOMPARE(shop.rows("kc"), 0);
        QCOMPARE(shop.sum("gy", "qiankuanje + yucunje + jiesuanje"), 0.0);
        QCOMPARE(shop.sum("khinfo", "qiankuanje + yucunje + jiesuanje"), 0.0);
    } else {
        // Without the option both stock rows stay and only their quantities go to zero. The
        // supplier and customer balances keep their totals of 60 and 63.
        QCOMPARE(shop.rows("kc"), 2);
        QCOMPARE(shop.sum("kc", "kcshuliang"), 0.0);
        QCOMPARE(shop.sum("gy", "qiankuanje + yucunje + jiesuanje"), 60.0);
        QCOMPARE(shop.sum("khinfo", "qiankuanje + yucunje + jiesuanje"), 63.0);
    }
    QCOMPARE(shop.sum("gscc", "jine"), 155.5);   // accounts untouched
    QCOMPARE(shop.modify(), 0);
}

void ClearingTest::clearHiddenKeepsPointsLoansAndOtherIncome()
{
    TestEnv env;
    Shop shop(env);
    const auto before = shop.counts();
    DataClearing::clearHidden();
    for (const QString& t : before.keys()) {
        if (t == "kc")
            continue;
        const int expected = DataClearing::hiddenTables().contains(t) ? 0 : before.value(t);
        QVERIFY2(shop.rows(t) == expected, qPrintable(t));
    }
    // The loop above takes its expectation from the list, so a table wrongly added to the list
    // would pass there. These five are therefore named outright.
    for (const char* kept : {"jfmx", "khjiehuo", "jiehuo", "gsqtsr", "gsqtzc"})
        QVERIFY(shop.rows(kept) > 0);
    QCOMPARE(shop.rows("gscc"), 2);
    // The accounts stay and lose their balances; abs keeps a plus and a minus from cancelling out
    // to zero.
    QCOMPARE(shop.sum("gscc", "abs(jine)"), 0.0);
    QCOMPARE(shop.rows("kc"), 2);            // stock rows are not in its list
    QCOMPARE(shop.sum("kc", "kcshuliang"), 7.0);
    QCOMPARE(shop.rows("logpass"), 6);
    QCOMPARE(shop.modify(), 0);
}

void ClearingTest::failureRollsEverythingBack_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("blocked");
    // The block sits on the last table, so the tables before it are already emptied when the error
    // comes and must get their rows back.
    QTest::newRow("all, last table") << "all" << "jiehuo";
    QTest::newRow("business, stock option") << "business" << "kc";
    QTest::newRow("hidden, account reset") << "hidden" << "gscc";
}

void ClearingTest::failureRollsEverythingBack()
{
    QFETCH(QString, which);
    QFETCH(QString, blocked);
    TestEnv env;
    Shop shop(env);
    // A clearing may delete a table's rows or only reset their values, so both are blocked. The
    // abort undoes just the statement it stops; what earlier statements did is left for the
    // clearing to roll back.
    for (const char* op : {"DELETE", "UPDATE"})
        env.data().ExecTempSQL(QString("create trigger block_%1_%2 before %2 on %1 begin select raise(abort, 'locked'); end")
                                   .arg(blocked, op));
    const auto before = shop.counts();
    const double accounts = shop.sum("gscc", "jine");
    DataClearing::Options o;
    o.clearStock = true;
    QVERIFY_THROWS_EXCEPTION(AppError, which == "all"        ? DataClearing::clearAll()
                                       : which == "business" ? DataClearing::clearBusiness(o)
                                                             : DataClearing::clearHidden());
    QCOMPARE(shop.counts(), before);
    // Balances are compared as well because a reset account changes no row count.
    QCOMPARE(shop.sum("gscc", "jine"), accounts);
    QCOMPARE(env.data().scalar("select count(*) from log where password = ''").toInt(), 0);
    QCOMPARE(shop.modify(), 1);
}

void ClearingTest::missingTablesAreSkippedUnknownNamesRefused()
{
    TestEnv env;
    Shop shop(env);
    env.data().ExecTempSQL("drop table cfsp");
    env.data().ExecTempSQL("drop table thc1");
    DataClearing::clearAll();
    // The clearing carried on past the two dropped tables.
    QCOMPARE(shop.rows("yewuzhu"), 0);
    QVERIFY_THROWS_EXCEPTION(AppError, DataClearing::clearTables({"sp; drop table log"}));
    // A real table is refused too when it is not one the clearings may empty.
    QVERIFY_THROWS_EXCEPTION(AppError, DataClearing::clearTables({"pass"}));
    QVERIFY(shop.rows("pass") > 0);
}

// The document tables come from the kinds at the start; a run without them clears nothing
// rather than everything but the documents.
void ClearingTest::withoutTheDocumentTablesNothingIsCleared()
{
    TestEnv env;
    Shop shop(env);
    const auto before = shop.counts();
    const QStringList installed = DataClearing::documentTables();
    QVERIFY(installed.contains("yewuzhu") && installed.contains("gsccmx"));
    // The call hands out the list itself, not a copy, so emptying it acts on the clearings below.
    // The copy taken above is put back afterwards.
    DataClearing::documentTables().clear();
    DataClearing::Options o;
    o.clearStock = true;
    QVERIFY_THROWS_EXCEPTION(AppError, DataClearing::clearAll());
    QVERIFY_THROWS_EXCEPTION(AppError, DataClearing::clearBusiness(o));
    QVERIFY_THROWS_EXCEPTION(AppError, DataClearing::clearHidden());
    DataClearing::documentTables() = installed;
    QCOMPARE(shop.counts(), before);
    QCOMPARE(shop.modify(), 1);
}

void ClearingTest::accessCodeIsKeptAsHash()
{
    TestEnv env;
    IniFile& ini = env.data().settings();
    QVERIFY(!DataClearing::hiddenClearingAvailable());
    // While no code is set, nothing matches, not even an empty entry.
    QVERIFY(!DataClearing::checkAccessCode(""));
    QVERIFY(!DataClearing::checkAccessCode("1234"));

    DataClearing::setAccessCode("4711");
    const QString stored = ini.readString(DataClearing::codeSection(), DataClearing::codeKey());
    QVERIFY(PasswordHash::isHashed(stored));
    QVERIFY(!stored.contains("4711"));
    QVERIFY(DataClearing::hiddenClearingAvailable());
    QVERIFY(DataClearing::checkAccessCode("4711"));
    QVERIFY(!DataClearing::checkAccessCode("4712"));
    QVERIFY(!DataClearing::checkAccessCode(""));

    // a code written by hand in clear is hashed at its first use
    ini.writeString(DataClearing::codeSection(), DataClearing::codeKey(), "8888");
    // This call is the first use and does the hashing, so it has to come before the stored value
    // is read again.
    QVERIFY(DataClearing::hiddenClearingAvailable());
    QVERIFY(PasswordHash::isHashed(ini.readString(DataClearing::codeSection(), DataClearing::codeKey())));
    QVERIFY(DataClearing::checkAccessCode("8888"));

    // An empty code takes the access away instead of being stored as a code that an empty entry
    // would match.
    DataClearing::setAccessCode("");
    QVERIFY(!DataClearing::hiddenClearingAvailable());
}

// A summary fills TEMP tables named like the file's work tables on the run's connection; a
// clearing afterwards empties the file's rows, not the TEMP copies.
void ClearingTest::fileWorkTablesClearedBesideASummarysTempTables()
{
    TestEnv env;
    Shop shop(env);
    for (const char* table : {"temp", "tempjh"}) {
        const QString t = QString::fromLatin1(table);
        // WHERE 0 copies the columns without rows. From here on the plain name means the TEMP
        // table, so the file's table has to be reached through main.
        env.data().ExecTempSQL(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM main.%1 WHERE 0").arg(t));
        env.data().ExecTempSQL(QStringLiteral("INSERT INTO main.%1 DEFAULT VALUES").arg(t));
    }
    DataClearing::clearBusiness(DataClearing::Options{});
    // Counting by the plain name would read the TEMP table, which is empty anyway, and prove
    // nothing.
    for (const char* table : {"temp", "tempjh"})
        QVERIFY2(env.data().scalar(QStringLiteral("SELECT count(*) FROM main.%1").arg(QLatin1String(table))).toInt() == 0,
                 table);
}

QTEST_MAIN(ClearingTest)
#include "tst_clearing.moc"
