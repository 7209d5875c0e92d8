/*
 * Checks a newly made shop database against what the program's queries rely on: tables and
 * columns, codes that ignore case, indexes, unique keys, counters and the seeded rows. init()
 * builds a new TestEnv before each test function and data row and cleanup() destroys it, so a test
 * may write or delete rows without disturbing the next. Some tests compare the Schema definitions
 * with the database, others insert rows or read SQLite's query plan and judge by the behaviour.
 * The checks over long lists of columns gather the failures first, so that one run names them all.
 */
#include "core/AppError.h"
#include "core/Rights.h"
#include "core/Schema.h"
#include "core/SchemaTotals.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    // A QVERIFY that fails here keeps the test function from running, so no test meets an
    // environment that did not start.
    void init() { m_env = std::make_unique<TestEnv>(); QVERIFY(m_env->started()); }
    void cleanup() { m_env.reset(); }

    void freshDatabaseHoldsEveryTableAndColumn();
    void stockKeepsItsColumnOrder();
    void codeAndSerialColumnsIgnoreCase();
    void hotLookupsUseAnIndex_data();
    void hotLookupsUseAnIndex();
    void codesAreUniqueRegardlessOfCase_data();
    void codesAreUniqueRegardlessOfCase();
    void oneStockRowPerProductAndWarehouse();
    void stockPerProductReadsOnlyAnIndex();
    void countersNeverGiveANumberTwice();
    void seedRightsTree();
    void seedUsersAccountAndReceipt();
    void refusedGrantAndMissingGrant();

private:
    // QSqlDatabase is a handle: each copy returned here works on the same connection, so a
    // Transaction opened on one copy covers statements run through another.
    QSqlDatabase db() { return m_env->data().db(); }
    std::unique_ptr<TestEnv> m_env;
};

// Each line of the list holds a table and a column parted by a tab. Blank lines and lines that
// begin with # are skipped, and a line with any other number of parts fails the test at once.
void SchemaTest::freshDatabaseHoldsEveryTableAndColumn()
{
    QFile f(TestEnv::sourceDir() + QStringLiteral("/tests/data/schema-columns.tsv"));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList missing;
    int checked = 0;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        QCOMPARE(parts.size(), 2);
        ++checked;
        if (!Sql::columnExists(db(), parts[0], parts[1]))
            missing << parts.join(QLatin1Char('.'));
    }
    // An empty or shortened list would otherwise pass without having checked much.
    QVERIFY(checked > 600);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));

    // Every defined table exists, and nothing else but SQLite's own and the summary's day totals
    // (made with their triggers, outside the definitions).
    QStringList present = Schema::existingTables(db());
    present.removeAll(QStringLiteral("sqlite_sequence"));
    // removeAll returns how many entries it took out, so this also proves that the table of day
    // totals is there, exactly once.
    QVERIFY(present.removeAll(SalesTotals::table()) == 1);
    // Equal counts together with the loop below leave no room for an extra table: every defined
    // name is present and nothing remains over. The lookup is case-sensitive, so existingTables()
    // has to give its names in lower case.
    QCOMPARE(present.size(), Schema::tables().size());
    for (const QString& name : Schema::tableNames())
        QVERIFY2(present.contains(name.toLower()), qPrintable(name));
}

void SchemaTest::stockKeepsItsColumnOrder()
{
    // Only the first three columns are fixed. An INSERT without a column list would put the
    // quantity and the warehouse in each other's place if they were swapped.
    QCOMPARE(Schema::existingColumns(db(), QStringLiteral("kc")).mid(0, 3),
             (QStringList{QStringLiteral("spbianhao"), QStringLiteral("kcshuliang"), QStringLiteral("ckbianhao")}));
}

