// Money times and divided by a quantity or factor: exact decimal arithmetic, halves away from
// zero, and refusals beyond the range of the type. The one rule of typed numbers.
#include "core/AppError.h"
#include "core/Money.h"
#include "core/MoneyInput.h"
#include "core/TypedNumber.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

// Apart from the last test, each one runs over a table. The arithmetic tables share resultOf(),
// which turns a refusal into text, so results and refusals are compared in the same way.
class MoneyTest : public QObject {
    Q_OBJECT
private slots:
    void multiplies_data();
    void multiplies();
    void divides_data();
    void divides();
    void refusesWhatItCannotRecord_data();
    void refusesWhatItCannotRecord();
    void readsTypedNumbers_data();
    void readsTypedNumbers();
    void readersRefuseByName();
};

namespace {
// expected: the result's text with 4 decimals; "!" for a refusal.
void addColumns()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("expected");
}

// Takes a function so that the calculation runs inside the try. Just AppError becomes "!"; any
// other exception escapes and fails the test. Four decimals show the full precision of Money,
// whose unit is 0.0001.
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
    // -0.15015 lies halfway between two units and goes away from zero, to -0.1502, not up to
    // -0.1501.
    QTest::newRow("negative amount, half") << "-1.001" << 0.15 << "-0.1502";
    QTest::newRow("negative factor, half") << "1.001" << -0.15 << "-0.1502";
    QTest::newRow("both negative") << "-1.001" << -0.15 << "0.1502";
    // The exact product is 0.70035, a half, although the double nearest to 0.7 is slightly
    // smaller.
    QTest::newRow("0.7 half") << "1.0005" << 0.7 << "0.7004";
    QTest::newRow("smallest unit, half") << "0.0001" << 0.5 << "0.0001";
    // -0.000049 rounds to zero, and the zero must print without a minus sign.
    QTest::newRow("smallest unit, below half") << "-0.0001" << 0.49 << "0.0000";
    QTest::newRow("smallest negative, half") << "-0.0001" << 0.5 << "-0.0001";
    // The product 0.150045 is 1500.45 units, which rounds down to 1500.
    QTest::newRow("below half rounds down") << "1.0003" << 0.15 << "0.1500";
    QTest::newRow("quantity") << "19.99" << 3.0 << "59.9700";
    QTest::newRow("fractional quantity") << "12.3456" << 2.5 << "30.8640";
    QTest::newRow("discount") << "100" << 0.85 << "85.0000";
    QTest::newRow("zero factor") << "100" << 0.0 << "0.0000";
    QTest::newRow("negative zero factor") << "100" << -0.0 << "0.0000";
    QTest::newRow("tiny factor") << "99999999999999" << 1e-300 << "0.0000";
    // 0.00005 is exactly half a unit, so it rounds up to one.
    QTest::newRow("tiny factor, half") << "1" << 5e-5 << "0.0001";
    QTest::newRow("largest amount, factor 1") << "99999999999999.9999" << 1.0 << "99999999999999.9999";
    // The result has fifteen whole digits, more than a typed amount may have, yet a product may
    // reach it. In units it is about 9.0e18, just below the signed 64-bit limit of about 9.22e18.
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
    // The amount is parsed outside resultOf(), so a bad amount in a row cannot pass for a refused
    // product.
    QCOMPARE(resultOf([&] { return m * factor; }), expected);
}

