// A file of an older version than the program's opens, so that the upgrade (升级数据库) can reach it,
// but takes no posting or delete until it is upgraded: a posting into a file without the later
// columns, or a delete in a file without the unit history, would trust what it should not.
#include "core/AppError.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/SchemaUpgrade.h"
#include "core/SchemaVersion.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "platform/AppPaths.h"
#include "stock/UnitDocuments.h"
#include "support/OlderDatabase.h"
#include "support/TestEnv.h"
#include "support/Thrown.h"

#include <QTest>

namespace {
using namespace UnitDocuments;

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
        const QString file = AppPaths::databaseFile();
        OlderDatabase::create(file);
        QCOMPARE(env.restart(), Tdm::StartResult::Ok);
        if (version > 0) {
            SchemaUpgrade::upgradeFileAt(file, {});
            Sql::exec(dm().db(), QStringLiteral("PRAGMA user_version=%1").arg(version));
            QCOMPARE(env.restart(), Tdm::StartResult::Ok);
        }
        QCOMPARE(Schema::storedVersion(dm().db()), version);
        const QString older = Database::olderFileText(version);
        QVERIFY(older.contains(QStringLiteral("升级数据库")));
        QCOMPARE(Database::olderFileRefusal(dm().db()), older);
        SampleShop::load({.cash = 1000, .units = {}});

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