// Every column that holds a code, a document number or a serial matches whatever the case:
// a row written as "Ab" is found by "aB". Checked by behaviour, inside a rolled-back transaction.
void SchemaTest::codeAndSerialColumnsIgnoreCase()
{
    // The pattern is anchored at both ends, so a name has to match as a whole. Its first part
    // takes any name that ends in bianhao, with one digit allowed after it, such as khbianhao or
    // bianhao2. A new code column with another kind of name has to be added here or it goes
    // unchecked.
    static const QRegularExpression codeName(
        QStringLiteral("^(.*bianhao\\d?|liushuihao|lsh|caozuo|djh|kahao|ywy|ywybh|keyid|parentid|spfl|ch1|"
                       "zddanjuhao|tiaoxingma|sjch|sjbh|xsbh|jbr|wxr|spid|cpbh|hycard|zhanghao|jbywyxm|baojiadh|商品编号)$"));
    // A column named gscc counts as a code only in these tables. The name alone does not decide
    // it, so it is kept out of the pattern above.
    static const QStringList documentTables = {QStringLiteral("yewuzhu"), QStringLiteral("th"), QStringLiteral("jh"),
                                               QStringLiteral("gsth"),    QStringLiteral("gsqtsr"), QStringLiteral("gsqtzc")};
    QStringList caseSensitive;
    int checked = 0;
    Transaction t(db());
    for (const Schema::Table& table : Schema::tables()) {
        for (const Schema::Column& c : table.columns) {
            const bool isCode = codeName.match(c.name).hasMatch()
                                || (c.name == QLatin1String("gscc") && documentTables.contains(table.name));
            // A counter numbers its own rows and holds no code to compare, so it is passed over
            // even if its name matches.
            if (!isCode || c.kind == Schema::Kind::Counter)
                continue;
            ++checked;
            const QString col = Schema::quoted(c.name);
            const QString tab = Schema::quoted(table.name);
            // Only the tested column is filled. The insert therefore also fails if another column
            // of the table demands a value and has no default.
            Sql::exec(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES ('Ab9x')").arg(tab, col));
            // 'aB9X' is 'Ab9x' with the case of every letter turned round, so the row is found
            // only if the column's own collation ignores case. No COLLATE is written, because the
            // program's queries would then not be what is tested.
            if (!Sql::exists(db(), QStringLiteral("SELECT 1 FROM %1 WHERE %2 = 'aB9X'").arg(tab, col)))
                caseSensitive << table.name + QLatin1Char('.') + c.name;
        }
    }
    // The probe rows go before the verdict, so they are gone whether or not the checks below pass.
    t.rollback();
    // Guards the pattern itself: if it stopped matching, no column would be tested and the list of
    // failures would stay empty.
    QVERIFY(checked > 100);
    QVERIFY2(caseSensitive.isEmpty(), qPrintable(caseSensitive.join(QStringLiteral(", "))));
}

// Each row holds the text that follows SELECT * FROM, so it starts with the table name. A lookup
// added to the program on a large table can be covered by one more row here.
void SchemaTest::hotLookupsUseAnIndex_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("answeredBy");   // part of the plan that must appear; empty: any index
    const auto row = [](const char* name, const char* where, const char* answeredBy = "") {
        QTest::newRow(name) << QString::fromUtf8(where) << QString::fromUtf8(answeredBy);
    };
    row("serial", "spch WHERE ch1 = ?");
    row("serials of a product", "spch WHERE spbianhao = ?");
    row("serials of a warehouse", "spch WHERE ckbianhao = ?");
    // Both columns have to appear in the plan. An index on the product alone would also be
    // reported as USING INDEX, but would leave SQLite to read through the product's rows for the
    // warehouse.
    row("stock row", "kc WHERE spbianhao = ? AND ckbianhao = ?", "spbianhao=? AND ckbianhao=?");
    row("product code", "sp WHERE bianhao = ?");
    row("barcode", "sp WHERE tiaoxingma = ?");
    row("customer code", "khinfo WHERE bianhao = ?");
    row("member card", "khinfo WHERE zbianhao = ?");
    row("sale number", "yewuzhu WHERE liushuihao = ?");
    row("sale lines", "yewuc WHERE liushuihao = ?");
    row("sales of a customer", "yewuzhu WHERE khbianhao = ?");
    row("sales in a period", "yewuzhu WHERE riqi >= ? AND riqi < ?");
    row("sale lines in a period", "yewuc WHERE xsrq >= ? AND xsrq < ?");
    row("purchase lines", "jhc WHERE liushuihao = ?");
    row("return lines", "thc WHERE liushuihao = ?");
    row("supplier return lines", "gsthc WHERE liushuihao = ?");
    row("transfer lines", "diaoboc WHERE liushuihao = ?");
    row("journal of a document", "gsccmx WHERE lsh = ? AND gl = ?");
    row("journal in a period", "gsccmx WHERE rq >= ? AND rq < ?");
    // SQLite writes the lower bound as rq>? even for >=. The fragment asks for one index that
    // first fixes the account and then runs through the dates. An index on the date alone would
    // read every account's rows in the period.
    row("journal of an account in a period", "gsccmx WHERE kahao = ? AND rq >= ? AND rq < ?", "kahao=? AND rq>?");
    row("journal of a salesperson in a period", "gsccmx WHERE ywybianhao = ? AND rq >= ? AND rq < ?", "ywybianhao=? AND rq>?");
    row("journal of a party name in a period", "gsccmx WHERE khmc = ? AND rq >= ? AND rq < ?", "khmc=? AND rq>?");
    row("customer ledger in a period", "khhk WHERE khbianhao = ? AND riqi >= ? AND riqi < ?", "khbianhao=? AND riqi>?");
    row("supplier ledger in a period", "gyhk WHERE khbianhao = ? AND riqi >= ? AND riqi < ?", "khbianhao=? AND riqi>?");
    row("purchases in a period", "jh WHERE riqi >= ? AND riqi < ?");
    row("supplier return lines in a period", "gsthc WHERE rq >= ? AND rq < ?");
    row("repairs collected in a period", "spwx WHERE qzrq >= ? AND qzrq < ?");
    row("other expense in a period", "gsqtzc WHERE rq >= ? AND rq < ?");
    row("customer ledger of a document", "khhk WHERE caozuo = ?");
    row("supplier ledger of a document", "gyhk WHERE caozuo = ?");
    row("points of a document", "jfmx WHERE djh = ?");
    row("loan lines of a document", "khjiehuo WHERE bianhao = ?");
    row("repair of a serial", "spwx WHERE sjch = ?");
    row("repair parts", "spwxc WHERE bianhao = ?");
    row("category children", "spfl WHERE parentid = ?");
    row("right key", "pass WHERE compass = ?");
    row("grant", "logpass WHERE logid = ? AND passid = ?");
}

