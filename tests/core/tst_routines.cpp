
/*
 * Tests the routines shared by several forms: the moving average purchase price, amounts in
 * Chinese capitals and the initials used as search codes. The price tests write product rows to sp
 * and stock rows to kc, call UpdateAvgPrice and read the result back with avgOf(). The routine
 * reads the stock as it is before the receipt, so stock() for a receipt has to come after the
 * call. The other tests compare a returned text and write no rows.
 */
#include "core/AppError.h"
#include "core/Money.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "support/DbFixture.h"

#include <QtTest>

class RoutinesTest : public DbFixture {
    Q_OBJECT
private slots:
    void movingAverage_data();
    void movingAverage();
    void movingAverageSequenceOfReceipts();
    void averageFollowsTheCallersTransaction();
    void amountInWords_data();
    void amountInWords();
    void amountWithoutWords_data();
    void amountWithoutWords();
    void initialsForSearchCodes();

private:
    Money avgOf(const QString& product)
    {
        return Money::fromVariant(
            Sql::scalar(env->data().db(), "SELECT avgPrice FROM sp WHERE bianhao = ?", {product}));
    }
    void stock(const QString& product, const QString& warehouse, double qty)
    {
        Sql::exec(env->data().db(), "INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES (?, ?, ?)",
                  {product, warehouse, qty});
    }
};

// The expected value is (stock * old average + quantity * cost) / (stock + quantity), with the
// stock summed over the warehouses. The weighted row gives (10 * 5 + 10 * 7) / 20 = 6, and the
// reversal gives (20 * 6 - 10 * 7) / 10 = 5.
void RoutinesTest::movingAverage_data()
{
    QTest::addColumn<QList<double>>("stockRows");   // of the product, one per warehouse
    QTest::addColumn<QString>("oldAvg");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty stock takes the cost") << QList<double>{} << "0" << 10.0 << "5" << "5";
    QTest::newRow("weighted") << QList<double>{10} << "5" << 10.0 << "7" << "6";
    QTest::newRow("over all warehouses") << QList<double>{4, 6} << "5" << 10.0 << "7" << "6";
    // Stock below zero is left out of the weighting: the formula would give (-3 * 4 + 5 * 8) / 2 =
    // 14, but the cost of 8 is expected.
    QTest::newRow("negative stock takes the cost") << QList<double>{-3} << "4" << 5.0 << "8" << "8";
    // Stock 10 and quantity -10 would make the divisor zero, so the average becomes 0.
    QTest::newRow("stock and quantity cancel") << QList<double>{6, 4} << "5" << -10.0 << "7" << "0";
    QTest::newRow("reversal of a receipt") << QList<double>{20} << "6" << -10.0 << "7" << "5";
    QTest::newRow("repeating fraction rounds") << QList<double>{2} << "1" << 1.0 << "0" << "0.6667";
    // The cost is rounded to two places before it counts, while the average itself keeps four, as
    // the row above shows.
    QTest::newRow("cost counts with two decimals") << QList<double>{} << "0" << 1.0 << "3.14159" << "3.14";
    QTest::newRow("fractional quantities") << QList<double>{0.5} << "10" << 1.5 << "2" << "4";
}

void RoutinesTest::movingAverage()
{
    QFETCH(QList<double>, stockRows);
    QFETCH(QString, oldAvg);
    QFETCH(double, quantity);
    QFETCH(QString, cost);
    QFETCH(QString, expected);

    auto db = env->data().db();
    Sql::exec(db, "INSERT INTO sp (bianhao, avgPrice) VALUES ('SP1', ?), ('SP2', 9)", {Money::fromText(oldAvg).toDb()});
    // Each quantity gets a warehouse of its own, CK1, CK2 and so on, because kc takes one row per
    // product and warehouse.
    int n = 0;
    for (double q : stockRows)
        stock("SP1", QString("CK%1").arg(++n), q);
    stock("SP2", "CK1", 100);   // another product's stock does not count

    UpdateAvgPrice("SP1", quantity, Money::fromText(cost));
    QCOMPARE(avgOf("SP1").toString(4), Money::fromText(expected).toString(4));
    QCOMPARE(avgOf("SP2").toString(4), QString("9.0000"));
}

