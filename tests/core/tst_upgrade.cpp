/*
 * Checks what SchemaUpgrade converts, seeds, logs and leaves alone, and that a failed run changes
 * nothing. Each test gets its database from older() or fresh(), which put a new TestEnv in m_env,
 * then prepares its special case by SQL, runs the upgrade, and compares the log and the stored
 * rows. init() creates the OlderFileWrites object before there is a database, and cleanup() drops
 * the environment before that object. snapshot() turns a database into text, so that "unchanged"
 * is a comparison of two strings.
 */
#include "core/AppError.h"
#include "core/Database.h"
#include "core/Prompt.h"
#include "core/Schema.h"
#include "core/SchemaUpgrade.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "support/OlderDatabase.h"
#include "support/TestEnv.h"
#include "support/UpgradeLog.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Everything a run may change, as text: tables with their columns, chosen rows, version.
QString snapshot(const QSqlDatabase& db)
{
    QStringList out;
    QStringList tables = Schema::existingTables(db);
    // Sorted so that the order in which the tables are listed cannot make two equal databases look
    // different.
    tables.sort();
    for (const QString& t : tables)
        out << t + QLatin1Char(':') + Schema::existingColumns(db, t).join(QLatin1Char(','));
    // Takes the number of cells from the result, so a SELECT * shows columns the upgrade has added
    // as well.
    const auto rows = [&](const QString& sql) {
        QSqlQuery q = Sql::query(db, sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString() + (q.value(i).isNull() ? QStringLiteral("<null>") : QString());
            // NULL and empty text both read as an empty string. The mark keeps them apart, and the
            // upgrade turning one into the other is just what a snapshot has to show.
            out << cells.join(QLatin1Char('|'));
        }
    };
    // Only these five tables are taken with their rows. Of the others, spfl and Pos_Setting among
    // them, the snapshot holds just the columns, so a test that cares about their rows counts them
    // itself.
    rows(QStringLiteral("SELECT * FROM sp ORDER BY bianhao"));
    rows(QStringLiteral("SELECT * FROM yewuzhu ORDER BY liushuihao"));
    rows(QStringLiteral("SELECT * FROM yewuc"));
    rows(QStringLiteral("SELECT * FROM thc"));
    rows(QStringLiteral("SELECT * FROM pass ORDER BY id"));
    out << QStringLiteral("version %1").arg(Schema::storedVersion(db));
    return out.join(QLatin1Char('\n'));
}

}

class UpgradeTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void olderDatabaseIsBroughtToTheCurrentSchema();
    void secondRunOnlyLogsStartAndEnd();
    void typesAreNotConvertedWhenCategoriesExisted();
    void receiptLayoutSeededOnlyWhenEmpty_data();
    void receiptLayoutSeededOnlyWhenEmpty();
    void failedConversionLeavesEverythingAsBefore();
    void duplicateCodesDoNotBlockTheUpgrade_data();
    void duplicateCodesDoNotBlockTheUpgrade();
    void plainIndexOfAnEarlierBuildBecomesUnique();
    void serialTextsNotOneLineAreReported();

private:
    // The program runs on an older database, or on a new one.
    QSqlDatabase older();
    QSqlDatabase fresh();
    IniFile& settings() { return m_env->data().settings(); }

    // Null until a test calls older() or fresh(); settings() reads through it and must not be
    // called before.
    std::unique_ptr<TestEnv> m_env;
    // The older files made here take the writes of the version they stand for.
    std::optional<Database::OlderFileWrites> m_olderWrites;
};

// Runs before each test and each data row, so the object exists before older() creates its file.
void UpgradeTest::init() { m_olderWrites.emplace(); }

void UpgradeTest::cleanup()
{
    // The environment goes first, while the object that covers its writes still exists.
    m_env.reset();
    m_olderWrites.reset();
}

// The order matters: the environment is made without a database, the older file is put at the
// program's path, and only then does restart() open it. The upgrade is not run here, so a test can
// still change the older rows.
QSqlDatabase UpgradeTest::older()
{
    m_env = std::make_unique<TestEnv>(false);
    OlderDatabase::create(AppPaths::databaseFile());
    // The check macros of Qt Test return without a value and do not fit a function that returns
    // one. qFatal ends the whole program, since no test could go on without the file.
    if (m_env->restart() != Tdm::StartResult::Ok)
        qFatal("older database does not open");
    return m_env->data().db();
}

