// A file of an older version than the program's opens, so that the upgrade (升级数据库) can reach it,
// but takes no posting or delete until it is upgraded: a posting into a file without the later
// columns, or a delete in a file without the unit history, would trust what it should not.
#include "core/AppError.h"
#include "core/Database.h"
#include "core/LoginIdentity.h"
#include "core/Numbers.h"
#include "core/PasswordHash.h"
#include "core/Schema.h"
#include "core/SchemaUpgrade.h"
#include "core/SchemaVersion.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "masterdata/MemberLevels.h"
#include "masterdata/Reminders.h"
#include "platform/AppPaths.h"
#include "sales/SalesQueries.h"
#include "stock/LoanQueries.h"
#include "stock/StockLedger.h"
#include "stock/UnitDocuments.h"
#include "support/FileContents.h"
#include "support/OlderDatabase.h"
#include "support/TestEnv.h"
#include "support/Thrown.h"

#include <QTest>

namespace {
using namespace UnitDocuments;

// The program started on a file made by an earlier version (0), or brought by the upgrade's
// numbered steps only as far as the given version.
void startOnOlderFile(TestEnv& env, int version)
{
    const QString file = AppPaths::databaseFile();
    OlderDatabase::create(file);
    QCOMPARE(env.restart(), Tdm::StartResult::Ok);
    if (version > 0) {
        SchemaUpgrade::upgradeFileAt(file, {});
        Sql::exec(dm().db(), QStringLiteral("PRAGMA user_version=%1").arg(version));
        QCOMPARE(env.restart(), Tdm::StartResult::Ok);
    }
    QCOMPARE(Schema::storedVersion(dm().db()), version);
}

// The administrator's stored password, and one an older file kept in clear.
QString adminPassword()
{
    return Sql::scalar(dm().db(), QStringLiteral("SELECT password FROM log WHERE name = ?"),
                       {Schema::administratorName()})
        .toString();
}
const QString kInClear = QStringLiteral("1234");
void keepPasswordInClear()
{
    const Database::OlderFileWrites planting;
    Sql::exec(dm().db(), QStringLiteral("UPDATE log SET password = ? WHERE name = ?"),
              {kInClear, Schema::administratorName()});
}

// A write of the program that an older file meets before its upgrade; what it says (empty: it
// went through without a word).
using Write = std::function<QString()>;

// What a posting or a delete would change.
QStringList written()
{
    QStringList out;
    for (const char* table : {"jh", "jhc", "yewuzhu", "yewuc", "spch", "kc", "gscc", "gy", "gyhk", "gsccmx", "tceshi",
                              "spchyd"})
        if (Sql::tableExists(dm().db(), QString::fromLatin1(table)))
            out << Db::tableDump(QString::fromLatin1(table));
    out << QString::number(Schema::storedVersion(dm().db()));
    return out;
}

using Thrown::messageOf;
}
Q_DECLARE_METATYPE(Write)

class OlderFileTest : public QObject {
    Q_OBJECT
private slots:
    void postingWaitsForTheUpgrade_data()
    {
        QTest::addColumn<int>("version");
        for (int v = 0; v < Schema::CurrentVersion; ++v)
            QTest::newRow(qPrintable(QStringLiteral("version %1").arg(v))) << v;
    }
    // Each older version the upgrade knows: the file made by an earlier version (0), or one its
    // numbered steps brought as far as the version. It opens and says it must be upgraded first; a
    // posting and a delete are refused in those words, nothing written; after the upgrade (the
    // wizard's part, on a connection of its own) the same posting goes through.
    void postingWaitsForTheUpgrade()
    {
        QFETCH(int, version);
        TestEnv env(false);
        startOnOlderFile(env, version);
        const QString file = AppPaths::databaseFile();
        const QString older = Database::olderFileText(version);
        QVERIFY(older.contains(QStringLiteral("升级数据库")));
        QCOMPARE(Database::olderFileRefusal(dm().db()), older);
        {
            const Database::OlderFileWrites planting;
            SampleShop::load({.cash = 1000, .units = {}});
        }

        const QStringList before = written();
        QCOMPARE(messageOf([] { PurchasePosting::post(purchaseDraft({"N-1"})); }), older);
        QCOMPARE(messageOf([] { SalePosting::remove(QStringLiteral("XS7")); }), older);
        QCOMPARE(written(), before);

        SchemaUpgrade::upgradeFileAt(file, {});
        QCOMPARE(Database::olderFileRefusal(dm().db()), QString());
        const QString number = PurchasePosting::post(purchaseDraft({"N-1"}));
        QCOMPARE(Db::cellText("SELECT liushuihao FROM jh WHERE liushuihao = ?", {number}), number);
        QCOMPARE(Db::cellText("SELECT ch1 FROM spch WHERE sl = 1"), QString("N-1"));
    }

