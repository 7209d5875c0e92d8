
/*
 * Checks that bill numbers and record codes are drawn from one counter, whatever their prefix.
 * Each draw adds a row to tceshi, and the row's id becomes the digits after the prefix. The first
 * draw fixes n, and the later expectations count on from it, so the order of the draws matters.
 */
#include "core/AppError.h"
#include "core/Numbers.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/Transaction.h"
#include "support/DbFixture.h"

#include <QtTest>

#include <functional>

class NumbersTest : public DbFixture {
    Q_OBJECT
private slots:
    void oneCounterServesEveryKind();
    void failedDrawGivesNoNumber();

};

void NumbersTest::oneCounterServesEveryKind()
{
    const QString first = NextBillNo("XS");
    QVERIFY(first.startsWith("XS"));
    const qlonglong n = first.mid(2).toLongLong();
    QVERIFY(n > 0);
    QCOMPARE(NextRecordCode("SP"), QString("SP%1").arg(n + 1));
    // the branch code is the caller's business
    env->data().CurrentBranchCode = "FD3";
    QCOMPARE(NextRecordCode("CK"), QString("CK%1").arg(n + 2));
    QCOMPARE(NextBillNo(""), QString::number(n + 3));
    QCOMPARE(Sql::scalar(env->data().db(), "SELECT count(*) FROM tceshi WHERE t = '1'").toInt(), 4);

    // a save that rolls back takes its counter row with it; the next draw gets a row of its own
    {
        Transaction t(env->data().db());
        // The transaction is left without a commit, which rolls this draw back.
        QCOMPARE(NextBillNo("XS"), QString("XS%1").arg(n + 4));
    }
    const qlonglong after = NextBillNo("XS").mid(2).toLongLong();
    // At least n + 4, because the number rolled back may be given out again.
    QVERIFY(after >= n + 4);
    QCOMPARE(Sql::scalar(env->data().db(), "SELECT count(*) FROM tceshi WHERE id = ?", {after}).toInt(), 1);
}

void NumbersTest::failedDrawGivesNoNumber()
{
    // Without its table a draw must throw, not return a bare prefix.
    Sql::exec(env->data().db(), "DROP TABLE tceshi");
    QVERIFY_THROWS_EXCEPTION(DbError, NextBillNo("XS"));
    QVERIFY_THROWS_EXCEPTION(DbError, NextRecordCode("SP"));
}

QTEST_GUILESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