QSqlDatabase UpgradeTest::fresh()
{
    // Unlike older(), this needs no restart: the database can be used as soon as the environment
    // is made.
    m_env = std::make_unique<TestEnv>();
    return m_env->data().db();
}

void UpgradeTest::olderDatabaseIsBroughtToTheCurrentSchema()
{
    QSqlDatabase db = older();
    SchemaUpgrade upgrade;
    QStringList streamed;
    // The callback must get the same lines in the same order as log() keeps, so a window that
    // shows them as they come and the stored log agree.
    upgrade.run([&](const QString& line) { streamed << line; });
    QCOMPARE(upgrade.log(), partLog(true));
    QCOMPARE(streamed, upgrade.log());

    // every table and column of the current definitions
    for (const Schema::Table& t : Schema::tables()) {
        // Only missing columns count. An older file may keep columns the current definitions do
        // not name.
        const QStringList cols = Schema::existingColumns(db, t.name);
        for (const Schema::Column& c : t.columns)
            QVERIFY2(cols.contains(c.name), qPrintable(t.name + QLatin1Char('.') + c.name));
    }
    QCOMPARE(Schema::storedVersion(db), Schema::CurrentVersion);
    // the added serial column compares without regard to case, like a new database
    QVERIFY(Sql::exists(db, QStringLiteral("SELECT 1 FROM sp WHERE bianhao = 'sp1'")));

    // one root category per type, keys from the shared counter
    QSqlQuery cat = Sql::query(db, QStringLiteral("SELECT keyid, parentid, CataName FROM spfl ORDER BY CataName"));
    // Keyed by category name, so the map's own order and not the query's decides the comparison of
    // the names below.
    QMap<QString, QString> keyOfType;
    while (cat.next()) {
        QVERIFY(QRegularExpression(QStringLiteral("^S\\d+$")).match(cat.value(0).toString()).hasMatch());
        // A NULL would pass here too, as it reads as an empty string. The count with parentid IS
        // '' further down is what rules NULL out.
        QCOMPARE(cat.value(1).toString(), QString());
        keyOfType.insert(cat.value(2).toString(), cat.value(0).toString());
    }
    cat.finish();
    QCOMPARE(keyOfType.keys(), (QStringList{"手机", "配件"}));
    // Two types sharing one key would put phones and accessories in the same category.
    QVERIFY(keyOfType.value("手机") != keyOfType.value("配件"));
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM tceshi")).toInt(), 2);
    // Returns the value itself and not its text, so that the caller can tell an unset category
    // from an empty one, as for SP4.
    const auto spfl = [&](const char* code) {
        return Sql::scalar(db, QStringLiteral("SELECT spfl FROM sp WHERE bianhao = ?"), {QString::fromLatin1(code)});
    };
    QCOMPARE(spfl("SP1").toString(), keyOfType.value("手机"));
    QCOMPARE(spfl("SP2").toString(), keyOfType.value("手机"));
    QCOMPARE(spfl("SP3").toString(), keyOfType.value("配件"));
    QVERIFY(spfl("SP4").isNull());   // no type, no category

    // initialised columns
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT sfpf || '/' || jifen || '/' || tcds FROM thc")).toString(),
             QStringLiteral("客户退货/0.0/0.0"));
    // Joining with || gives NULL as soon as one part is NULL, so a column left unset empties the
    // whole text and fails here. A zero held as REAL joins as 0.0, an integer zero as 0.
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT jifen || '/' || tcds FROM yewuc")).toString(), QStringLiteral("0.0/0.0"));
    // The end after the slash is an empty text and not NULL: with NULL the joined value would be
    // lost altogether, 0.0 included.
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT djzhuangtai || '/' || sfshangchuan FROM yewuzhu "
                                            "WHERE liushuihao = 'XS7'")).toString(),
             QStringLiteral("0.0/"));
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT djzhuangtai || '/' || sfshangchuan FROM yewuzhu "
                                            "WHERE liushuihao = 'XS8'")).toString(),
             QStringLiteral("3.0/已还"));

    // texts that every writer fills are empty text instead of NULL; a column left unset stays NULL
    for (const auto& [table, column] : QList<std::pair<QString, QString>>{
             {"yewuzhu", "zddanjuhao"}, {"yewuzhu", "beizhu"}, {"yewuzhu", "yddh"}, {"yewuc", "ch1"},
             {"yewuc", "zdyms"}, {"thc", "ch1"}, {"thc", "zdyms"}, {"sp", "mc"}, {"sp", "tiaoxingma"},
             {"sp", "leixing"}})
        QVERIFY2(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM %1 WHERE typeof(%2) <> 'text'").arg(table, column))
                         .toInt() == 0,
                 qPrintable(table + QLatin1Char('.') + column));
    // IS '' matches only empty text, never NULL, so both root categories must really hold one.
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM spfl WHERE parentid IS ''")).toInt(), 2);

    // rights rows below their folders, key kept in beizhu
    QSqlQuery rights = Sql::query(db, QStringLiteral("SELECT pid, name, beizhu FROM pass WHERE compass IN "
                                                     "('jf_xs_frm','jf_ck_frm','tj_yybb_frm','kcjine',"
                                                     "'xs_xsckdelete_frm','lsjj_frm') ORDER BY id"));
    // Read in the order of id, so the list also fixes the sequence in which the rights were added,
    // not only their folders: 1 for the business report, 35 for the others.
    QStringList added;
    while (rights.next())
        added << QStringLiteral("%1/%2/%3").arg(rights.value(0).toString(), rights.value(1).toString(),
                                                rights.value(2).toString());
    QCOMPARE(added, (QStringList{"35/积分单据/jf_xs_frm", "35/积分查看/jf_ck_frm", "1/营业报表/tj_yybb_frm",
                                 "35/不显示库存金额/kcjine", "35/删除销售单/xs_xsckdelete_frm",
                                 "35/历史价格查看/lsjj_frm"}));

    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM Pos_Setting WHERE CataType = 'PosInvoice'")).toInt(), 5);

    // A second object on the same path reads the settings back, so the values must be in the file
    // and not just in the object the program holds.
    IniFile reread(settings().path());
    QCOMPARE(reread.readString("sp", "pfjia"), QStringLiteral("批发价1"));
    QCOMPARE(reread.readString("sp", "pfjia4"), QStringLiteral("批发价4"));
    QCOMPARE(reread.readString("sjk", "zhengjianlx"), QStringLiteral("批发客户类型"));
    // The default is false, so true can only come from a stored value.
    QCOMPARE(reread.readBool("othertreeview", "tree2", false), true);
}

