/*
 * Checks how rows that name their parent by key become a tree, including rows that loop, lead
 * nowhere or repeat. Most tests go the same way: fill() inserts rows, categories() opens the
 * sorted query, LoadTree builds the nodes, and outline() turns them into a list of dotted captions
 * to compare. The sort matters, because the parent key of the first row marks the top level. The
 * deep chain test leaves out the database and the widget and calls the planning step directly.
 */
#include "core/AppError.h"
#include "core/Tdm.h"
#include "framework/plmDBTreeView.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QtTest>

// The category tree loads from spfl ordered by parent, then key.
class TreeTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_env.reset(); }
    void emptyTableGivesOnlyTheRoot();
    void nodesFollowTheParentKeys();
    void secondLoadLeavesTheNodes();
    void closedDatasetIsRefused();
    void rowsThatLoopStopAndTheRestShows_data();
    void rowsThatLoopStopAndTheRestShows();
    void deepChainLoadsWithoutRecursion();

private:
    void fill(const QList<QStringList>& rows);
    QSqlQuery categories();
    std::unique_ptr<TestEnv> m_env;
};

void TreeTest::init()
{
    m_env = std::make_unique<TestEnv>();
    QVERIFY(m_env->started());
    // Together with the DELETE this gives an empty table whether or not the environment already
    // brought one. The keys compare without regard to case.
    m_env->data().ExecTempSQL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS spfl (keyid TEXT COLLATE NOCASE PRIMARY KEY, parentid TEXT COLLATE NOCASE, CataName TEXT)"));
    m_env->data().ExecTempSQL(QStringLiteral("DELETE FROM spfl"));
}

// Adds to what is there, so a test can call it again to extend the table. The primary key refuses
// repeated keys.
void TreeTest::fill(const QList<QStringList>& rows)
{
    for (const QStringList& r : rows)
        m_env->data().ExecTempSQL(QStringLiteral("INSERT INTO spfl (keyid, parentid, CataName) VALUES (?, ?, ?)"),
                                  {r.at(0), r.at(1), r.at(2)});
}

// LoadTree takes the query by pointer, and a tree switched on again reads it once more, so the
// caller must keep it alive that long.
QSqlQuery TreeTest::categories()
{
    return m_env->data().OpenTempQuery(QStringLiteral("SELECT * FROM spfl ORDER BY parentid, keyid"));
}

