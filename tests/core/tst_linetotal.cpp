// The line total of the line-entry dialogs: price x quantity x discount.
#include "core/AppError.h"
#include "core/LineTotal.h"

#include <QTest>

// Each row of total_data() runs total() once. The inputs are the raw texts of the three edits, so
// reading the numbers is tested together with the arithmetic.
class TestLineTotal : public QObject {
    Q_OBJECT
private slots:
    void total_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("total");   // empty: refused
        QTest::newRow("defaults") << "0" << "1" << "1" << "0";
        QTest::newRow("price only") << "12.5" << "1" << "1" << "12.5";
        QTest::newRow("discounted") << "99.9" << "0.95" << "2" << "189.81";
        // An empty price counts as 0, whereas the empty quantity further down is refused.
        QTest::newRow("empty price reads 0") << "" << "1" << "3" << "0";
        QTest::newRow("price that is no number") << "abc" << "1" << "3" << "";
        QTest::newRow("price with a unit") << "100元" << "1" << "1" << "";
        QTest::newRow("full-width, as an input method types") << "１００．５" << "０．５" << "２" << "100.5";
        // The price is rounded before it is multiplied: 12.34567 becomes 12.3457, and twice that
        // is 24.6914. Rounding just the product, 24.69134, would give 24.6913.
        QTest::newRow("pasted price to four decimals") << "12.34567" << "1" << "2" << "24.6914";
        // In binary floating point 0.1 x 3 comes out as 0.30000000000000004.
        QTest::newRow("no float noise") << "0.1" << "1" << "3" << "0.3";
        QTest::newRow("large amount stays exact") << "99999.99" << "1" << "1000" << "99999990";
        QTest::newRow("blanks around numbers") << " 10 " << " 0.5 " << " 3 " << "15";
        QTest::newRow("empty quantity") << "10" << "1" << "" << "";
        QTest::newRow("quantity with letters") << "10" << "1" << "2x" << "";
        QTest::newRow("lone point discount") << "10" << "." << "1" << "";
        QTest::newRow("exponent quantity") << "10" << "1" << "1e3" << "";
    }
    void total()
    {
        QFETCH(QString, price);
        QFETCH(QString, discount);
        QFETCH(QString, quantity);
        QFETCH(QString, total);
        // Refused rows have no amount to compare, so they end here.
        if (total.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(AppError, LineTotal::of(price, discount, quantity));
            return;
        }
        QCOMPARE(LineTotal::text(price, discount, quantity), total);
        // Comparing units checks the amount itself, apart from how text() formats it.
        QCOMPARE(LineTotal::of(price, discount, quantity).units(), Money::fromText(total).units());
    }

    // The refusal names the text that is no number.
    void refusalNamesTheText()
    {
        try {
            LineTotal::of(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("两个"));
            // Reached when of() returns normally; without it the test would pass with nothing
            // compared.
            QFAIL("a quantity that is no number must be refused");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("“两个”不是有效的数值"));
        }
    }
};

QTEST_GUILESS_MAIN(TestLineTotal)
#include "tst_linetotal.moc"