// A lookup compared under the column's own collation must be answered from an index; an index
// with another collation than its column would be ignored.
void SchemaTest::hotLookupsUseAnIndex()
{
    QFETCH(QString, where);
    QFETCH(QString, answeredBy);
    // One value is bound for each question mark. EXPLAIN QUERY PLAN does not run the SELECT, so
    // the same text serves for codes, numbers and dates alike.
    const int binds = where.count(QLatin1Char('?'));
    QVariantList values;
    for (int i = 0; i < binds; ++i)
        values << QStringLiteral("x");
    QSqlQuery q = Sql::query(db(), QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM ") + where, values);
    QString plan;
    // Column 3 of each plan row is SQLite's description of the step, and the steps are joined into
    // one text for the checks and the failure message.
    while (q.next())
        plan += q.value(3).toString() + QLatin1Char('\n');
    // COVERING stands between the two words when the index holds all the columns needed, so that
    // form has its own check. PRIMARY KEY takes in lookups by the table's own key. A plain scan of
    // the table has none of the three.
    QVERIFY2(plan.contains(QLatin1String("USING INDEX")) || plan.contains(QLatin1String("USING COVERING INDEX"))
                 || plan.contains(QLatin1String("PRIMARY KEY")),
             qPrintable(plan));
    QVERIFY2(answeredBy.isEmpty() || plan.contains(answeredBy), qPrintable(plan));
}

void SchemaTest::codesAreUniqueRegardlessOfCase_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("product") << "sp" << "bianhao";
    QTest::newRow("customer") << "khinfo" << "bianhao";
    QTest::newRow("warehouse") << "ck" << "bianhao";
    QTest::newRow("account") << "gscc" << "bianhao";
    QTest::newRow("category") << "spfl" << "keyid";
    QTest::newRow("sale") << "yewuzhu" << "liushuihao";
    QTest::newRow("purchase") << "jh" << "liushuihao";
    QTest::newRow("repair") << "spwx" << "bianhao";
}