// Captions of the tree in pre-order, each indented by its depth.
static QStringList outline(const QTreeWidget& tree)
{
    QStringList out;
    // A std::function, so that the lambda can call itself by name. A node two levels down comes
    // out as "..智能机".
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        out << QString(depth, QLatin1Char('.')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return out;
}

void TreeTest::emptyTableGivesOnlyTheRoot()
{
    TplmDBTreeView tv;
    QSqlQuery q = categories();
    // The field names differ in case from the table's columns keyid and parentid and must still be
    // found.
    tv.LoadTree(&q, "keyID", "ParentID", "CataName", "", true, QStringLiteral("全部分类"));
    QCOMPARE(outline(tv), QStringList{QStringLiteral("全部分类")});
    // The extra root comes from no row, so it has no node data; code that walks the tree must
    // expect null there.
    QVERIFY(!TplmDBTreeView::nodeData(tv.topLevelItem(0)));
    QVERIFY(tv.DBTreeMan()->Active());
}

void TreeTest::nodesFollowTheParentKeys()
{
    // Sorted by parent, the rows arrive as S1, S2, S3. S3 belongs under S1, so in the outline it
    // comes before S2.
    fill({{"S1", "0", "手机"}, {"S2", "0", "配件"}, {"S3", "S1", "智能机"}});
    TplmDBTreeView tv;
    QSqlQuery q = categories();
    tv.LoadTree(&q, "keyID", "ParentID", "CataName", "", true, QStringLiteral("全部分类"));
    QCOMPARE(outline(tv), (QStringList{QStringLiteral("全部分类"), QStringLiteral(".手机"), QStringLiteral("..智能机"),
                                       QStringLiteral(".配件")}));
    QTreeWidgetItem* root = tv.topLevelItem(0);
    QVERIFY(root->isExpanded());
    QVERIFY(!root->child(0)->isExpanded());
    const TTreeData* s3 = TplmDBTreeView::nodeData(root->child(0)->child(0));
    QVERIFY(s3);
    QCOMPARE(s3->Key, QStringLiteral("S3"));
    QCOMPARE(s3->ParentKey, QStringLiteral("S1"));
    QCOMPARE(s3->ImageIndex, -1);
    QVERIFY(!s3->Bookmark.isEmpty());

    // without the extra root the top rows stand at the top
    TplmDBTreeView flat;
    QSqlQuery q2 = categories();
    flat.LoadTree(&q2, "keyid", "parentid", "CataName", "", false, QString());
    QCOMPARE(outline(flat), (QStringList{QStringLiteral("手机"), QStringLiteral(".智能机"), QStringLiteral("配件")}));
}

void TreeTest::secondLoadLeavesTheNodes()
{
    fill({{"S1", "0", "手机"}});
    TplmDBTreeView tv;
    QSqlQuery q = categories();
    tv.LoadTree(&q, "keyid", "parentid", "CataName", "", true, QStringLiteral("全部分类"));
    fill({{"S2", "0", "配件"}});
    QSqlQuery again = categories();
    // The tree is already active, so this call takes over the new root text but builds no nodes;
    // S2 stays out until the tree is switched off and on.
    tv.LoadTree(&again, "keyid", "parentid", "CataName", "", true, QStringLiteral("另一个"));
    QCOMPARE(outline(tv), (QStringList{QStringLiteral("全部分类"), QStringLiteral(".手机")}));
    QCOMPARE(tv.DBTreeMan()->RootNodeText, QStringLiteral("另一个"));

    // switched off, the tree is empty; on again, it loads what the dataset holds now
    tv.DBTreeMan()->setActive(false);
    QCOMPARE(tv.topLevelItemCount(), 0);
    tv.DBTreeMan()->setActive(true);
    QCOMPARE(outline(tv), (QStringList{QStringLiteral("另一个"), QStringLiteral(".手机"), QStringLiteral(".配件")}));
}

void TreeTest::closedDatasetIsRefused()
{
    TplmDBTreeView tv;
    tv.setObjectName(QStringLiteral("tv"));
    // A query that was never executed is inactive, which counts as a closed dataset.
    QSqlQuery closed(m_env->data().db());
    try {
        tv.LoadTree(&closed, "keyid", "parentid", "CataName", "", true, QStringLiteral("全部分类"));
        QFAIL("a closed dataset must be refused");
    } catch (const AppError& e) {
        // The message begins with the object name, which is why the test sets one.
        QCOMPARE(e.message(), QStringLiteral("tv.DBTreeMan 没有连接到数据或者数据没有打开！"));
    }
    // A refused load must leave the tree switched off and without nodes, not half set up.
    QVERIFY(!tv.DBTreeMan()->Active());
    QCOMPARE(tv.topLevelItemCount(), 0);
    QVERIFY_THROWS_EXCEPTION(AppError, tv.LoadTree(nullptr, "keyid", "parentid", "CataName", "", true, "x"));
}

// In the first case the row with parent A sorts first, so A marks the top level: 乙 (key B) stands
// there and 甲 (key A) below it. A's child would be B again, which is already placed, so the walk
// ends.
void TreeTest::rowsThatLoopStopAndTheRestShows_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("expected");
    // ordered by parent: the first row's parent marks the top level
    QTest::newRow("two rows naming each other")
        << QList<QStringList>{{"B", "A", "乙"}, {"A", "B", "甲"}}
        << QStringList{"全部分类", ".乙", "..甲"};
    QTest::newRow("row is its own parent")
        << QList<QStringList>{{"X", "X", "自身"}, {"Y", "X", "下级"}}
        << QStringList{"全部分类", ".自身", "..下级"};
    // The first parent key is "0", so S1 and S2 form the top level. L1 and L2 lead only to each
    // other and O1 names a key that no row has, so none of them can be reached from there.
    QTest::newRow("unreachable loop and orphan left out")
        << QList<QStringList>{{"S1", "0", "手机"}, {"S2", "0", "配件"}, {"L1", "L2", "环一"}, {"L2", "L1", "环二"},
                              {"O1", "none", "孤儿"}, {"S3", "S1", "智能机"}}
        << QStringList{"全部分类", ".手机", "..智能机", ".配件"};
}

void TreeTest::rowsThatLoopStopAndTheRestShows()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, expected);
    fill(rows);
    TplmDBTreeView tv;
    QSqlQuery q = categories();
    tv.LoadTree(&q, "keyid", "parentid", "CataName", "", true, QStringLiteral("全部分类"));
    QCOMPARE(outline(tv), expected);
}

void TreeTest::deepChainLoadsWithoutRecursion()
{
    // a chain far deeper than any call stack would take
    QList<TplmDBTreeMan::Row> rows;
    const int depth = 200000;
    // Row i has key i + 1 and parent i, so each row hangs under the one before it, and "0" marks
    // the top level.
    for (int i = 0; i < depth; ++i)
        rows.append({QString::number(i + 1), QString::number(i), QString::number(i + 1), -1});
    const auto plan = TplmDBTreeMan::plan(rows);
    QCOMPARE(plan.size(), depth);
    // `parent` is a position in the plan: the last entry, 199999, hangs under entry 199998.
    QCOMPARE(plan.last().parent, depth - 2);

    // a key that repeats (a table without a unique key) loops back through the first row
    const QList<TplmDBTreeMan::Row> repeated{{"A", "0", "a1", -1}, {"B", "A", "b", -1}, {"A", "B", "a2", -1}};
    const auto p2 = TplmDBTreeMan::plan(repeated);
    // Each row is placed once: a1, b below it, a2 below b. The second A would lead to B again, and
    // the plan must stop there.
    QCOMPARE(p2.size(), 3);
    QCOMPARE(p2.at(2).row, 2);
    QCOMPARE(p2.at(2).parent, 1);
}

QTEST_MAIN(TreeTest)
#include "tst_tree.moc"