void UpgradeTest::secondRunOnlyLogsStartAndEnd()
{
    QSqlDatabase db = older();
    // The first run does the whole conversion. The snapshot is taken after it, so what follows
    // measures the second run alone.
    SchemaUpgrade().run();
    const QString before = snapshot(db);
    const int categories = Sql::scalar(db, QStringLiteral("SELECT count(*) FROM spfl")).toInt();

    SchemaUpgrade again;
    again.run();
    QCOMPARE(again.log(), (QStringList{SchemaUpgrade::startLine(), SchemaUpgrade::endLine()}));
    QCOMPARE(snapshot(db), before);
    // The rows of spfl and Pos_Setting are not part of the snapshot; without these counts,
    // categories or receipt columns added a second time would go unseen.
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM spfl")).toInt(), categories);
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM Pos_Setting")).toInt(), 5);
}

// A new database has the spfl table and column from the start, though no category row. A product
// with the type 手机 must then stay without a category, and no root category may appear.
void UpgradeTest::typesAreNotConvertedWhenCategoriesExisted()
{
    QSqlDatabase db = fresh();
    // a product as the writers store it: every text column filled, the category key unset
    Sql::exec(db, QStringLiteral("INSERT INTO sp (bianhao, mingcheng, leixing, zbianhao, pinyin, danwei, xinghao, yanse, "
                                 "guige, miaoshu, tiaoxingma, scchangjia, candi, mc) "
                                 "VALUES ('SP1', '甲', '手机', '', '', '', '', '', '', '', '', '', '', '')"));
    const QString before = snapshot(db);
    SchemaUpgrade upgrade;
    upgrade.run();
    // The log holds just its frame because the product has no NULL text left to fill. An insert
    // that left one of those columns out would give the upgrade work to do.
    QCOMPARE(upgrade.log(), (QStringList{SchemaUpgrade::startLine(), SchemaUpgrade::endLine()}));
    QVERIFY(Sql::scalar(db, QStringLiteral("SELECT spfl FROM sp")).isNull());
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM spfl")).toInt(), 0);
    QCOMPARE(snapshot(db), before);
}