// A document or master record written twice must fail, not leave a second row behind.
void SchemaTest::codesAreUniqueRegardlessOfCase()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    // Table and column names cannot be bound as parameters, so they are placed in the text. The
    // code itself is bound.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column);
    Sql::exec(db(), sql, {QStringLiteral("xs100")});
    QVERIFY_THROWS_EXCEPTION(DbError, Sql::exec(db(), sql, {QStringLiteral("XS100")}));
    // The search uses the spelling that was refused and still finds one row, which is the first
    // one, stored as xs100.
    QCOMPARE(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 'XS100'").arg(table, column)).toInt(), 1);
    // a line table keeps many rows per document
    if (table == QLatin1String("yewuzhu")) {
        // These two rows differ only in case and are both kept. The line table's index must ignore
        // case like the document's, but must not be unique.
        Sql::exec(db(), QStringLiteral("INSERT INTO yewuc (liushuihao) VALUES ('XS100')"));
        Sql::exec(db(), QStringLiteral("INSERT INTO yewuc (liushuihao) VALUES ('xs100')"));
        QCOMPARE(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM yewuc WHERE liushuihao = 'Xs100'")).toInt(), 2);
    }
}

// A second stock row of the same product and warehouse would take every later stock change twice.
void SchemaTest::oneStockRowPerProductAndWarehouse()
{
    const QString insert = QStringLiteral("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES (?, ?, ?)");
    Sql::exec(db(), insert, {QStringLiteral("SP1"), 5, QStringLiteral("CK1")});
    // The pair differs from the first only in case and is refused.
    QVERIFY_THROWS_EXCEPTION(DbError, Sql::exec(db(), insert, {QStringLiteral("sp1"), 1, QStringLiteral("ck1")}));
    // The same product in another warehouse, and another product in the same warehouse, are both
    // accepted: the pair is unique, not either column alone.
    Sql::exec(db(), insert, {QStringLiteral("SP1"), 2, QStringLiteral("CK2")});
    Sql::exec(db(), insert, {QStringLiteral("SP2"), 3, QStringLiteral("CK1")});
    // exec returns the number of rows changed. Exactly one shows that the change reached the CK1
    // row of SP1 and left its CK2 row alone.
    QCOMPARE(Sql::exec(db(), QStringLiteral("UPDATE kc SET kcshuliang = kcshuliang - 1 "
                                            "WHERE spbianhao = 'Sp1' AND ckbianhao = 'Ck1'")),
             1);
    // 5 - 1 in CK1 plus 2 in CK2 makes 6. The 3 pieces of SP2 do not count.
    QCOMPARE(Sql::scalar(db(), QStringLiteral("SELECT sum(kcshuliang) FROM kc WHERE spbianhao = 'SP1'")).toDouble(), 6.0);
}

// The business report sums every product's stock on each query: from an index in the product's
// order, not a row per warehouse looked up through the pair's index, and without a sort.
void SchemaTest::stockPerProductReadsOnlyAnIndex()
{
    QSqlQuery q = Sql::query(db(), QStringLiteral("EXPLAIN QUERY PLAN SELECT spbianhao, SUM(kcshuliang) FROM kc "
                                                  "WHERE spbianhao IS NOT NULL GROUP BY spbianhao"));
    QString plan;
    while (q.next())
        plan += q.value(3).toString() + QLatin1Char('\n');
    // COVERING INDEX means that the quantity is read from the index too, without going to the
    // table. TEMP B-TREE would show that SQLite has to sort the rows for the GROUP BY.
    QVERIFY2(plan.contains(QLatin1String("COVERING INDEX")) && !plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));
}

