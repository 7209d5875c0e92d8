// The stocktake against a real database: the kcpd row and the stock row change together, the
// book quantity is read at the save, a failure leaves nothing, the detail list's days.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "stock/PlainQuantity.h"
#include "stock/Stocktake.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

namespace {
using Db::exec;
using Db::cell;

// kcpd rows as text, oldest first.
QStringList counts()
{
    QStringList rows;
    QSqlQuery q = Sql::query(dm().db(), "SELECT ckbianhao, spbianhao, sl1, sl2, slcha, jine, ywy, rq FROM kcpd ORDER BY id");
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < 8; ++i)
            r << q.value(i).toString();
        rows << r.join(' ');
    }
    return rows;
}

double stock(const QString& p, const QString& w)
{
    return cell("SELECT kcshuliang FROM kc WHERE spbianhao = ? AND ckbianhao = ?", {p, w}).toDouble();
}
}

class TestStocktake : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    const QDate day{2026, 12, 16};

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, avgPrice) VALUES "
             "('SP1', '手机', '128G', 'X9', '黑', 812.5), ('SP2', '耳机', '', 'E1', '白', NULL)");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CKA', '总店'), ('CKB', '分店')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP1', 5, 'CKA'), ('SP1', 2, 'CKB'), "
             "('SP2', 1, 'CKA')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES ('SP1', '2026-01-01', 1, 'CKA', 'A1', '')");
    }
    void cleanup() { env.reset(); }

    // The counted quantity against the book: the kcpd row, the stock row afterwards, and the
    // other rows, serials and cost untouched.
    void record_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<double>("counted");
        QTest::addColumn<QString>("row");
        QTest::addColumn<double>("after");
        QTest::newRow("gain") << "SP1" << 7.0 << "CKA SP1 5 7 2 812.5  2026-12-16" << 7.0;
        QTest::newRow("loss") << "SP1" << 3.5 << "CKA SP1 5 3.5 -1.5 812.5  2026-12-16" << 3.5;
        QTest::newRow("as booked") << "SP1" << 5.0 << "CKA SP1 5 5 0 812.5  2026-12-16" << 5.0;
        QTest::newRow("to zero") << "SP1" << 0.0 << "CKA SP1 5 0 -5 812.5  2026-12-16" << 0.0;
        QTest::newRow("no cost") << "SP2" << 4.0 << "CKA SP2 1 4 3 0  2026-12-16" << 4.0;
        QTest::newRow("code in another case") << "sp1" << 6.0 << "CKA sp1 5 6 1 812.5  2026-12-16" << 6.0;
    }
    void record()
    {
        QFETCH(QString, product);
        QFETCH(double, counted);
        QFETCH(QString, row);
        QFETCH(double, after);
        Stocktake::record({product, "CKA", counted, day});
        QCOMPARE(counts(), QStringList{row});
        QCOMPARE(stock(product, "CKA"), after);
        QCOMPARE(cell("SELECT count(*) FROM kc").toInt(), 3);   // no second row, zero kept until the purge
        QCOMPARE(stock("SP1", "CKB"), 2.0);
        QCOMPARE(cell("SELECT avgPrice FROM sp WHERE bianhao = 'SP1'").toDouble(), 812.5);
        QCOMPARE(cell("SELECT sl FROM spch WHERE ch1 = 'A1'").toInt(), 1);
    }

    // The book quantity is what the row holds at the save, not what the dialog showed.
    void bookQuantityReadAtTheSave()
    {
        exec("UPDATE kc SET kcshuliang = 9 WHERE spbianhao = 'SP1' AND ckbianhao = 'CKA'");
        Stocktake::record({"SP1", "CKA", 7, day});
        QCOMPARE(counts(), QStringList{"CKA SP1 9 7 -2 812.5  2026-12-16"});
        QCOMPARE(stock("SP1", "CKA"), 7.0);
    }

    // A failing stock write undoes the kcpd row; the retry writes exactly one row.
    void failureLeavesNothingAndRetryWritesOnce()
    {
        exec("CREATE TRIGGER stop_kc BEFORE UPDATE ON kc BEGIN SELECT RAISE(ABORT, 'locked'); END");
        QVERIFY_THROWS_EXCEPTION(std::exception, Stocktake::record({"SP1", "CKA", 7, day}));
        QCOMPARE(counts(), QStringList{});
        QCOMPARE(stock("SP1", "CKA"), 5.0);
        exec("DROP TRIGGER stop_kc");
        Stocktake::record({"SP1", "CKA", 7, day});
        QCOMPARE(counts().size(), 1);
        QCOMPARE(stock("SP1", "CKA"), 7.0);
    }

    void countTextMustBeANumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");   // invalid: refused
        QTest::newRow("whole") << "7" << QVariant(7.0);
        QTest::newRow("decimal, blanks") << " 2.50 " << QVariant(2.5);
        QTest::newRow("point first") << ".5" << QVariant(0.5);
        QTest::newRow("empty") << "" << QVariant();
        QTest::newRow("blank") << "   " << QVariant();
        QTest::newRow("two points") << "1.2.3" << QVariant();
        QTest::newRow("letters") << "7a" << QVariant();
        QTest::newRow("point only") << "." << QVariant();
    }
    void countTextMustBeANumber()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        const auto q = PlainQuantity::parse(text);
        QCOMPARE(q.has_value(), value.isValid());
        if (q)
            QCOMPARE(*q, value.toDouble());
    }

    // The quantity of every line dialog and count (transfers, loans, bundles): a typed number above 0.
    void lineQuantityMustBeAboveZero_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("two") << "2" << "";
        QTest::newRow("full width") << "３" << "";
        QTest::newRow("empty") << "" << "“”不是有效的数值";
        QTest::newRow("letters") << "abc" << "“abc”不是有效的数值";
        QTest::newRow("exponent") << "1e308" << "“1e308”不是有效的数值";
        QTest::newRow("zero") << "0" << "数量必须大于0";
        QTest::newRow("negative") << "-2" << "数量必须大于0";
    }
    void lineQuantityMustBeAboveZero()
    {
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        QString why;
        const auto q = PlainQuantity::aboveZero(text, &why);
        QCOMPARE(why, refusal);
        QCOMPARE(q.has_value(), refusal.isEmpty());
    }

    // Both end days are in the list; the value of the gain or loss is cost x difference.
    void detailListIncludesBothEndDays()
    {
        exec("INSERT INTO kcpd (ckbianhao, spbianhao, sl1, sl2, slcha, jine, ywy, rq) VALUES "
             "('CKA', 'SP1', 5, 7, 2, 812.5, '', '2026-12-01'), ('CKB', 'SP1', 2, 1, -1, 812.5, '', '2026-12-16'), "
             "('CKA', 'SP2', 1, 1, 0, 0, '', '2026-11-30'), ('CKA', 'SP2', 1, 3, 2, 0, '', '2026-12-17')");
        QVariantList binds;
        const QString sql = Stocktake::detailSelect(QDate(2026, 12, 1), day, binds);
        QSqlQuery q = Sql::query(dm().db(), sql + " ORDER BY d.rq", binds);
        QStringList rows;
        while (q.next())
            rows << QString("%1 %2 %3 %4").arg(q.value("rq").toString(), q.value("ckmc").toString(),
                                               q.value("spmc").toString(), q.value("zjine").toString());
        QCOMPARE(rows, (QStringList{"2026-12-01 总店 手机 1625", "2026-12-16 分店 手机 -812.5"}));
    }
};

QTEST_GUILESS_MAIN(TestStocktake)
#include "tst_stocktake.moc"
