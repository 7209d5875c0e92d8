// The upgrade's numbered steps: each runs once, by the file's user_version. Step 2 makes the sales
// summary's day totals and fills them from the lines an older file already holds; step 4 rebuilds
// the unit history from the documents; step 5 makes the day totals again with the count of lines
// with a cost; step 6 gives the unit history the column of each unit's row; step 7 names every
// row's unit and keeps what the unit was before the move; step 8 brings a sale's open arrears to
// the fen; step 9 widens the lines' date indexes.
#include "core/Database.h"
#include "core/Schema.h"
#include "core/SchemaTotals.h"
#include "core/SchemaUpgrade.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "platform/AppPaths.h"
#include "support/DbFixture.h"
#include "support/OlderDatabase.h"
#include "support/PostingHarness.h"
#include "support/TestEnv.h"
#include "stock/SerialTrace.h"
#include "stock/UnitDocuments.h"

#include <QtTest>

namespace {
// The totals as kept, and the rows kept but not counted from the lines or counted but not kept.
QStringList kept() { return Db::rows("SELECT " + SalesTotals::columns() + " FROM tjxsri ORDER BY 1, 2, 3, 4, 5"); }
QStringList differences()
{
    const QString k = QStringLiteral("SELECT %1 FROM tjxsri").arg(SalesTotals::columns());
    const QString c = QStringLiteral("SELECT * FROM (") + SalesTotals::fromLinesSql() + QLatin1Char(')');
    return Db::rows(QStringLiteral("SELECT '+', * FROM (%1 EXCEPT %2) UNION ALL SELECT '-', * FROM (%2 EXCEPT %1)").arg(k, c));
}
// The triggers and the table as the file declares them, and its version.
QString schemaOfTotals()
{
    return Db::rows("SELECT type, name, sql FROM sqlite_master WHERE name LIKE 'tjxsri%' ORDER BY name").join('\n')
           + QStringLiteral("\nversion %1").arg(Schema::storedVersion(dm().db()));
}

// Dated lines of both halves, a customer left empty, a quantity and an amount left NULL.
void someLines()
{
    Db::exec("INSERT INTO yewuc (liushuihao, xsrq, spbianhao, ckbianhao, ywybianhao, khbianhao, shuliang, xjjine, avgprice) VALUES "
             "('XS1', '2024-05-01', 'SP1', 'K1', 'Y1', 'KH1', 2, 2000, 800.5), "
             "('XS1', '2024-05-01', 'SP2', 'K1', 'Y1', 'KH1', 1, 19.99, 10), "
             "('XS2', '2024-05-02', 'SP1', 'K2', 'Y2', NULL, NULL, 1000, 800), "
             "('XS3', '2024-05-01', 'SP3', 'K2', 'Y2', 'kh1', 1, NULL, NULL)");
    Db::exec("INSERT INTO thc (liushuihao, thrq, spbianhao, ckbianhao, ywybianhao, khbianhao, shuliang, xjjine, avgprice) VALUES "
             "('TH1', '2024-05-02', 'SP1', 'K1', 'Y1', 'KH1', 1, 1000, 800.5)");
}
}

class UpgradeStepsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;
    // The files set back here take the writes of the versions they stand for.
    std::optional<Database::OlderFileWrites> m_olderWrites;

