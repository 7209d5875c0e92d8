// Money times and divided by a quantity or factor: exact decimal arithmetic, halves away from
// zero, and refusals beyond the range of the type.
#include "core/AppError.h"
#include "core/Money.h"

#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

class MoneyTest : public QObject {
    Q_OBJECT
private slots:
    void multiplies_data();
    void multiplies();
    void divides_data();
    void divides();
    void refusesWhatItCannotRecord_data();
    void refusesWhatItCannotRecord();
};

namespace {
// expected: the result's text with 4 decimals; "!" for a refusal.
void addColumns()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("expected");
}

QString resultOf(const std::function<Money()>& f)
{
    try {
        return f().toString(4);
    } catch (const AppError&) {
        return QStringLiteral("!");
    }
}
}

void MoneyTest::multiplies_data()
{
    addColumns();
    // 0.15 and 0.7 are stored just below their decimal value: the half must still round up.
    QTest::newRow("half of a discount") << "1.001" << 0.15 << "0.1502";
    QTest::newRow("negative amount, half") << "-1.001" << 0.15 << "-0.1502";
    QTest::newRow("negative factor, half") << "1.001" << -0.15 << "-0.1502";
    QTest::newRow("both negative") << "-1.001" << -0.15 << "0.1502";
    QTest::newRow("0.7 half") << "1.0005" << 0.7 << "0.7004";
    QTest::newRow("smallest unit, half") << "0.0001" << 0.5 << "0.0001";
    QTest::newRow("smallest unit, below half") << "-0.0001" << 0.49 << "0.0000";
    QTest::newRow("smallest negative, half") << "-0.0001" << 0.5 << "-0.0001";
    QTest::newRow("below half rounds down") << "1.0003" << 0.15 << "0.1500";
    QTest::newRow("quantity") << "19.99" << 3.0 << "59.9700";
    QTest::newRow("fractional quantity") << "12.3456" << 2.5 << "30.8640";
    QTest::newRow("discount") << "100" << 0.85 << "85.0000";
    QTest::newRow("zero factor") << "100" << 0.0 << "0.0000";
    QTest::newRow("negative zero factor") << "100" << -0.0 << "0.0000";
    QTest::newRow("tiny factor") << "99999999999999" << 1e-300 << "0.0000";
    QTest::newRow("tiny factor, half") << "1" << 5e-5 << "0.0001";
    QTest::newRow("largest amount, factor 1") << "99999999999999.9999" << 1.0 << "99999999999999.9999";
    QTest::newRow("large, still in range") << "99999999999999" << 9.0 << "899999999999991.0000";
    QTest::newRow("factor with 17 digits") << "1" << 0.12345678901234568 << "0.1235";
    QTest::newRow("large factor") << "0.0001" << 1e14 << "10000000000.0000";
}

void MoneyTest::multiplies()
{
    QFETCH(QString, amount);
    QFETCH(double, factor);
    QFETCH(QString, expected);
    const Money m = Money::fromText(amount);
    QCOMPARE(resultOf([&] { return m * factor; }), expected);
}

void MoneyTest::divides_data()
{
    addColumns();
    QTest::newRow("thirds") << "10" << 3.0 << "3.3333";
    QTest::newRow("half away") << "0.0003" << 2.0 << "0.0002";
    QTest::newRow("negative half away") << "-0.0003" << 2.0 << "-0.0002";
    QTest::newRow("negative divisor") << "0.0003" << -2.0 << "-0.0002";
    // 0.4 and 0.2 are stored just above their decimal value.
    QTest::newRow("0.4, half") << "0.0001" << 0.4 << "0.0003";
    QTest::newRow("0.2, half") << "1.0001" << 0.2 << "5.0005";
    QTest::newRow("by zero") << "1" << 0.0 << "0.0000";
    QTest::newRow("huge divisor") << "99999999999999" << 1e300 << "0.0000";
    QTest::newRow("tiny divisor, in range") << "0.0001" << 1e-14 << "10000000000.0000";
}

void MoneyTest::divides()
{
    QFETCH(QString, amount);
    QFETCH(double, factor);
    QFETCH(QString, expected);
    const Money m = Money::fromText(amount);
    QCOMPARE(resultOf([&] { return m / factor; }), expected);
}

void MoneyTest::refusesWhatItCannotRecord_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("divide");
    QTest::newRow("product past the range") << "99999999999999" << 10000.0 << false;
    QTest::newRow("negative product past the range") << "-99999999999999" << 10000.0 << false;
    QTest::newRow("huge factor") << "0.0001" << 1e300 << false;
    QTest::newRow("largest double") << "1" << std::numeric_limits<double>::max() << false;
    QTest::newRow("infinite factor") << "1" << std::numeric_limits<double>::infinity() << false;
    QTest::newRow("not a number") << "0" << std::nan("") << false;
    QTest::newRow("quotient past the range") << "1" << 1e-20 << true;
    QTest::newRow("smallest divisor") << "1" << std::numeric_limits<double>::denorm_min() << true;
    QTest::newRow("infinite divisor") << "1" << std::numeric_limits<double>::infinity() << true;
}

void MoneyTest::refusesWhatItCannotRecord()
{
    QFETCH(QString, amount);
    QFETCH(double, factor);
    QFETCH(bool, divide);
    const Money m = Money::fromText(amount);
    QCOMPARE(resultOf([&] { return divide ? m / factor : m * factor; }), QStringLiteral("!"));
}

QTEST_GUILESS_MAIN(MoneyTest)
#include "tst_money.moc"
