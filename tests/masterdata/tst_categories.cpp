// Category rules and the key list against a real database.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/Category.h"
#include "masterdata/ProductQueries.h"
#include "support/DbFixture.h"

#include <QSqlQuery>
#include <QTest>

namespace {
using Db::exec;
// Writes the row directly, without the checks of Category::add, so tests can build what the
// service might refuse, such as a category that is its own parent.
void category(const QString& key, const QString& parent, const QString& name)
{
    exec(QStringLiteral("INSERT INTO spfl (keyid, parentid, CataName) VALUES (?, ?, ?)"), {key, parent, name});
}
// The code doubles as the product's name. The category is not looked up, so a product may carry a
// key that no row of spfl has; productFilter uses this for SP5.
void product(const QString& code, const QString& category, const QString& leixing = QStringLiteral("旧名"))
{
    exec(QStringLiteral("INSERT INTO sp (bianhao, mingcheng, spfl, leixing) VALUES (?, ?, ?, ?)"), {code, code, category, leixing});
}
// Appends its own ORDER BY to give a fixed order to compare, so set.sql must be a statement that
// can still take one at its end.
QStringList codesOf(const ProductSet& set)
{
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(), set.sql + QStringLiteral(" ORDER BY bianhao"), set.binds);
    while (q.next())
        out << q.value(QStringLiteral("bianhao")).toString();
    return out;
}
}

// Most tests plant the tree with tree() and then compare what the Category functions return with
// what the tables hold. Data-driven tests plant it again for each row, so they count on the
// fixture starting every row with an empty spfl.
class TestCategories : public DbFixture {
    Q_OBJECT

    // 手机 (S1) > 诺基亚 (S12) > 直板 (S15), 翻盖 (S16); 手机 > 三星 (S9); 配件 (S2)
    void tree()
    {
        category("S1", "", "手机");
        category("S12", "S1", "诺基亚");
        category("S15", "S12", "直板");
        category("S16", "S12", "翻盖");
        category("S9", "S1", "三星");
        category("S2", "", "配件");
    }

private slots:
    // The key comes from the shared counter; the row keeps the trimmed name, a top-level
    // category an empty parent ('' as text, never NULL).
    void add()
    {
        // The starting point for the check at the end: newKey() is called four times below, for
        // two categories that are stored and two that are refused, hence counter + 4.
        const int counter = cell(QStringLiteral("SELECT COUNT(*) FROM tceshi")).toInt();
        const QString top = Category::newKey();
        QVERIFY(top.startsWith(QLatin1Char('S')));
        QCOMPARE(Category::add(top, QString(), QStringLiteral("  手机  ")), QString());
        // Type and value are read in one expression. A NULL parent would make the whole
        // concatenation NULL and come back as an empty string, so only an empty text yields
        // "text:".
        QCOMPARE(cell(QStringLiteral("SELECT typeof(parentid) || ':' || parentid FROM spfl WHERE keyid = ?"), {top}).toString(),
                 QStringLiteral("text:"));
        QCOMPARE(cell(QStringLiteral("SELECT CataName FROM spfl WHERE keyid = ?"), {top}).toString(), QStringLiteral("手机"));
        // an empty category may receive sub-categories; one that holds products may not
        const QString sub = Category::newKey();
        QCOMPARE(Category::add(sub, top, QStringLiteral("诺基亚")), QString());
        product(QStringLiteral("SP1"), sub);
        QCOMPARE(Category::add(Category::newKey(), sub, QStringLiteral("直板")), QStringLiteral("不能在叶子节点添加分类"));
        QCOMPARE(Category::add(Category::newKey(), top, QStringLiteral("   ")), QStringLiteral("分类名称不能为空！"));
        // every drawn key used up a number, stored or not
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM tceshi")).toInt(), counter + 4);
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM spfl")).toInt(), 2);
    }

    // Renaming rewrites the name copy of the category's products, and only theirs, as typed.
    void rename()
    {
        tree();
        product(QStringLiteral("SP1"), QStringLiteral("S15"), QStringLiteral("直板"));
        product(QStringLiteral("SP2"), QStringLiteral("s15"), QStringLiteral("直板"));   // key in other case
        product(QStringLiteral("SP3"), QStringLiteral("S16"), QStringLiteral("翻盖"));
        // Quotes, wildcards and a trailing blank all have to survive. Unlike add(), rename()
        // stores the name untrimmed, though a name of blanks alone is still refused.
        const QString name = QStringLiteral("直板 'O''Neil' 50%_ ");
        QCOMPARE(Category::rename(QStringLiteral("S15"), name), QString());
        QCOMPARE(cell(QStringLiteral("SELECT CataName FROM spfl WHERE keyid = 'S15'")).toString(), name);
        // Two rows, SP1 and SP2: the product's key is matched to the category's without regard to
        // letter case.
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM sp WHERE leixing = ?"), {name}).toInt(), 2);
        QCOMPARE(cell(QStringLiteral("SELECT leixing FROM sp WHERE bianhao = 'SP3'")).toString(), QStringLiteral("翻盖"));
        QCOMPARE(cell(QStringLiteral("SELECT spfl FROM sp WHERE bianhao = 'SP1'")).toString(), QStringLiteral("S15"));
        QCOMPARE(Category::rename(QStringLiteral("S15"), QStringLiteral(" ")), QStringLiteral("分类名称不能为空！"));

        // a failing product update leaves the category's name as it was
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF leixing ON sp BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // The trigger aborts the update of the products' name copy. The category and its products
        // must therefore change in one transaction, or spfl would keep the new name while sp shows
        // the old one.
        QVERIFY_THROWS_EXCEPTION(std::exception, Category::rename(QStringLiteral("S15"), QStringLiteral("新名")));
        QCOMPARE(cell(QStringLiteral("SELECT CataName FROM spfl WHERE keyid = 'S15'")).toString(), name);
    }