void MoneyTest::divides_data()
{
    addColumns();
    QTest::newRow("thirds") << "10" << 3.0 << "3.3333";
    // 0.0003 / 2 is 0.00015, or 1.5 units, and becomes 2 units.
    QTest::newRow("half away") << "0.0003" << 2.0 << "0.0002";
    QTest::newRow("negative half away") << "-0.0003" << 2.0 << "-0.0002";
    QTest::newRow("negative divisor") << "0.0003" << -2.0 << "-0.0002";
    // 0.4 and 0.2 are stored just above their decimal value.
    QTest::newRow("0.4, half") << "0.0001" << 0.4 << "0.0003";
    // The quotient is exactly 5.0005. Dividing by the stored double, which is a little above 0.2,
    // gives slightly less, and cutting that off would leave 5.0004.
    QTest::newRow("0.2, half") << "1.0001" << 0.2 << "5.0005";
    // Dividing by zero gives zero; it is not a refusal, so callers get no exception for it.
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
    // The product is about 1e18, or 1e22 units, far past what 64 bits hold.
    QTest::newRow("product past the range") << "99999999999999" << 10000.0 << false;
    QTest::newRow("negative product past the range") << "-99999999999999" << 10000.0 << false;
    QTest::newRow("huge factor") << "0.0001" << 1e300 << false;
    QTest::newRow("largest double") << "1" << std::numeric_limits<double>::max() << false;
    QTest::newRow("infinite factor") << "1" << std::numeric_limits<double>::infinity() << false;
    // The amount is 0 on purpose: a zero amount must not hide a factor that is not a number.
    QTest::newRow("not a number") << "0" << std::nan("") << false;
    QTest::newRow("quotient past the range") << "1" << 1e-20 << true;
    // The quotient overflows even a double and becomes infinite, so the range check must cope with
    // infinity as well as with large finite values.
    QTest::newRow("smallest divisor") << "1" << std::numeric_limits<double>::denorm_min() << true;
    // Refused, although the quotient would tend to 0; the finite divisor 1e300 in divides_data()
    // does give 0.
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

// Every typed number is read by one rule; "!" = refused (nothing, never 0).
void MoneyTest::readsTypedNumbers_data()
{
    // One text is read twice, as money and as a quantity. The expected values differ where money
    // rounds to four decimals or where the two ranges differ.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("money");      // 4 decimals
    QTest::addColumn<QString>("quantity");   // shortest form
    QTest::newRow("whole") << "100" << "100.0000" << "100";
    QTest::newRow("decimals") << "12.5" << "12.5000" << "12.5";
    QTest::newRow("leading point") << ".5" << "0.5000" << "0.5";
    QTest::newRow("trailing point") << "5." << "5.0000" << "5";
    QTest::newRow("leading zeros") << "007" << "7.0000" << "7";
    QTest::newRow("blanks around") << " 3.25\t" << "3.2500" << "3.25";
    // Money is rounded from 1.00005 to 1.0001; the quantity keeps its fifth decimal.
    QTest::newRow("fifth decimal, half away") << "1.00005" << "1.0001" << "1.00005";
    QTest::newRow("fifth decimal, negative") << "-1.00005" << "-1.0001" << "-1.00005";
    QTest::newRow("carry into the whole") << "0.99995" << "1.0000" << "0.99995";
    QTest::newRow("minus") << "-3" << "-3.0000" << "-3";
    QTest::newRow("minus zero") << "-0" << "0.0000" << "0";
    // as a Chinese input method types them
    QTest::newRow("full-width digits") << "１００" << "100.0000" << "100";
    QTest::newRow("full-width point") << "１２．５" << "12.5000" << "12.5";
    QTest::newRow("full-width minus") << "－８" << "-8.0000" << "-8";
    QTest::newRow("mixed widths") << "1０.５" << "10.5000" << "10.5";
    // The ideographic blank U+3000 is trimmed at the ends like an ordinary one, but refused
    // between digits further down.
    QTest::newRow("ideographic blanks around") << "\u3000５\u3000" << "5.0000" << "5";
    // currency signs and units
    QTest::newRow("yuan sign") << "¥100" << "!" << "!";
    QTest::newRow("full-width yuan sign") << "￥100" << "!" << "!";
    QTest::newRow("dollar") << "$5" << "!" << "!";
    QTest::newRow("unit yuan") << "100元" << "!" << "!";
    QTest::newRow("full-width with unit") << "１００元" << "!" << "!";
    QTest::newRow("unit of goods") << "3台" << "!" << "!";
    QTest::newRow("percent") << "95%" << "!" << "!";
    QTest::newRow("chinese numeral") << "一百" << "!" << "!";
    QTest::newRow("ideographic full stop") << "1。5" << "!" << "!";
    // blanks and grouping inside
    QTest::newRow("blank inside") << "1 000" << "!" << "!";
    QTest::newRow("ideographic blank inside") << "1\u3000000" << "!" << "!";
    QTest::newRow("comma grouping") << "1,234.50" << "!" << "!";
    QTest::newRow("full-width comma") << "1，234" << "!" << "!";
    QTest::newRow("line break") << "5\n6" << "!" << "!";
    QTest::newRow("empty") << "" << "!" << "!";
    QTest::newRow("blank") << "   " << "!" << "!";
    // signs
    QTest::newRow("plus") << "+5" << "!" << "!";
    QTest::newRow("minus after") << "5-" << "!" << "!";
    QTest::newRow("two minus") << "--5" << "!" << "!";
    // The typographic minus is refused, though the full-width one above is accepted.
    QTest::newRow("minus sign U+2212") << "\u22125" << "!" << "!";
    QTest::newRow("lone minus") << "-" << "!" << "!";
    QTest::newRow("lone point") << "." << "!" << "!";
    QTest::newRow("two points") << "1.2.3" << "!" << "!";
    // exponents and the like
    QTest::newRow("exponent") << "1e3" << "!" << "!";
    QTest::newRow("upper exponent") << "1E3" << "!" << "!";
    QTest::newRow("hex") << "0x10" << "!" << "!";
    QTest::newRow("infinity") << "inf" << "!" << "!";
    QTest::newRow("not a number") << "nan" << "!" << "!";
    // Arabic-Indic digits: Unicode classes them as digits, so a general digit test would let them
    // through.
    QTest::newRow("other digits") << "\u0661\u0662" << "!" << "!";
    // out of range
    QTest::newRow("twelve whole digits") << "999999999999.5" << "999999999999.5000" << "999999999999.5";
    // Quantities stop at twelve whole digits, money at fourteen, so this text is an amount but not
    // a quantity.
    QTest::newRow("thirteen whole digits") << "1000000000000" << "1000000000000.0000" << "!";
    QTest::newRow("fourteen whole digits") << "-99999999999999.9999" << "-99999999999999.9999" << "!";
    QTest::newRow("fifteen whole digits") << "100000000000000" << "!" << "!";
    // Leading zeros are left out of the digit count; otherwise these eighteen digits would be
    // refused.
    QTest::newRow("zeros do not count") << "000000000000000001" << "1.0000" << "1";
    // 400 nines exceed the largest double, about 1.8e308.
    QTest::newRow("absurd") << QString(400, QLatin1Char('9')) << "!" << "!";
    QTest::newRow("quote") << "1'; drop table sp" << "!" << "!";
}

void MoneyTest::readsTypedNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, money);
    QFETCH(QString, quantity);
    const auto m = TypedNumber::parseMoney(text);
    QCOMPARE(m ? m->toString(4) : QStringLiteral("!"), money);
    // Both sides are optionals, so this also checks that the two refuse the same texts.
    QCOMPARE(Money::parse(text), m);   // money's own parse is the same rule
    const auto q = TypedNumber::parseQuantity(text);
    // The shortest form that reads back as the same double, so 12.5 prints as typed, without
    // trailing binary digits.
    QCOMPARE(q ? QString::number(*q, 'g', QLocale::FloatingPointShortest) : QStringLiteral("!"), quantity);
}

