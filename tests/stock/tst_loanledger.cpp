// The loan ledger against a real database: the loan lines and the quantity on loan per customer
// and product, what a lend line still has out, the state of a lent unit, refusals and rollback.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "stock/LoanLedger.h"
#include "stock/SerialTrace.h"
#include "stock/StockLedger.h"
#include "support/DbFixture.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"

#include <QTest>
#include <cmath>

namespace {
using Db::exec;
using Db::cell;
QStringList loanRows() { return tableRows({"khjiehuo", "jiehuo"}); }

LoanLedger::Line line(const QString& product, double quantity, const QStringList& serials = {},
                      const QString& number = "KHJH1")
{
    LoanLedger::Line l;
    l.customerCode = "KH1";
    l.warehouseCode = "CK1";
    l.productCode = product;
    l.date = QDate(2024, 8, 1);
    l.number = number;
    l.ownNumber = "Z1";
    l.salesperson = "YWY1";
    l.remark = "借";
    l.quantity = quantity;
    l.serials = serials;
    return l;
}

// For every customer and product the quantity on loan is the sum of its loan lines.
bool onLoanMatchesLines()
{
    return cell("SELECT count(*) FROM (SELECT khbianhao, spbianhao, sum(shuliang) s FROM khjiehuo "
                "GROUP BY khbianhao, spbianhao) l LEFT JOIN jiehuo j USING (khbianhao, spbianhao) "
                "WHERE abs(l.s - COALESCE(j.shuliang, 0)) > 1e-9")
               .toInt()
        == 0;
}
}