private slots:
    void init() { m_olderWrites.emplace(); }
    void cleanup()
    {
        m_env.reset();
        m_olderWrites.reset();
    }

    // A file of the first versions (no version at all) gets the totals of the lines it holds, and
    // the triggers keep them from then on.
    void olderFileGetsItsDayTotals()
    {
        m_env = std::make_unique<TestEnv>(false);
        OlderDatabase::create(AppPaths::databaseFile());
        QCOMPARE(m_env->restart(), Tdm::StartResult::Ok);
        someLines();
        QVERIFY(!SalesTotals::kept(dm().db()));
        SchemaUpgrade().run();
        QCOMPARE(Schema::storedVersion(dm().db()), Schema::CurrentVersion);
        QVERIFY(SalesTotals::kept(dm().db()));
        QVERIFY(kept().size() > 10);
        QCOMPARE(differences(), QStringList{});
        // 2024-05-01, both customers' codes one key as the summary groups them: KH1 and kh1
        QCOMPARE(Db::rows("SELECT rq, upper(k), kn, q, a, c, nq, na, n FROM tjxsri WHERE kind = 0 AND th = 0 ORDER BY rq, kn"),
                 (QStringList{"2024-05-01|KH1|0|40000|20199900|16110000|3|2|3", "2024-05-02||1|0|10000000|0|0|1|1"}));
        Db::exec("INSERT INTO yewuc (liushuihao, xsrq, spbianhao, shuliang, xjjine) VALUES ('XS9', '2024-06-01', 'SP1', 1, 5)");
        QCOMPARE(differences(), QStringList{});
    }

    // Running the upgrade again changes nothing; the step does not run twice.
    void runningTheUpgradeTwiceChangesNothing()
    {
        m_env = std::make_unique<TestEnv>(false);
        OlderDatabase::create(AppPaths::databaseFile());
        QCOMPARE(m_env->restart(), Tdm::StartResult::Ok);
        someLines();
        SchemaUpgrade().run();
        const QStringList rows = kept();
        const QString schema = schemaOfTotals();
        // a row the step would put right if it ran again
        Db::exec("UPDATE tjxsri SET a = a + 1 WHERE kind = 4 AND rq = '2024-05-01' AND th = 0");
        SchemaUpgrade again;
        again.run();
        QCOMPARE(again.log(), (QStringList{SchemaUpgrade::startLine(), SchemaUpgrade::endLine()}));
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), 0);
        QCOMPARE(schemaOfTotals(), schema);
        QCOMPARE(differences().size(), 2);   // the changed row, as changed
        Db::exec("UPDATE tjxsri SET a = a - 1 WHERE kind = 4 AND rq = '2024-05-01' AND th = 0");
        QCOMPARE(kept(), rows);
    }

    // A file of version 1 (the current tables, no totals) gets them filled; a new file has them.
    void versionOneFileGetsItsDayTotals()
    {
        m_env = std::make_unique<TestEnv>();
        QVERIFY(SalesTotals::kept(dm().db()));
        for (const QString& sql : SalesTotals::dropTriggerSql())
            Db::exec(sql);
        Db::exec("DROP TABLE tjxsri");
        Db::exec("PRAGMA user_version = 1");
        someLines();
        SchemaUpgrade().run();
        QCOMPARE(Schema::storedVersion(dm().db()), Schema::CurrentVersion);
        QVERIFY(SalesTotals::kept(dm().db()));
        QVERIFY(!kept().isEmpty());
        QCOMPARE(differences(), QStringList{});
    }

    // A file of version 2 (totals without their covering index) gets the index, and the summary's
    // grouping reads through it; nothing else changes.
    void versionTwoFileGetsTheCoveringIndex()
    {
        m_env = std::make_unique<TestEnv>();
        someLines();
        const QStringList before = kept();
        Db::exec("DROP INDEX tjxsri_sums");
        Db::exec("PRAGMA user_version = 2");
        SchemaUpgrade().run();
        QCOMPARE(Schema::storedVersion(dm().db()), Schema::CurrentVersion);
        QCOMPARE(Db::rows("SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'tjxsri_sums'"),
                 QStringList{QStringLiteral("tjxsri_sums")});
        QVERIFY(Db::rows("EXPLAIN QUERY PLAN SELECT k, kn, sum(a) FROM tjxsri WHERE kind = 0 GROUP BY k, kn")
                    .join(' ').contains("COVERING INDEX tjxsri_sums"));
        QCOMPARE(kept(), before);
    }

    // A file of version 3 keeps totals without the count of lines with a cost: the summary does
    // not read them until the upgrade makes them again from every line (those the old totals
    // missed included), with the triggers that keep the count; a second run changes nothing.
    void versionThreeFileGetsTheLinesWithACost()
    {
        m_env = std::make_unique<TestEnv>();
        someLines();
        for (const QString& sql : SalesTotals::dropTriggerSql())
            Db::exec(sql);
        Db::exec("DROP INDEX tjxsri_sums");
        Db::exec("ALTER TABLE tjxsri DROP COLUMN nc");
        Db::exec("CREATE INDEX tjxsri_sums ON tjxsri (kind, k, kn, rq, th, q, a, c, nq, na, n)");
        Db::exec("PRAGMA user_version = 3");
        Db::exec("INSERT INTO yewuc (liushuihao, xsrq, spbianhao, shuliang, xjjine, avgprice) VALUES "
                 "('XS8', '2024-05-03', 'SP4', 1, 50, NULL), ('XS8', '2024-05-03', 'SP5', 1, 70, 30)");
        QVERIFY(!SalesTotals::kept(dm().db()));
        SchemaUpgrade().run();
        QCOMPARE(Schema::storedVersion(dm().db()), Schema::CurrentVersion);
        QVERIFY(SalesTotals::kept(dm().db()));
        QCOMPARE(differences(), QStringList{});
        // per product on 2024-05-01: SP3's one line has no cost, SP1's has one
        QCOMPARE(Db::rows("SELECT k, nc, n FROM tjxsri WHERE kind = 2 AND th = 0 AND rq IN ('2024-05-01', '2024-05-03') "
                          "ORDER BY k"),
                 (QStringList{"SP1|1|1", "SP2|1|1", "SP3|0|1", "SP4|0|1", "SP5|1|1"}));
        Db::exec("UPDATE yewuc SET avgprice = 20 WHERE liushuihao = 'XS8' AND spbianhao = 'SP4'");
        Db::exec("DELETE FROM yewuc WHERE liushuihao = 'XS8' AND spbianhao = 'SP5'");
        QCOMPARE(differences(), QStringList{});
        const QStringList rows = kept();
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), 0);
        QCOMPARE(kept(), rows);
    }

    // A file of version 3 (no unit history) gets each unit's history from the documents it holds,
    // in an order that leaves the unit where it stands (XS5 before TH7 before XS10 on one day:
    // one return between two sales), each line's list split at CR and LF and trimmed, regardless
    // of case. A give-back or conversion brings the lend it settled (its lend row names the unit
    // no more); a lend row lists what is still out; a conversion's loan row moves nothing (its
    // sale line does). A second run changes nothing.
    void versionThreeFileGetsItsUnitHistory()
    {
        m_env = std::make_unique<TestEnv>();
        Db::exec("INSERT INTO jh (liushuihao, riqi) VALUES ('JH2', '2024-05-01')");
        Db::exec("INSERT INTO jhc (liushuihao, jhrq, spbianhao, ckbianhao, ch1) VALUES "
                 "('JH2', '2024-05-01', 'P1', 'CK1', 'A-1\r\n A-2 \r\n'), ('JH2', '2024-05-01', 'P1', 'CK1', 'A-3\r\n')");
        Db::exec("INSERT INTO yewuc (liushuihao, xsrq, spbianhao, ckbianhao, ch1) VALUES "
                 "('XS5', '2024-05-02', 'P1', 'CK1', 'A-1'), ('XS10', '2024-05-02', 'P1', 'CK1', 'A-1')");
        Db::exec("INSERT INTO yewuc (liushuihao, xsrq, spbianhao, ckbianhao, ch1, sfpf) VALUES "
                 "('JHXS30', '2024-05-06', 'P1', 'CK2', 'A-2', '借货转销售')");
        Db::exec("INSERT INTO thc (liushuihao, thrq, spbianhao, ckbianhao, ch1) VALUES ('TH7', '2024-05-02', 'P1', 'CK1', 'a-1')");
        Db::exec("INSERT INTO diaoboz (liushuihao, riqi) VALUES ('DB3', '2024-05-03')");
        Db::exec("INSERT INTO diaoboc (liushuihao, spbianhao, ckbianhao0, ckbianhao1, ch1) VALUES ('DB3', 'P1', 'CK1', 'CK2', 'A-2')");
        Db::exec("INSERT INTO gsthc (liushuihao, rq, spbianhao, ckbianhao, ch1) VALUES ('GSTH40', '2024-05-07', 'P1', 'CK1', 'A-3')");
        Db::exec("INSERT INTO khjiehuo (id, bianhao, riqi, spbianhao, ckbianhao, jh, wc, ch1, jhid) VALUES "
                 "(1, 'KHJH20', '2024-05-04', 'P1', 'CK2', 'j', '否', '', NULL), "
                 "(2, 'KHHH21', '2024-05-05', 'P1', 'CK2', 'h', '否', 'A-2', 1), "
                 "(3, 'KHJH22', '2024-05-05', 'P1', 'CK2', 'j', '否', '', NULL), "
                 "(4, 'JHXS30', '2024-05-06', 'P1', 'CK2', 'h', '是借货转销售', '', 3)");
        Db::exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES "
                 "('P1', '2024-05-01', 0, 'CK1', 'A-1', ''), ('P1', '2024-05-01', 0, 'CK2', 'A-2', '')");
        Db::exec("DELETE FROM spchyd");
        Db::exec("PRAGMA user_version = 3");
        SchemaUpgrade().run();
        QCOMPARE(Schema::storedVersion(dm().db()), Schema::CurrentVersion);
        const QStringList history{"A-1|jh|JH2",          "A-1|yewuzhu|XS5",       "A-1|th|TH7",
                                  "A-1|yewuzhu|XS10",    "A-2|jh|JH2",            "A-2|diaoboz|DB3",
                                  "A-2|khjiehuo|KHJH20", "A-2|khjiehuo|KHHH21",   "A-2|khjiehuo|KHJH22",
                                  "A-2|yewuzhu|JHXS30",  "A-3|jh|JH2",            "A-3|gsth|GSTH40"};
        QCOMPARE(Db::rows("SELECT ch1, gl, lsh FROM spchyd ORDER BY id"), history);
        // Each row names its unit (A-3, gone, a row above every unit's) and what it was before.
        const QStringList before{"1|<null>|<null>|<null>",      "1|CK1|1|2024-05-01", "1|CK1|0|2024-05-01",
                                 "1|CK1|1|2024-05-01",          "2|<null>|<null>|<null>", "2|CK1|1|2024-05-01",
                                 "2|CK2|1|2024-05-01",          "2|CK2|2|2024-05-01", "2|CK2|1|2024-05-01",
                                 "2|CK2|2|2024-05-01",          "3|<null>|<null>|<null>", "3|CK1|1|2024-05-01"};
        QCOMPARE(Db::rows("SELECT chid, qck, qzt, qrq FROM spchyd ORDER BY id"), before);
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), 0);
        SchemaUpgrade().run();
        QCOMPARE(Db::rows("SELECT ch1, gl, lsh FROM spchyd ORDER BY id"), history);
        QCOMPARE(Db::rows("SELECT chid, qck, qzt, qrq FROM spchyd ORDER BY id"), before);
    }

    // A file of version 5 (a unit history without the units' rows) gets the columns through the
    // numbered steps alone, as a kept copy is brought up: its rows stay, naming their unit (here
    // one gone, under a row above every unit's), and a later row is left as it is.
    void versionFiveFileGetsTheUnitsRows()
    {
        m_env = std::make_unique<TestEnv>();
        Db::exec("INSERT INTO spchyd (ch1, gl, lsh) VALUES ('A-1', 'jh', 'JH1'), ('A-1', 'yewuzhu', 'XS2')");
        Db::exec("DROP INDEX ix_spchyd_chid");
        for (const char* column : {"chid", "qck", "qzt", "qrq"})
            Db::exec(QStringLiteral("ALTER TABLE spchyd DROP COLUMN %1").arg(QLatin1String(column)));
        Db::exec("PRAGMA user_version = 5");
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), Schema::CurrentVersion - 5);   // 6 to the current
        QCOMPARE(Schema::storedVersion(dm().db()), Schema::CurrentVersion);
        QCOMPARE(Db::rows("SELECT ch1, gl, lsh, chid, qzt FROM spchyd ORDER BY id"),
                 (QStringList{"A-1|jh|JH1|1|<null>", "A-1|yewuzhu|XS2|1|1"}));
        Db::exec("INSERT INTO spchyd (ch1, gl, lsh, chid) VALUES ('A-2', 'jh', 'JH3', 7)");
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), 0);
        SchemaUpgrade().run();
        QCOMPARE(Db::rows("SELECT ch1, chid FROM spchyd WHERE chid IS NOT NULL ORDER BY id"),
                 (QStringList{"A-1|1", "A-1|1", "A-2|7"}));
    }

    // A file of version 6 kept its history by its postings, but a rename renamed the unit's rows,
    // a phone bought again got a new row, rows written before version 6 name no unit, and none
    // keeps what its unit was before. The numbered step gives back what the postings of today
    // write, row for row, and the deletes are decided on it as on a file that kept it.
    void versionSixFileGetsWhatItsPostingsWouldKeep()
    {
        using namespace UnitDocuments;
        m_env = std::make_unique<TestEnv>();
        loadShop();
        const Stored bought = purchase("R-1");
        transfer("R-1", "CK1", "CK2");
        const Stored sold = sell("R-1", "KH1", "CK2");
        const Stored back = takeBack("R-1", "KH1", "CK1");
        const QString firstZ = purchase("Z-1", "CK1", QDate(2024, 8, 1)).number;
        const Stored returned = returnToSupplier("Z-1");
        purchase("Z-1");
        sell("U-1");
        takeBack("U-1", "KH1", "CK2");
        giveBack(lend("U-2"), "CK2");
        convert(lend("U-4"));
        const qint64 r1 = Db::cell("SELECT rowid FROM spch WHERE ch1 = 'R-1'").toLongLong();
        QCOMPARE(SerialTrace::rename(r1, "R-1", "R-1X"), QString());
        const QStringList kept = Db::rows("SELECT * FROM spchyd ORDER BY id");

        // As version 6 kept it.
        Db::exec("UPDATE spchyd SET ch1 = (SELECT s.ch1 FROM spch s WHERE s.rowid = spchyd.chid), qck = NULL, "
                 "qzt = NULL, qrq = NULL");
        Db::exec("UPDATE spchyd SET chid = 999 WHERE lsh IN (?, ?)", {firstZ, returned.number});
        Db::exec("UPDATE spchyd SET ch1 = 'Z-1' WHERE chid = 999");
        Db::exec("UPDATE spchyd SET chid = NULL WHERE ch1 = 'U-1'");
        Db::exec("PRAGMA user_version = 6");
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), Schema::CurrentVersion - 6);   // 7 to the current
        QCOMPARE(Db::rows("SELECT * FROM spchyd ORDER BY id"), kept);

        // The return, then the sale, the transfer's source: every delete of the renamed unit goes.
        QString message;
        QCOMPARE(PostingHarness::refused([&] { returned.remove(returned.number); }, {"tceshi"}, &message), QStringList());
        QCOMPARE(message, QString("Z-1串号已经重新入库，不能删除此退货单"));
        back.remove(back.number);
        sold.remove(sold.number);
        QCOMPARE(Db::rows("SELECT ch1, sl, ckbianhao FROM spch WHERE rowid = ?", {r1}), QStringList{"R-1X|1|CK2"});
    }

    // A file of version 7 holds open arrears of four places; step 8 brings each to its arrears
    // in fen less what was repaid in fen, and leaves a value in fen as it is. Twice changes nothing.
    void versionSevenFileGetsOpenArrearsInFen()
    {
        m_env = std::make_unique<TestEnv>();
        Db::exec("INSERT INTO yewuzhu (liushuihao, qkjine, djzhuangtai) VALUES "
                 "('XS1', 9.5095, -0.0005), "   // repaid 9.51
                 "('XS2', 9.5095, 9.5095), "    // nothing repaid
                 "('XS3', 9.5095, 0.5095), "    // 9 repaid
                 "('XS4', 9.5095, 9.51), "      // kept in fen already
                 "('XS5', 0.005, -0.005), "     // half a fen, repaid 0.01
                 "('XS6', -20.0095, -20.0095), "   // paid over
                 "('XS7', 100, 40)");
        Db::exec("PRAGMA user_version = 7");
        const QStringList inFen{"XS1|0", "XS2|9.51", "XS3|0.51", "XS4|9.51", "XS5|0", "XS6|-20.01", "XS7|40"};
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), Schema::CurrentVersion - 7);   // 8 to the current
        QCOMPARE(Schema::storedVersion(dm().db()), Schema::CurrentVersion);
        QCOMPARE(Db::rows("SELECT liushuihao, djzhuangtai FROM yewuzhu ORDER BY liushuihao"), inFen);
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), 0);
        Db::exec("PRAGMA user_version = 7");
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), Schema::CurrentVersion - 7);
        SchemaUpgrade().run();
        QCOMPARE(Db::rows("SELECT liushuihao, djzhuangtai FROM yewuzhu ORDER BY liushuihao"), inFen);
    }

    // A file of version 8 reads a period's lines through date indexes without the product and the
    // warehouse; step 9 puts the wider ones in their place (a period's lines by date alone, as the
    // business report reads them), on the upgrade's numbered steps alone as on a whole upgrade.
    void versionEightFileGetsTheWiderDateIndexes()
    {
        m_env = std::make_unique<TestEnv>();
        const QString indexes = "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%rq_shuliang_xjjine%' "
                                "ORDER BY name";
        const QStringList wider = Db::rows(indexes);
        QCOMPARE(wider, (QStringList{"ix_gsthc_rq_shuliang_xjjine_spbianhao_ckbianhao", "ix_jhc_jhrq_shuliang_xjjine_spbianhao_ckbianhao",
                                     "ix_thc_thrq_shuliang_xjjine_avgprice_tcds_spbianhao_ckbianhao",
                                     "ix_yewuc_xsrq_shuliang_xjjine_avgprice_tcds_spbianhao_ckbianhao"}));
        for (const QString& name : wider)
            Db::exec("DROP INDEX " + name);
        Db::exec("CREATE INDEX ix_yewuc_xsrq_shuliang_xjjine_avgprice_tcds ON yewuc (xsrq, shuliang, xjjine, avgprice, tcds)");
        Db::exec("CREATE INDEX ix_thc_thrq_shuliang_xjjine_avgprice_tcds ON thc (thrq, shuliang, xjjine, avgprice, tcds)");
        Db::exec("CREATE INDEX ix_jhc_jhrq_shuliang_xjjine ON jhc (jhrq, shuliang, xjjine)");
        Db::exec("CREATE INDEX ix_gsthc_rq_shuliang_xjjine ON gsthc (rq, shuliang, xjjine)");
        Db::exec("PRAGMA user_version = 8");
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), Schema::CurrentVersion - 8);
        QCOMPARE(Db::rows(indexes), wider);
        const QString plan = Db::rows("EXPLAIN QUERY PLAN SELECT spbianhao, shuliang, xjjine FROM yewuc "
                                      "WHERE xsrq >= ? AND xsrq < ? AND +ckbianhao = ?",
                                      {"2026-01-01", "2026-02-01", "K1"})
                                 .join(' ');
        QVERIFY2(plan.endsWith("SEARCH yewuc USING COVERING INDEX ix_yewuc_xsrq_shuliang_xjjine_avgprice_tcds_spbianhao_ckbianhao "
                               "(xsrq>? AND xsrq<?)"),
                 qPrintable(plan));
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), 0);
        QCOMPARE(Db::rows(indexes), wider);
    }

    // A file that came to version 9 before the undecided texts were kept has no such table: its
    // deletes would fail on the missing table. The step makes it, empty, and once only.
    void versionNineFileGetsTheUndecidedTexts()
    {
        m_env = std::make_unique<TestEnv>();
        Db::exec("DROP TABLE spchwd");
        Db::exec("PRAGMA user_version = 9");
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), 1);
        QCOMPARE(Db::rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'spchwd'"),
                 QStringList{"spchwd"});
        QCOMPARE(Db::rows("SELECT count(*) FROM spchwd"), QStringList{"0"});
        QCOMPARE(Schema::storedVersion(dm().db()), Schema::CurrentVersion);
        QCOMPARE(SchemaUpgrade::runNumberedSteps(dm().db()), 0);
    }
};

QTEST_GUILESS_MAIN(UpgradeStepsTest)
#include "tst_upgradesteps.moc"
