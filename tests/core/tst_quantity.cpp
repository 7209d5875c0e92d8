// The quantity rule: stored places, whole pieces and what counts as a usable quantity.
#include "core/Quantity.h"

#include <QTest>
#include <cmath>
#include <limits>

class TestQuantity : public QObject {
    Q_OBJECT

private slots:
    // The refused row still has stored and whole values: 1e12 keeps its value and only usable
    // turns false.
    void rule_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("stored");
        QTest::addColumn<qlonglong>("whole");
        QTest::addColumn<bool>("usable");
        QTest::newRow("four places kept") << 1.23456 << 1.2346 << 1LL << true;
        QTest::newRow("half away from zero") << 2.5 << 2.5 << 3LL << true;
        QTest::newRow("negative half") << -2.5 << -2.5 << -3LL << true;
        // In doubles 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which four decimal places must turn
        // into a plain zero.
        QTest::newRow("sum back to zero") << (0.1 + 0.2 - 0.3) << 0.0 << 0LL << true;
        QTest::newRow("tiny negative is zero") << -0.00001 << 0.0 << 0LL << true;
        QTest::newRow("twelve whole digits") << 999999999999.0 << 999999999999.0 << 999999999999LL << true;
        QTest::newRow("thirteen whole digits") << 1e12 << 1e12 << 1000000000000LL << false;
    }
    void rule()
    {
        QFETCH(double, quantity);
        QFETCH(double, stored);
        QFETCH(qlonglong, whole);
        QFETCH(bool, usable);
        QCOMPARE(Quantity::stored(quantity), stored);
        // QCOMPARE takes -0.0 and 0.0 as equal, so the sign bit is checked apart: -0.00001 must be
        // kept as 0.0, not as -0.0.
        QVERIFY(!std::signbit(Quantity::stored(quantity)) || stored < 0);
        QCOMPARE(Quantity::whole(quantity), whole);
        QCOMPARE(Quantity::usable(quantity), usable);
        // The refusal text is empty exactly when the quantity is usable.
        QCOMPARE(Quantity::refusal(quantity).isEmpty(), usable);
    }

    void notANumber()
    {
        // NaN fails every ordered comparison, so a check that only asks whether the value is too
        // large would let it pass.
        for (const double q : {std::nan(""), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
            QVERIFY(!Quantity::usable(q));
            QCOMPARE(Quantity::refusal(q), QString("数量无效"));
        }
    }
};

QTEST_GUILESS_MAIN(TestQuantity)
#include "tst_quantity.moc"