void UpgradeTest::receiptLayoutSeededOnlyWhenEmpty_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<int>("rowsAfter");
    // The empty string means that no row is inserted. The table is then empty when the upgrade
    // starts and gets the five receipt columns.
    QTest::newRow("empty table is seeded") << QString() << 5;
    // One row of any kind makes the table count as filled: the single LabelPrint row stays and no
    // receipt column joins it, hence 1 and not 6.
    QTest::newRow("a row of another kind is kept alone") << QStringLiteral("LabelPrint") << 1;
}

void UpgradeTest::receiptLayoutSeededOnlyWhenEmpty()
{
    QFETCH(QString, existing);
    QFETCH(int, rowsAfter);
    QSqlDatabase db = fresh();
    // Empties the table whatever a new database brings along, so the count afterwards depends only
    // on the row inserted here and on the upgrade.
    Sql::exec(db, QStringLiteral("DELETE FROM Pos_Setting"));
    if (!existing.isEmpty())
        Sql::exec(db, QStringLiteral("INSERT INTO Pos_Setting (CataType, ColIndex, Title, Field, Width, Align) "
                                     "VALUES (?, 0, '名称', 'spmingcheng', 10, 0)"),
                  {existing});
    SchemaUpgrade().run();
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM Pos_Setting")).toInt(), rowsAfter);
}