void RoutinesTest::movingAverageSequenceOfReceipts()
{
    // the purchase save calls the routine before raising the stock
    auto db = env->data().db();
    Sql::exec(db, "INSERT INTO sp (bianhao, avgPrice) VALUES ('SP''X', 0)");
    // With no stock yet the average becomes 5. After 10 pieces are in stock, the second call gives
    // (10 * 5 + 10 * 7) / 20 = 6. Had the second receipt been added to the stock first, the result
    // would be 170 / 30, about 5.67. The quote in the code also has to pass through the routine's
    // SQL unharmed.
    UpdateAvgPrice("SP'X", 10, Money::fromText("5"));
    stock("SP'X", "CK1", 10);
    UpdateAvgPrice("sp'x", 10, Money::fromText("7"));   // codes match whatever their case
    QCOMPARE(avgOf("SP'X"), Money::fromText("6"));
}

void RoutinesTest::averageFollowsTheCallersTransaction()
{
    auto db = env->data().db();
    Sql::exec(db, "INSERT INTO sp (bianhao, avgPrice) VALUES ('SP1', 5)");
    stock("SP1", "CK1", 10);
    {
        // UpdateAvgPrice must not commit by itself. The new average is visible on this connection
        // at once, but leaving the block without commit() rolls it back to 5.
        Transaction t(db);
        UpdateAvgPrice("SP1", 10, Money::fromText("7"));
        QCOMPARE(avgOf("SP1"), Money::fromText("6"));
        // the purchase fails later: nothing of it stays
    }
    QCOMPARE(avgOf("SP1"), Money::fromText("5"));
    {
        Transaction t(db);
        UpdateAvgPrice("SP1", 10, Money::fromText("7"));
        t.commit();
    }
    QCOMPARE(avgOf("SP1"), Money::fromText("6"));
}

void RoutinesTest::amountInWords_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("worked example") << "1234.5" << "壹仟贰佰叁拾肆元伍角零分";
    QTest::newRow("zero") << "0" << "零元零角零分";
    QTest::newRow("zeros keep their units") << "100000" << "壹拾零万零仟零佰零拾零元零角零分";
    // The amount is rounded to cents before it is written: 0.005 becomes 0.01, and 0.0049 becomes
    // 0.
    QTest::newRow("half a cent rounds up") << "0.005" << "零元零角壹分";
    QTest::newRow("below half a cent") << "0.0049" << "零元零角零分";
    QTest::newRow("every position")
        << "123456789012.34" << "壹仟贰佰叁十肆亿伍千陆佰柒拾捌万玖仟零佰壹拾贰元叁角肆分";
    QTest::newRow("largest") << "999999999999.99" << "玖仟玖佰玖十玖亿玖千玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
}

void RoutinesTest::amountInWords()
{
    QFETCH(QString, amount);
    QFETCH(QString, words);
    QCOMPARE(AmountToChineseCapital(Money::fromText(amount)), words);
}

void RoutinesTest::amountWithoutWords_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("negative") << "-0.01" << "金额不能为负数";
    QTest::newRow("negative large") << "-5000" << "金额不能为负数";
    QTest::newRow("10^12") << "1000000000000" << "金额过大，无法写成大写金额";
    // Rounding to cents comes before the size check: this amount becomes 10^12, which has thirteen
    // whole digits, one more than the words can hold.
    QTest::newRow("rounds up to 10^12") << "999999999999.995" << "金额过大，无法写成大写金额";
}

void RoutinesTest::amountWithoutWords()
{
    QFETCH(QString, amount);
    QFETCH(QString, message);
    const std::optional<Money> m = Money::parse(amount);
    // The amount itself must parse, so that the refusal below comes from the wording and not from
    // reading the text.
    QVERIFY(m.has_value());
    // Caught by hand so that the message can be compared. QFAIL ends the test if nothing is
    // thrown.
    try {
        AmountToChineseCapital(*m);
        QFAIL("an amount without words was written");
    } catch (const AppError& e) {
        QCOMPARE(e.message(), message);
    }
}

void RoutinesTest::initialsForSearchCodes()
{
    QCOMPARE(PinyinInitials("中国银行"), QString("zgyh"));
    // Latin letters and digits keep their case, the space is dropped and the full-width brackets
    // become plain ones.
    QCOMPARE(PinyinInitials("华为 Mate40（Pro）"), QString("hwMate40(Pro)"));
    QCOMPARE(PinyinInitials(""), QString());
}

QTEST_GUILESS_MAIN(RoutinesTest)
#include "tst_routines.moc"
