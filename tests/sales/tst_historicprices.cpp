// The historic sale prices: distinct (price, customer) pairs of stored sale lines.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "sales/SaleLineEntry.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {
using Db::exec;

// Turns each pair into one text, such as 张三/100.00, so a whole result can be compared as a list.
QStringList rows(const QString& product, const QString& customer)
{
    QStringList out;
    for (const auto& p : SaleLineEntry::historicPrices(product, customer))
        out << p.customerName + QLatin1Char('/') + p.price.toString();
    // Sorting makes the comparison independent of the query's order. It is by character code, so
    // 100.00 comes before 90.00 and 张三 before 李四; expected lists must be written in that order.
    out.sort();
    return out;
}
}

class TestHistoricPrices : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        // A new environment for each data row, so the five stored lines are the same every time.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('K1', '张三'), ('K2', '李四')");
        // K1 paid 100 twice and 90 once for P1, K2 paid 100; P2 sold once to K1.
        exec("INSERT INTO yewuc (liushuihao, spbianhao, khbianhao, danjia) VALUES "
             "('X1', 'P1', 'K1', 100), ('X2', 'P1', 'K1', 100), ('X3', 'P1', 'K1', 90), "
             "('X4', 'P1', 'K2', 100), ('X5', 'P2', 'K1', 50)");
    }
    void cleanup() { env.reset(); }

    void prices_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one customer, repeats once") << "P1" << "K1" << QStringList{"张三/100.00", "张三/90.00"};
        // The price 100.00 appears twice because the customers differ, while K1's two sales at 100
        // make one pair.
        QTest::newRow("no customer: all") << "P1" << "" << QStringList{"张三/100.00", "张三/90.00", "李四/100.00"};
        QTest::newRow("never sold") << "P9" << "" << QStringList{};
        QTest::newRow("customer never bought it") << "P2" << "K2" << QStringList{};
        // Pasted into the statement, this code would match every line; an empty result shows it
        // was compared as plain text.
        QTest::newRow("quote in code is a value") << "P1' OR '1'='1" << "" << QStringList{};
    }
    void prices()
    {
        QFETCH(QString, product);
        QFETCH(QString, customer);
        QFETCH(QStringList, expected);
        QCOMPARE(rows(product, customer), expected);
    }
};

// No widgets are used, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestHistoricPrices)
#include "tst_historicprices.moc"