// Without AUTOINCREMENT SQLite takes the highest id present plus one, so an emptied table would
// start again at 1. Here, if the last id was 2, the next must be 3 although all rows are gone.
void SchemaTest::countersNeverGiveANumberTwice()
{
    Sql::exec(db(), QStringLiteral("INSERT INTO tceshi (t) VALUES ('1')"));
    Sql::exec(db(), QStringLiteral("INSERT INTO tceshi (t) VALUES ('1')"));
    const int last = Sql::scalar(db(), QStringLiteral("SELECT max(id) FROM tceshi")).toInt();
    Sql::exec(db(), QStringLiteral("DELETE FROM tceshi"));
    Sql::exec(db(), QStringLiteral("INSERT INTO tceshi (t) VALUES ('1')"));
    QCOMPARE(Sql::scalar(db(), QStringLiteral("SELECT max(id) FROM tceshi")).toInt(), last + 1);

    // the journal's counter is named 编号 and numbers its rows the same way
    Sql::exec(db(), QStringLiteral("INSERT INTO gsccmx (kahao, jine) VALUES ('KH1', 10.5)"));
    // The value 1 also shows that a new database starts with an empty journal.
    QCOMPARE(Sql::scalar(db(), QStringLiteral("SELECT \"编号\" FROM gsccmx")).toInt(), 1);
}

void SchemaTest::seedRightsTree()
{
    // folders the upgrade hangs rights below
    for (int folder : {1, 35})
        QCOMPARE(Sql::scalar(db(), QStringLiteral("SELECT pid FROM pass WHERE id = ?"), {folder}).toInt(), 0);

    // every key a form or feature checks, exactly once, below a folder, with beizhu = key
    static const char* const keys[] = {
        "kh_jiben_frm", "jinhuo_xs_frm", "xs_xs_frm", "kc_frm", "warning_frm", "tj_frm", "gsccmx_frm",
        "tj_cwtj_frm", "ywy_jiben_frm", "ghs_jiben_frm", "ck_jiben_frm", "fd_jiben_frm", "gscc_jiben_frm",
        "sp_jiben_frm", "gsth_xs_frm", "gsth_ck_frm", "jinhuo_ck_frm", "khth_xs_frm", "xs_ck_frm",
        "khth_ck_frm", "tj_jh_frm", "tj_jhmx_frm", "tj_jhfl_frm", "tj_yybb_frm", "tj_mx_frm", "tj_fl_frm",
        "spch_ck_frm", "jf_ck_frm", "ghswldk_frm", "jf_xs_frm", "gsqtsrlb_frm", "gsqtsr_frm", "gsqtzc_frm",
        "gsqtzclb_frm", "khwldk_frm", "db_frm", "jf_frm", "djjf_frm", "spzk_frm", "cfsp_pt_frm",
        "gs_yuding_frm", "gsyd_ck_frm", "diaoboz_ck_frm", "diaoboz_frm", "kbcaifen_frm", "kbzengjia_frm",
        "khyd_ck_frm", "kh_yuding_frm", "spwx_frm", "wlspwx_frm", "wxcx_ck_frm", "logpass_frm", "FBackup",
        "Company_frm", "MainForm_frm_N7", "floor_set_frm", "xs_xsckdelete_frm", "lsjj_frm", "xs_xs_frm_price",
        "kcjine",
    };
    for (const char* k : keys) {
        const QString key = QString::fromLatin1(k);
        // The join finds the right together with its parent. A right whose pid points at no row
        // gives no result at all and fails at the first next().
        QSqlQuery q = Sql::query(db(),
                                 QStringLiteral("SELECT p.beizhu, f.pid FROM pass p JOIN pass f ON f.id = p.pid "
                                                "WHERE p.compass = ?"),
                                 {key});
        QVERIFY2(q.next(), k);
        QCOMPARE(q.value(0).toString(), key);
        QCOMPARE(q.value(1).toInt(), 0);
        // A second row would mean a duplicate key, or two rows for the parent. Since the first row
        // of a duplicate key decides in the rights check, a grant given to the other one would
        // have no effect.
        QVERIFY2(!q.next(), k);
    }

    // the rows the upgrade looks for by key or by name sit where it would put them
    struct Expected {
        const char* name;
        const char* key;
        int pid;
    };
    static const Expected upgradeRows[] = {
        {"积分单据", "jf_xs_frm", 35},       {"积分查看", "jf_ck_frm", 35},         {"营业报表", "tj_yybb_frm", 1},
        {"不显示库存金额", "kcjine", 35}, {"删除销售单", "xs_xsckdelete_frm", 35}, {"历史价格查看", "lsjj_frm", 35},
    };
    for (const Expected& e : upgradeRows) {
        // Found by name this time, so a seeded row with the right key under another name fails
        // here although it passed the loop above.
        QSqlQuery q = Sql::query(db(), QStringLiteral("SELECT compass, pid FROM pass WHERE name = ?"),
                                 {QString::fromUtf8(e.name)});
        QVERIFY2(q.next(), e.name);
        QCOMPARE(q.value(0).toString(), QString::fromLatin1(e.key));
        QCOMPARE(q.value(1).toInt(), e.pid);
    }
}