class TestLoanLedger : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
    }
    void cleanup() { env.reset(); }

    // A lend line starts with everything out (whole pieces, a half to the even neighbour); a second lend
    // of the pair raises its on-loan row.
    void lendLines()
    {
        const qint64 a = LoanLedger::addLine(LoanLedger::Kind::Lend, line("P1", 2.5, {"S1", "S 2"}));
        LoanLedger::addLine(LoanLedger::Kind::Lend, line("P2", 3.5));
        LoanLedger::addLine(LoanLedger::Kind::Lend, line("P1", 1, {}, "KHJH2"));
        QCOMPARE(tableRows({"khjiehuo"}),
                 (QStringList{QString("khjiehuo|%1|KH1|CK1|P1|2024-08-01|KHJH1|Z1|2.5|YWY1|借|j|否|2|S1\rS 2|").arg(a),
                              QString("khjiehuo|%1|KH1|CK1|P2|2024-08-01|KHJH1|Z1|3.5|YWY1|借|j|否|4||").arg(a + 1),
                              QString("khjiehuo|%1|KH1|CK1|P1|2024-08-01|KHJH2|Z1|1|YWY1|借|j|否|1||").arg(a + 2)}));
        QCOMPARE(cell("SELECT count(*) FROM jiehuo").toInt(), 2);
        QCOMPARE(LoanLedger::onLoan("kh1", "p1"), 3.5);
        QCOMPARE(LoanLedger::onLoan("KH1", "P2"), 3.5);
        QCOMPARE(LoanLedger::onLoan("KH1", "P9"), 0.0);
        QVERIFY(onLoanMatchesLines());
        const auto out = LoanLedger::outstanding(a);
        QVERIFY(out);
        QCOMPARE(out->quantity, 2.0);
        QCOMPARE(out->serials, (QStringList{"S1", "S 2"}));
    }

    // A give-back and a conversion: their own lines (negative, the conversion without serials),
    // the on-loan quantity lowered, the lend line's remaining quantity and serials.
    void giveBackAndConversion()
    {
        const qint64 lend = LoanLedger::addLine(LoanLedger::Kind::Lend, line("P1", 3, {"S1", "S2", "S3"}));
        const qint64 back = LoanLedger::addLine(LoanLedger::Kind::GiveBack, line("P1", 1, {"s2"}, "KHHH1"));
        LoanLedger::settle(lend, 1, {"s2"});
        QCOMPARE(cell("SELECT shuliang || '|' || jh || '|' || wc || '|' || COALESCE(sysl, 'NULL') || '|' || ch1 "
                      "FROM khjiehuo WHERE id = ?", {back}).toString(),
                 "-1.0|h|否|NULL|s2");
        QCOMPARE(cell("SELECT sysl || '|' || ch1 FROM khjiehuo WHERE id = ?", {lend}).toString(), "2.0|S1\r\nS3\r\n");
        QCOMPARE(LoanLedger::onLoan("KH1", "P1"), 2.0);

        const qint64 conv = LoanLedger::addLine(LoanLedger::Kind::Conversion, line("P1", 2, {"S1", "S3"}, "JHXS1"));
        LoanLedger::settle(lend, 2, {"S1", "S3"});
        QCOMPARE(cell("SELECT shuliang || '|' || jh || '|' || wc || '|' || ch1 FROM khjiehuo WHERE id = ?", {conv})
                     .toString(),
                 "-2.0|h|是借货转销售|");
        QCOMPARE(cell("SELECT sysl || '|' || ch1 FROM khjiehuo WHERE id = ?", {lend}).toString(), "0.0|");
        QCOMPARE(LoanLedger::onLoan("KH1", "P1"), 0.0);
        QVERIFY(onLoanMatchesLines());

        // More given back than lent: the lend line goes below 0 and stays outstanding.
        LoanLedger::settle(lend, 1, {});
        QCOMPARE(LoanLedger::outstanding(lend)->quantity, -1.0);
    }

    // Refused lines write nothing; a failure inside the caller's transaction undoes the line.
    void refusalsAndRollback()
    {
        const QStringList before = loanRows();
        LoanLedger::Line noCustomer = line("P1", 1);
        noCustomer.customerCode = " ";
        for (const LoanLedger::Line& l : {noCustomer, line("P1", std::nan("")), line("", 1), line("P1", 1e13)})
            QVERIFY_THROWS_EXCEPTION(AppError, LoanLedger::addLine(LoanLedger::Kind::Lend, l));
        QVERIFY_THROWS_EXCEPTION(AppError, LoanLedger::settle(404, 1, {}));
        QCOMPARE(loanRows(), before);

        exec("CREATE TEMP TRIGGER fail_last BEFORE INSERT ON jiehuo BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        {
            Transaction t(dm().db());
            QVERIFY_THROWS_EXCEPTION(std::exception, LoanLedger::addLine(LoanLedger::Kind::Lend, line("P1", 1)));
        }
        QCOMPARE(loanRows(), before);
    }

    // A lent unit is out of stock but neither in stock nor sold: the trace says so and it is
    // not among the sold units; given back, it is in stock again.
    void lentUnitState()
    {
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-05-01', 0, 'CK1', 'L 1'), "
             "('P1', '2024-05-01', 0, 'CK1', 'S-1')");
        const qint64 lend = LoanLedger::addLine(LoanLedger::Kind::Lend, line("P1", 1, {"l 1"}));
        QCOMPARE(SerialTrace::status("L 1").status, SerialTrace::Status::Lent);
        QCOMPARE(SerialTrace::statusText(SerialTrace::Status::Lent), "已借出");
        QCOMPARE(SerialTrace::status("S-1").status, SerialTrace::Status::Sold);
        QVERIFY(LoanLedger::isLent("p1", "L 1", false));
        QVERIFY(!LoanLedger::isLent("P1", "L 1", true));
        QCOMPARE(StockLedger::unitsSold("P1").size(), 1);

        LoanLedger::settle(lend, 1, {"L 1"});
        exec("UPDATE spch SET sl = 1 WHERE ch1 = 'L 1'");
        QCOMPARE(SerialTrace::status("L 1").status, SerialTrace::Status::InStock);
        QVERIFY(!LoanLedger::isLent("P1", "L 1", false));
    }
};

QTEST_GUILESS_MAIN(TestLoanLedger)
#include "tst_loanledger.moc"
