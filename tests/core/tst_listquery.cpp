// The statement the list models count and sum over: its own trailing order goes, nothing else.
#include "core/ListQuery.h"

#include <QTest>

// Each row pairs a statement with the text expected back, compared character by character, so the
// blank or line break before the removed clause must go too.
class TestListQuery : public QObject {
    Q_OBJECT
private slots:
    void withoutTrailingOrder_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("counted");
        QTest::newRow("trailing order") << "SELECT a FROM t WHERE b = ? ORDER BY a DESC, c"
                                        << "SELECT a FROM t WHERE b = ?";
        QTest::newRow("lower case, line breaks") << "select a from t\norder\n by a" << "select a from t";
        QTest::newRow("no order") << "SELECT a FROM t" << "SELECT a FROM t";
        // This ORDER BY belongs to the subquery; cutting from it would also lose the closing
        // bracket and the alias x.
        QTest::newRow("order inside brackets only") << "SELECT * FROM (SELECT a FROM t ORDER BY a) x"
                                                    << "SELECT * FROM (SELECT a FROM t ORDER BY a) x";
        QTest::newRow("order inside a text") << "SELECT 'ORDER BY a' AS o FROM t" << "SELECT 'ORDER BY a' AS o FROM t";
        // Here the order decides which ten rows are taken, so dropping it could change a sum.
        QTest::newRow("a limit keeps the order") << "SELECT a FROM t ORDER BY a LIMIT 10"
                                                 << "SELECT a FROM t ORDER BY a LIMIT 10";
        QTest::newRow("a column named like the word") << "SELECT orderby, border FROM t ORDER BY border"
                                                      << "SELECT orderby, border FROM t";
        // The quote is not closed, so the ORDER BY counts as part of a text and nothing is cut.
        QTest::newRow("unbalanced text left whole") << "SELECT 'x FROM t ORDER BY a" << "SELECT 'x FROM t ORDER BY a";
    }
    void withoutTrailingOrder()
    {
        QFETCH(QString, sql);
        QFETCH(QString, counted);
        QCOMPARE(ListQuery::withoutTrailingOrder(sql), counted);
    }
};

QTEST_GUILESS_MAIN(TestListQuery)
#include "tst_listquery.moc"