    void everyWriteWaitsForTheUpgrade_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<Write>("write");
        QTest::addColumn<bool>("refused");
        const QList<std::pair<const char*, std::pair<Write, bool>>> writes{
            // an entry form draws its number when it opens
            {"number drawn", {[] { return Thrown::messageOf([] { NextBillNo(QStringLiteral("JH")); }); }, true}},
            // the login works with the password kept in clear and leaves it so
            {"login with a password in clear",
             {[] {
                  const Login::Outcome outcome = Login::attempt(Schema::administratorName(), kInClear);
                  return outcome == Login::Outcome::Ok ? QString() : Login::messageFor(outcome);
              },
              false}},
            {"reminder added",
             {[] {
                  return Thrown::messageOf([] {
                      Reminders::Reminder r;
                      r.title = QStringLiteral("回访");
                      r.date = QDate(2024, 5, 6);
                      if (const QString refusal = Reminders::save(r); !refusal.isEmpty())
                          throw AppError(refusal);
                  });
              },
              true}},
            {"sale's remark",
             {[] {
                  return Thrown::messageOf(
                      [] { SalesQueries::updateSaleRemark(QStringLiteral("XS7"), QStringLiteral("已回访")); });
              },
              true}},
            {"member level deleted",
             {[] {
                  return Thrown::messageOf([] {
                      MemberLevels::remove(Sql::scalar(dm().db(), QStringLiteral("SELECT min(id) FROM djjf")).toLongLong());
                  });
              },
              true}},
            {"zero stock purged", {[] { return Thrown::messageOf([] { StockLedger::purgeZeroRows(); }); }, true}},
            {"loans at zero purged", {[] { return Thrown::messageOf([] { LoanQueries::purgeZeroBalances(); }); }, true}},
        };
        for (const int version : {0, 6})
            for (const auto& [name, write] : writes)
                QTest::newRow(qPrintable(QStringLiteral("version %1, %2").arg(version).arg(QLatin1String(name))))
                    << version << write.first << write.second;
    }
    // Nothing writes to an older file before its upgrade, whatever the write and whether a
    // transaction holds it: each is refused in the upgrade's words (never the engine's, though a
    // version-0 file lacks the tables and columns some of them name), or goes on without writing.
    void everyWriteWaitsForTheUpgrade()
    {
        QFETCH(int, version);
        QFETCH(Write, write);
        QFETCH(bool, refused);
        TestEnv env(false);
        startOnOlderFile(env, version);
        keepPasswordInClear();
        {
            // what the writes would change: a member level, a product's emptied stock row and loan
            const Database::OlderFileWrites planting;
            Sql::exec(dm().db(), QStringLiteral("INSERT INTO djjf (hydj, jfxx, jfsx) VALUES ('银卡', 0, 100)"));
            Sql::exec(dm().db(), QStringLiteral("INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES ('SP3', 'CK1', 0)"));
            if (Sql::tableExists(dm().db(), QStringLiteral("jiehuo")))
                Sql::exec(dm().db(), QStringLiteral("INSERT INTO jiehuo (khbianhao, spbianhao, shuliang) VALUES ('KH1', 'SP3', 0)"));
        }
        QVERIFY(PasswordHash::needsRehash(adminPassword()));
        const QStringList before = FileContents::now();

        QCOMPARE(write(), refused ? Database::olderFileText(version) : QString());
        QCOMPARE(FileContents::now(), before);
    }

    // The password kept in clear is stored as new ones are at the first login after the upgrade.
    void loginRehashesOnlyAfterTheUpgrade()
    {
        TestEnv env(false);
        startOnOlderFile(env, 0);
        keepPasswordInClear();
        QCOMPARE(Login::attempt(Schema::administratorName(), kInClear), Login::Outcome::Ok);
        QCOMPARE(adminPassword(), kInClear);
        SchemaUpgrade::upgradeFileAt(AppPaths::databaseFile(), {});
        QCOMPARE(Login::attempt(Schema::administratorName(), kInClear), Login::Outcome::Ok);
        QVERIFY(!PasswordHash::needsRehash(adminPassword()));
        QVERIFY(PasswordHash::verify(adminPassword(), kInClear));
    }

    // A current file is not held back, nor a connection the program did not open as its file.
    void currentFileWrites()
    {
        TestEnv env;
        QCOMPARE(Database::olderFileRefusal(dm().db()), QString());
        SampleShop::load({.cash = 1000, .units = {}});
        PurchasePosting::post(purchaseDraft({"N-1"}));
        QCOMPARE(Db::count("spch"), 1);
    }
};

QTEST_GUILESS_MAIN(OlderFileTest)
#include "tst_olderfile.moc"
