// Reading stored sales for the list and the view, and the remark edit, over sales posted the
// way the sales desk posts them.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "sales/SalesQueries.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {
using Db::exec;

// Posts a one-line sale of 20 and returns what SalePosting::post gives, which the tests use as the
// sale's number. Customer and warehouse codes double as names in the draft; salesperson and
// account are fixed, so the records inserted by init() must carry the same codes.
QString postSale(const QDate& day, const QString& customer, const QString& warehouse, double paid)
{
    SaleDraft d;
    d.setWarehouse(warehouse, warehouse);
    // A reference, so the fields set below, including paid at the end, land in the draft that is
    // posted.
    auto& h = d.header;
    h.date = day;
    h.customerCode = customer;
    h.customerName = customer;
    h.salespersonCode = "YWY1";
    h.accountCode = "ZH1";
    SaleLine l;
    l.productCode = "PS";
    l.warehouseCode = warehouse;
    l.price = l.subtotal = Money::fromDouble(20);
    l.saleMode = "零售";
    d.appendLine(l.toMap());
    d.recomputeDue();
    h.paid = Money::fromDouble(paid);
    return SalePosting::post(d);
}

// Runs the select and returns its sale numbers sorted, so a comparison doesn't depend on the order
// of the rows.
QStringList numbers(const SalesQueries::Select& s)
{
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(), s.sql, s.binds);
    while (q.next())
        out << q.value("liushuihao").toString();
    out.sort();
    return out;
}
}

class TestSalesQueries : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Sale numbers, posted anew by init() before each test function and each data row.
    QString a, b, c, d, e;   // the fixture's sales

private slots:
    void init()
    {
        // Must come first: the inserts and postings below need the started environment.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('KH1', '张三'), ('KH2', '李四')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓'), ('CK2', '二号仓')");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '001', 0)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
        exec("INSERT INTO sp (bianhao, mingcheng, guige, lsjia, sfkb, sfjkc) VALUES "
             "('PS', '贴膜', '大', 20, '否', '否')");
        a = postSale(QDate(2024, 5, 6), "KH1", "CK1", 20);   // the day before the period
        b = postSale(QDate(2024, 5, 7), "KH1", "CK1", 20);
        // Paying 15 of 20 leaves 5 owing, the figure loadSale() checks in qkjine.
        c = postSale(QDate(2024, 5, 8), "KH2", "CK1", 15);
        d = postSale(QDate(2024, 5, 8), "KH1", "CK2", 20);   // the last day of the period
        e = postSale(QDate(2024, 5, 9), "KH2", "CK2", 20);   // the day after
    }
    // Destroys the old environment before init() builds the next; the assignment there alone would
    // construct the new one while the old still existed.
    void cleanup() { env.reset(); }

    // The four choices of customer and warehouse over 7 to 8 May (both days included), and 全部.
    void listCases_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<bool>("all");
        // Letters stand in for numbers because Qt Test calls the _data function before init(),
        // when nothing has been posted yet.
        QTest::addColumn<QStringList>("expected");   // letters of the fixture's sales
        QTest::newRow("period only") << "" << "" << false << QStringList{"b", "c", "d"};
        QTest::newRow("customer and warehouse") << "KH1" << "CK1" << false << QStringList{"b"};
        QTest::newRow("warehouse") << "" << "CK2" << false << QStringList{"d"};
        QTest::newRow("customer") << "KH1" << "" << false << QStringList{"b", "d"};
        // With the filters applied only c would match (KH2, CK1, 8 May), so getting all five shows
        // that they are skipped.
        QTest::newRow("all ignores the rest") << "KH2" << "CK1" << true << QStringList{"a", "b", "c", "d", "e"};
    }
    void listCases()
    {
        QFETCH(QString, customer);
        QFETCH(QString, warehouse);
        QFETCH(bool, all);
        QFETCH(QStringList, expected);
        SalesQueries::ListFilter f;
        f.period = DateUtil::dayRange(QDate(2024, 5, 7), QDate(2024, 5, 8));
        f.partyCode = customer;
        f.warehouseCode = warehouse;
        f.allDates = all;
        const auto s = SalesQueries::listSales(f);
        QStringList got = numbers(s);
        QStringList want;
        const QMap<QString, QString> sale{{"a", a}, {"b", b}, {"c", c}, {"d", d}, {"e", e}};
        for (const QString& x : expected)
            want << sale.value(x);
        // Sorted like the result of numbers(), since the order of the letters need not be that of
        // the sale numbers.
        want.sort();
        QCOMPARE(got, want);

        // the names come with the rows
        QSqlQuery q = Sql::query(dm().db(), s.sql, s.binds);
        // Needs at least one row, so a new case that expects no sales would fail here.
        QVERIFY(q.next());
        QVERIFY(!q.value("czkh").toString().isEmpty());
        QCOMPARE(q.value("czywy").toString(), QString("王五"));
    }

    // The view's sale: header with names and account, lines with the product fields; an
    // unknown number gives nothing.
    void loadSale()
    {
        const auto s = SalesQueries::loadSale(c);
        QVERIFY(s.found);
        QCOMPARE(s.header.value("czkh").toString(), QString("李四"));
        QCOMPARE(s.header.value("czck").toString(), QString("一号仓"));
        QCOMPARE(s.header.value("qkjine").toDouble(), 5.0);
        QCOMPARE(s.accountText, QString("现金001"));
        QVERIFY(s.headerFields.contains("sfshangchuan"));
        // The lines come back as a select with its binds, which the caller runs itself.
        QSqlQuery l = Sql::query(dm().db(), s.lines.sql, s.lines.binds);
        QVERIFY(l.next());
        QCOMPARE(l.value("spmingcheng").toString(), QString("贴膜"));
        QCOMPARE(l.value("spguige").toString(), QString("大"));
        QVERIFY(!l.next());

        // The quote in the number would break the statement if it were spliced into the SQL text.
        const auto none = SalesQueries::loadSale("XS-none'");
        QVERIFY(!none.found);
        QVERIFY(none.header.isEmpty());
    }

    void remark()
    {
        SalesQueries::updateSaleRemark(b, "送货上门'%");
        QCOMPARE(Sql::scalar(dm().db(), "SELECT beizhu FROM yewuzhu WHERE liushuihao = ?", {b}).toString(),
                 QString("送货上门'%"));
        // The doubled quote is SQL's escape for a single one, and = takes % literally. A count of
        // 1 shows that the other four sales kept their remarks.
        QCOMPARE(Sql::scalar(dm().db(), "SELECT count(*) FROM yewuzhu WHERE beizhu = '送货上门''%'").toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(AppError, SalesQueries::updateSaleRemark("XS-none", "x"));
    }
};

QTEST_GUILESS_MAIN(TestSalesQueries)
#include "tst_salesqueries.moc"