void UpgradeTest::failedConversionLeavesEverythingAsBefore()
{
    QSqlDatabase db = older();
    // the category update of the products fails
    Sql::exec(db, QStringLiteral("CREATE TRIGGER refuse_category BEFORE UPDATE OF spfl ON sp "
                                 "BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
    // Taken after the trigger is made and before the run, so it shows the older rows and columns
    // the failure has to bring back.
    const QString before = snapshot(db);
    // The settings file is compared byte by byte, and it is closed again so that this test does
    // not hold it open while the upgrade runs.
    QFile iniFile(settings().path());
    QVERIFY(iniFile.open(QIODevice::ReadOnly));
    const QByteArray iniBefore = iniFile.readAll();
    iniFile.close();

    SchemaUpgrade upgrade;
    // RAISE(ABORT) undoes only the statement that met the trigger. Columns and rows written
    // earlier in the run go back only if the upgrade rolls back its whole transaction, which the
    // snapshot checks.
    QVERIFY_THROWS_EXCEPTION(DbError, upgrade.run());
    // The log outlives the exception because it belongs to the upgrade object. It must end with
    // the failure and the rollback, in that order, and without the closing line of a good run.
    const QStringList log = upgrade.log();
    QCOMPARE(log.mid(log.size() - 2),
             (QStringList{SchemaUpgrade::conversionFailedLine(), SchemaUpgrade::rolledBackLine()}));
    QVERIFY(!log.contains(SchemaUpgrade::endLine()));
    QCOMPARE(snapshot(db), before);
    // The settings object in use must not know the section either. A value left there could reach
    // the file with a later write.
    QVERIFY(!settings().sectionExists("othertreeview"));
    QVERIFY(iniFile.open(QIODevice::ReadOnly));
    QCOMPARE(iniFile.readAll(), iniBefore); // no setting written
    iniFile.close();

    // once the cause is gone, a later run does the whole conversion
    Sql::exec(db, QStringLiteral("DROP TRIGGER refuse_category"));
    SchemaUpgrade retry;
    retry.run();
    // The same full log as on an untouched older file shows that the failed run left no mark, such
    // as a raised version, that would make the retry skip steps.
    QCOMPARE(retry.log(), partLog(true));
    // SP1, SP2 and SP3 have a type and get a category; SP4 has none and stays NULL.
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM sp WHERE spfl IS NOT NULL")).toInt(), 3);
}

void UpgradeTest::duplicateCodesDoNotBlockTheUpgrade_data()
{
    QTest::addColumn<QString>("duplicate");   // inserted into the older database
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("lookup");      // must be answered from an index all the same
    QTest::addColumn<QString>("dedupe");      // puts the rows right
    // The code 'sp1' repeats SP1 only because the column compares without regard to case; a binary
    // comparison would see two products.
    QTest::newRow("product code") << "INSERT INTO sp (bianhao, mingcheng) VALUES ('sp1', '重复')"
                                  << "数据表 sp 的 bianhao 有重复值，未建立唯一索引"
                                  << "sp WHERE bianhao = 'SP1'"
                                  << "DELETE FROM sp WHERE mingcheng = '重复'";
    // Both rows come from one statement and differ in case in both columns. The clean-up removes
    // the one with quantity 3, so the row with 2 stays and later blocks the repeated insert.
    QTest::newRow("stock row") << "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES "
                                  "('SP1', 2, 'CK1'), ('sp1', 3, 'ck1')"
                               << "数据表 kc 的 spbianhao,ckbianhao 有重复值，未建立唯一索引"
                               << "kc WHERE spbianhao = 'SP1' AND ckbianhao = 'CK1'"
                               << "DELETE FROM kc WHERE kcshuliang = 3";
}

// Rows written twice by older data keep the upgrade going; the lookup stays indexed, and once the
// rows are put right the next run makes the index unique.
void UpgradeTest::duplicateCodesDoNotBlockTheUpgrade()
{
    QFETCH(QString, duplicate);
    QFETCH(QString, logLine);
    QFETCH(QString, lookup);
    QFETCH(QString, dedupe);
    QSqlDatabase db = older();
    Sql::exec(db, duplicate);
    // Returns the engine's own account of the lookup, so the test sees whether an index is used
    // and need not know its name.
    const auto plan = [&] {
        QSqlQuery q = Sql::query(db, QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM ") + lookup);
        QString text;
        while (q.next())
            text += q.value(3).toString();
        return text;
    };
    const auto indexCount = [&] {
        return Sql::scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'")).toInt();
    };

    SchemaUpgrade upgrade;
    upgrade.run();
    QVERIFY(upgrade.log().contains(logLine));
    QCOMPARE(upgrade.log().constLast(), SchemaUpgrade::endLine());
    // An index on another table must be there as well: one pair of repeated values must not stop
    // the indexes that follow.
    QVERIFY(Sql::exists(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'ix_spch_ch1'")));
    QVERIFY2(plan().contains(QLatin1String("USING INDEX")), qPrintable(plan()));
    // Counted while the plain index stands in for the unique one, as the figure to compare with
    // after the next run.
    const int indexes = indexCount();

    Sql::exec(db, dedupe);
    SchemaUpgrade again;
    again.run();
    QVERIFY(!again.log().contains(logLine));
    QVERIFY2(plan().contains(QLatin1String("USING INDEX")), qPrintable(plan()));
    // An equal count means the unique index took the place of the plain one. Had it been added
    // beside it, there would be one more.
    QCOMPARE(indexCount(), indexes);   // the plain stand-in is gone
    // The statement that went through before the first run must now fail, which proves the index
    // unique and not just present.
    QVERIFY_THROWS_EXCEPTION(DbError, Sql::exec(db, duplicate));
}

// A database made while the stock row index was still a plain one gets the unique index.
void UpgradeTest::plainIndexOfAnEarlierBuildBecomesUnique()
{
    QSqlDatabase db = fresh();
    // The plain index gets the same name as the unique one. An upgrade that looked only for the
    // name would take it as done, and the second insert below would pass.
    Sql::exec(db, QStringLiteral("DROP INDEX ix_kc_spbianhao_ckbianhao"));
    Sql::exec(db, QStringLiteral("CREATE INDEX ix_kc_spbianhao_ckbianhao ON kc (spbianhao, ckbianhao)"));
    const QString insert = QStringLiteral("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP1', 1, 'CK1')");
    // Leaves one row before the upgrade, so the index can become unique and the same insert
    // afterwards is the first repetition. The count of 1 shows that the refused row was not kept.
    Sql::exec(db, insert);
    SchemaUpgrade().run();
    QVERIFY_THROWS_EXCEPTION(DbError, Sql::exec(db, insert));
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT count(*) FROM kc")).toInt(), 1);
}

// A serial text an older file stored with a line break or another control character (a pasted
// two-line cell, a NUL) would be two serials to every line list: the upgrade's log names each, the
// unit by its product and warehouse, a line's serial by its document, and changes none of them.
// A line's own separators (CR LF) are no fault.
void UpgradeTest::serialTextsNotOneLineAreReported()
{
    QSqlDatabase db = older();
    const QString nul = QStringLiteral("C-1") + QChar(0) + QStringLiteral("X");
    // Seven texts, but six lines are expected: the tab in T-1 is reported in other words, which
    // the filter below drops. "B-3\r" counts although the break is at its end, because a stored
    // text is judged untrimmed.
    const QStringList units{QStringLiteral("A-1\nA-2"), QStringLiteral("B-1\r\nB-2"), QStringLiteral("B-3\r"), nul,
                            QStringLiteral("E-1\x1b"), QStringLiteral("F-1") + QChar(0x2028), QStringLiteral("T-1\tT")};
    for (const QString& text : units)
        Sql::exec(db, QStringLiteral("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) "
                                     "VALUES ('SP1', '2009-03-01', 1, 'CK1', ?, '')"),
                  {text});
    // A unit with nothing to report, in another warehouse and with quantity 0; a log line for it
    // would fail the comparison.
    Sql::exec(db, QStringLiteral("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) "
                                 "VALUES ('SP1', '2009-03-01', 0, 'CK2', 'OK-1', '')"));
    // The line's text splits into OK-1, G-1\x01G and OK-2, and only the middle one is named. The G
    // behind \x01 is no hex digit, so the escape ends there.
    Sql::exec(db, QStringLiteral("UPDATE yewuc SET ch1 = ? WHERE liushuihao = 'XS7'"),
              {QStringLiteral("OK-1\r\nG-1\x01G\r\nOK-2\n")});
    // hex() compares the stored bytes, so a line break or NUL that was trimmed, replaced or cut
    // off would show. The order by rowid ties each value to its unit.
    const auto stored = [&] { return Sql::rows(db, QStringLiteral("SELECT hex(ch1) FROM spch ORDER BY rowid")); };
    const QList<QVariantList> before = stored();

    SchemaUpgrade upgrade;
    upgrade.run();
    QStringList reported = upgrade.log();
    reported.removeIf([](const QString& line) { return !line.contains(QStringLiteral("控制字符")); });
    const auto unitLine = [](const char* text, const char* where) {
        return QStringLiteral("串号“%1”（商品 SP1，仓库 %2）含有换行符或其他控制字符，单据会把它当作多个串号，请核对改正")
            .arg(QString::fromUtf8(text), QString::fromUtf8(where));
    };
    QCOMPARE(reported, (QStringList{unitLine("A-1\\nA-2", "CK1，在库"), unitLine("B-1\\r\\nB-2", "CK1，在库"),
                                    unitLine("B-3\\r", "CK1，在库"), unitLine("C-1\\0X", "CK1，在库"),
                                    unitLine("E-1\\x1b", "CK1，在库"), unitLine("F-1\\u2028", "CK1，在库"),
                                    QStringLiteral("单据 XS7 的串号“G-1\\x01G”含有控制字符，请核对改正")}));
    // Such texts are only reported: the run still reaches its normal end.
    QCOMPARE(upgrade.log().constLast(), SchemaUpgrade::endLine());
    QCOMPARE(stored(), before);
}

QTEST_MAIN(UpgradeTest)
#include "tst_upgrade.moc"
