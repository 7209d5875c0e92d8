// The statistics chart's value axis: round steps from a round number below the lowest bar to one
// above the highest, and labels with no more decimals than the step has.
#include "statistics/forms/ChartAxis.h"

#include <QTest>
#include <QValueAxis>

// Checks the calculation alone against a table of ranges, then once more through a real
// QValueAxis.
class TestChartAxis : public QObject {
    Q_OBJECT
private slots:
    void ticks_data()
    {
        // low and high are the input range and whole picks the kind of steps; the other columns
        // are the expected result.
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("last");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("whole");
        // the amounts that gave 13197.8, 9898.4 ... before
        QTest::newRow("amounts") << 0.0 << 14517.58 << 0.0 << 16000.0 << 2000.0 << 0 << false;
        QTest::newRow("quantities") << 0.0 << 7.7 << 0.0 << 8.0 << 1.0 << 0 << false;
        // Both ends move outwards to a multiple of 20, which gives 200 / 20 + 1 = 11 ticks, the
        // most that ticks() accepts.
        QTest::newRow("a loss beside profits") << -55.0 << 121.0 << -60.0 << 140.0 << 20.0 << 0 << false;
        QTest::newRow("only losses") << -330.0 << 0.0 << -350.0 << 0.0 << 50.0 << 0 << false;
        QTest::newRow("small") << 0.0 << 0.33 << 0.0 << 0.35 << 0.05 << 2 << false;
        // An empty range still needs a height, so the axis runs from 0 to 1.
        QTest::newRow("nothing") << 0.0 << 0.0 << 0.0 << 1.0 << 0.2 << 1 << false;
        QTest::newRow("on a tick stays on it") << 0.0 << 600.0 << 0.0 << 600.0 << 100.0 << 0 << false;
        QTest::newRow("millions") << 0.0 << 2.4e6 << 0.0 << 2.5e6 << 5e5 << 0 << false;
        // counts of goods: three phones (3.3 with the room above the bar) step by whole phones
        QTest::newRow("few phones") << 0.0 << 3.3 << 0.0 << 4.0 << 1.0 << 0 << true;
        // With whole steps the same empty range has just the ticks 0 and 1, hence the lower
        // minimum of 2 in ticks().
        QTest::newRow("no phone") << 0.0 << 0.0 << 0.0 << 1.0 << 1.0 << 0 << true;
        // Rounding goes away from zero on both sides: -2.2 to -3 and 1.1 to 2.
        QTest::newRow("phones returned") << -2.2 << 1.1 << -3.0 << 2.0 << 1.0 << 0 << true;
        QTest::newRow("many phones") << 0.0 << 77.0 << 0.0 << 80.0 << 10.0 << 0 << true;
    }
    void ticks()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, first);
        QFETCH(double, last);
        QFETCH(double, step);
        QFETCH(int, decimals);
        QFETCH(bool, whole);
        const ChartAxis::Ticks t = ChartAxis::ticksFor(low, high, whole ? ChartAxis::Steps::Whole : ChartAxis::Steps::Any);
        // QCOMPARE allows doubles a relative difference only, so an expected 0 must be met
        // exactly.
        QCOMPARE(t.low, first);
        QCOMPARE(t.high, last);
        QCOMPARE(t.step, step);
        // A quotient such as 0.35 / 0.05 may land just below 7, so it is rounded and not cut off;
        // the 1 adds the tick at the starting end.
        QCOMPARE(t.count, int(std::lround((last - first) / step)) + 1);
        QCOMPARE(t.decimals, decimals);
        QVERIFY(t.count >= (whole ? 2 : 4) && t.count <= 11);
    }

    void appliedToTheAxis()
    {
        QValueAxis axis;
        ChartAxis::apply(&axis, 0, 14517.58);
        QCOMPARE(axis.min(), 0.0);
        QCOMPARE(axis.max(), 16000.0);
        // 16000 in steps of 2000 makes 8 intervals and so 9 ticks, as in the "amounts" row.
        QCOMPARE(axis.tickCount(), 9);
        // The step has no decimals, and the label format must carry that over.
        QCOMPARE(axis.labelFormat(), QStringLiteral("%.0f"));
    }
};

QTEST_MAIN(TestChartAxis)
#include "tst_chartaxis.moc"