void SchemaTest::seedUsersAccountAndReceipt()
{
    QSqlQuery user = Sql::query(db(), QStringLiteral("SELECT id, name, password, qx FROM log"));
    QVERIFY(user.next());
    // The id matters as well as the name: refusedGrantAndMissingGrant() takes 2 as the
    // administrator and expects later users above it.
    QCOMPARE(user.value(0).toInt(), 2);
    QCOMPARE(user.value(1).toString(), QStringLiteral("administrator"));
    QCOMPARE(user.value(2).toString(), QString());
    QCOMPARE(user.value(3).toString(), QStringLiteral("a"));
    QVERIFY(!user.next());
    // Ends this SELECT, so that it does not stay open on the connection while the next queries
    // run.
    user.finish();

    QCOMPARE(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM gscc WHERE bianhao = 'fd000001kh000000'")).toInt(), 1);
    QCOMPARE(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM company")).toInt(), 0);
    // An empty logpass table is what gives each user every right at the start, since only a row
    // with enable 0 refuses.
    QCOMPARE(Sql::scalar(db(), QStringLiteral("SELECT count(*) FROM logpass")).toInt(), 0);

    // The rows are compared as an ordered list, so ColIndex is tested along with the contents.
    // Each becomes title/field/width, for example 单价/danjia/5.
    QSqlQuery pos = Sql::query(db(), QStringLiteral("SELECT Title, Field, Width FROM Pos_Setting "
                                                    "WHERE CataType = 'PosInvoice' ORDER BY ColIndex"));
    QStringList layout;
    while (pos.next())
        layout << QStringLiteral("%1/%2/%3").arg(pos.value(0).toString(), pos.value(1).toString(),
                                                 QString::number(pos.value(2).toInt()));
    QCOMPARE(layout, (QStringList{"商品名称/spmingcheng/9", "单价/danjia/5", "折扣/zhekou/5", "数量/shuliang/5",
                                  "总额/xjjine/5"}));
}

// The seeded tree works with the rights check: a new user holds every right until a grant row
// switches one off, and the administrator is not touched by that.
void SchemaTest::refusedGrantAndMissingGrant()
{
    Sql::exec(db(), QStringLiteral("INSERT INTO log (name, password) VALUES ('店员', '')"));
    const int user = Sql::scalar(db(), QStringLiteral("SELECT id FROM log WHERE name = '店员'")).toInt();
    QVERIFY(user > 2);
    // Entries without a key cannot be checked by one and are skipped. For the others the id in the
    // definition must be the id in the database, because grant rows refer to rights by id.
    for (const Schema::Right& r : Schema::rightsTree()) {
        if (r.key.isEmpty())
            continue;
        QCOMPARE(PermissionIdOf(r.key), r.id);
        QVERIFY(HasPermission(user, r.id));
    }
    const int right = PermissionIdOf(QStringLiteral("xs_xsckdelete_frm"));
    Sql::exec(db(), QStringLiteral("INSERT INTO logpass (logid, passid, enable) VALUES (?, ?, 0)"), {user, right});
    QVERIFY(!HasPermission(user, right));
    // User 2 has no row for this right, so the refusal stored for the new user must not reach the
    // administrator.
    QVERIFY(HasPermission(2, right));
    Sql::exec(db(), QStringLiteral("DELETE FROM logpass WHERE logid = ?"), {user});
    QVERIFY(HasPermission(user, right));
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