    // An empty refusal means the action is allowed. S15 shows that the two rules differ: a leaf
    // with products may be picked for a product but not deleted.
    void refusals_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("deleteRefusal");
        QTest::addColumn<QString>("pickRefusal");
        const QString rootOrParent = QStringLiteral("根或者有子类的不能删除");
        const QString notLeaf = QStringLiteral("不能选择\"全部分类\"或者有下层的分类，请选择其中的一类");
        QTest::newRow("root") << "" << rootOrParent << notLeaf;
        QTest::newRow("with sub-categories") << "S12" << rootOrParent << notLeaf;
        QTest::newRow("leaf with products") << "S15" << "该分类下还有产品，如果要删除，请先删除该分类下面的产品！" << "";
        QTest::newRow("empty leaf") << "S16" << "" << "";
        // S7 names itself as parent. That does not count as having a sub-category, so it can be
        // picked and deleted like any other empty leaf.
        QTest::newRow("own parent only") << "S7" << "" << "";
    }
    void refusals()
    {
        QFETCH(QString, key);
        QFETCH(QString, deleteRefusal);
        QFETCH(QString, pickRefusal);
        tree();
        category("S7", "S7", "自环");
        product(QStringLiteral("SP1"), QStringLiteral("S15"));
        // Asked before remove(), which takes the row away for the keys that may be deleted.
        QCOMPARE(Category::pickRefusal(key), pickRefusal);
        QCOMPARE(Category::remove(key), deleteRefusal);
        // A refused delete must leave the row: S12 gives 1. A completed one gives 0, as for S16.
        // The root is refused too but also gives 0, because no row has an empty key.
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM spfl WHERE keyid = ?"), {key}).toInt(),
                 deleteRefusal.isEmpty() || key.isEmpty() ? 0 : 1);
    }

    void keyList_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("leaf") << "S15" << QStringList{"S15"};
        // Depth first: S12 is followed by its own children S15 and S16 before its sibling S9
        // comes.
        QTest::newRow("subtree in tree order") << "S1" << QStringList{"S1", "S12", "S15", "S16", "S9"};
        QTest::newRow("middle") << "S12" << QStringList{"S12", "S15", "S16"};
        // The parents form a ring, so the walk has to stop at a key it already has; S30 leads to
        // S31 and S32, and S32's child S30 is not entered again.
        QTest::newRow("loop from an older database") << "S30" << QStringList{"S30", "S31", "S32"};
        // The starting key comes back as the caller wrote it, the keys below it as they are
        // stored.
        QTest::newRow("key in other case") << "s12" << QStringList{"s12", "S15", "S16"};
    }
    void keyList()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, keys);
        tree();
        category("S30", "S32", "环一");   // S30 > S31 > S32 > S30 ...
        category("S31", "S30", "环二");
        category("S32", "S31", "环三");
        category("S33", "S33", "自环");
        QCOMPARE(Category::GetCataKeyList(key), keys);
    }

    // The list filter: a category and everything below it, by bound keys; the root lists all.
    void productFilter()
    {
        tree();
        category("S30", "S31", "环一");
        category("S31", "S30", "环二");
        product(QStringLiteral("SP1"), QStringLiteral("S15"));
        product(QStringLiteral("SP2"), QStringLiteral("S9"));
        product(QStringLiteral("SP3"), QStringLiteral("S2"));
        product(QStringLiteral("SP4"), QStringLiteral("S31"));
        // A category key with SQL in it. Pasted into the statement it would match every product;
        // as a bound value it matches SP5 alone.
        product(QStringLiteral("SP5"), QStringLiteral("x' OR '1'='1"));
        // SP1 hangs two levels below S1 and SP2 one level below, so the filter has to take in the
        // whole subtree. SP3 and SP4 lie outside it.
        QCOMPARE(codesOf(ProductQueries::inCategory(QStringLiteral("S1"))), (QStringList{"SP1", "SP2"}));
        QCOMPARE(codesOf(ProductQueries::inCategory(QStringLiteral("S30"))), QStringList{"SP4"});
        QCOMPARE(codesOf(ProductQueries::inCategory(QStringLiteral("x' OR '1'='1"))), QStringList{"SP5"});
        // All five, including SP5, whose category has no row in spfl: the root means no category
        // condition at all, not the sum of the known categories.
        QCOMPARE(codesOf(ProductQueries::inCategory(QString())).size(), 5);
        const Category::Filter f = Category::keyFilter(QStringLiteral("sp.spfl"), QStringLiteral("S12"));
        // One placeholder for each key of the subtree: S12, S15 and S16.
        QCOMPARE(f.sql, QStringLiteral("sp.spfl IN (?, ?, ?)"));
        // The column name becomes part of the SQL text, since a name cannot be bound like a value,
        // so anything that is not a plain column name must throw.
        QVERIFY_THROWS_EXCEPTION(std::exception, Category::keyFilter(QStringLiteral("spfl) OR (1"), QStringLiteral("S1")));
    }
};

QTEST_GUILESS_MAIN(TestCategories)
#include "tst_categories.moc"