// The readers of edits: blank amount 0, blank quantity refused, and the refusal names the
// text as it was typed.
void MoneyTest::readersRefuseByName()
{
    QCOMPARE(MoneyInput::amount(QStringLiteral(" ")), Money());
    QCOMPARE(MoneyInput::amount(QStringLiteral("１００")).toString(), QStringLiteral("100.00"));
    QCOMPARE(TypedNumber::number(QStringLiteral("０．５")), 0.5);
    // Returns the message of the refusal, or an empty string if read() did not throw, so a missing
    // refusal fails the comparison with the expected wording.
    const auto refusalOf = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const AppError& e) {
            return e.message();
        }
        return QString();
    };
    QCOMPARE(refusalOf([] { MoneyInput::amount(QStringLiteral("100元")); }), QStringLiteral("“100元”不是有效的数值"));
    QCOMPARE(refusalOf([] { MoneyInput::amount(QStringLiteral("¥100")); }), QStringLiteral("“¥100”不是有效的数值"));
    // Unlike amount(), number() refuses an empty text; the quotes in the message are then empty.
    QCOMPARE(refusalOf([] { TypedNumber::number(QString()); }), QStringLiteral("“”不是有效的数值"));
    QCOMPARE(refusalOf([] { TypedNumber::number(QStringLiteral("1 000")); }), QStringLiteral("“1 000”不是有效的数值"));
    // One wording for every money edit: the label without its colon, the text without the
    // blanks around it.
    QCOMPARE(refusalOf([] { MoneyInput::amount(QStringLiteral(" 5 0 "), QStringLiteral("维修费用：")); }),
             QStringLiteral("维修费用“5 0”不是有效的数值"));
    QCOMPARE(refusalOf([] { MoneyInput::amount(QStringLiteral("1,000"), QStringLiteral("预付金额")); }),
             QStringLiteral("预付金额“1,000”不是有效的数值"));
    // A number out of range gets the same wording as a text that is no number.
    QCOMPARE(refusalOf([] { MoneyInput::amount(QStringLiteral("123456789012345")); }),
             QStringLiteral("“123456789012345”不是有效的数值"));
    // 12.34567 is 123456.7 units and rounds to 123457.
    QCOMPARE(MoneyInput::read(QStringLiteral("12.34567")), std::optional<Money>(Money::fromUnits(123457)));
    // read() reports a refusal by an empty optional, where amount() throws.
    QVERIFY(!MoneyInput::read(QStringLiteral("abc")));
}

QTEST_GUILESS_MAIN(MoneyTest)
#include "tst_money.moc"
