// Points documents, the points ledger, the points rule and the points history against a real database.
#include "core/AppError.h"
#include "core/Money.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "masterdata/Points.h"
#include "finance/PointsLedger.h"
#include "finance/PointsRule.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QTest>

using namespace Points;
using namespace PointsLedger;

namespace {
using Db::cell;
using Db::exec;

// An invalid QVariant for points stores NULL in jifen, the state of a customer who has never had
// points; 0.0 would be a different starting point.
void addCustomer(const QString& code, const QString& name, const QVariant& points, const QString& card = {})
{
    exec("INSERT INTO khinfo (bianhao, mingcheng, jifen, zbianhao) VALUES (?, ?, ?, ?)", {code, name, points, card});
}
// Counts the whole ledger, whoever the customer is, so a row booked under a wrong code shows up
// too.
int ledgerRows() { return cell("SELECT count(*) FROM jfmx").toInt(); }
QVariant pointsOfCustomer(const QString& code) { return cell("SELECT jifen FROM khinfo WHERE bianhao = ?", {code}); }

// A document that post() accepts as long as KH1 exists; tests then change single fields to reach a
// refusal or another customer. The remark holds a quote and the LIKE wildcards on purpose: pasted
// into SQL text, the quote would end the literal early, so reading the remark back unchanged shows
// that it is stored as plain data.
Document doc(const QString& points, Direction d = Direction::Increase)
{
    Document x;
    x.customerCode = "KH1";
    x.salespersonCode = "YWY1";
    x.date = QDate(2024, 5, 7);
    x.pointsText = points;
    x.direction = d;
    x.reason = "生日赠送";
    x.remark = "备注'%_";
    return x;
}
}

class TestPoints : public DbFixture {
    Q_OBJECT

private slots:
    // QtTest runs this before each test function and again before each data row. The tests count
    // on that: document() expects exactly one row in jfmx, which holds only if the rows of the
    // previous run are gone. YWY1 is the salesperson that doc() names and that history() looks up
    // as 王五.
    void init()
    {
        QVERIFY(openShop());
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')");
    }

    // One document: the exact ledger row and the customer's points after it.
    void document_data()
    {
        // A QVariant rather than a double, so that a row can also start from NULL.
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decrease");
        QTest::addColumn<double>("jf");
        QTest::addColumn<double>("after");
        QTest::newRow("increase") << QVariant(20.0) << "30" << false << 30.0 << 50.0;
        // Balances may go below zero: 20 - 30 = -10. The text is entered without a sign; the
        // direction makes it -30 in the ledger.
        QTest::newRow("decrease below zero") << QVariant(20.0) << "30" << true << -30.0 << -10.0;
        // NULL counts as 0 for the sum, and the third decimal is rounded half up before booking:
        // 12.345 becomes 12.35 in both the ledger and the balance.
        QTest::newRow("customer without points yet") << QVariant() << "12.345" << false << 12.35 << 12.35;
        // Text that is no number is not refused. It still writes a ledger row, with 0 points, and
        // the balance stays at 20.
        QTest::newRow("unparsable books 0") << QVariant(20.0) << "abc" << false << 0.0 << 20.0;
        QTest::newRow("empty books 0") << QVariant(20.0) << "" << true << 0.0 << 20.0;
        // As doubles 0.1 + 0.2 gives 0.30000000000000004, which is why the balance is compared as
        // Money below.
        QTest::newRow("blanks around") << QVariant(0.1) << " 0.2 " << false << 0.2 << 0.3;
    }
    void document()
    {
        QFETCH(QVariant, before);
        QFETCH(QString, text);
        QFETCH(bool, decrease);
        QFETCH(double, jf);
        QFETCH(double, after);
        addCustomer("KH1", "张三", before);
        addCustomer("KH2", "李四", 5.0);
        const Result r = post(doc(text, decrease ? Direction::Decrease : Direction::Increase));
        QVERIFY2(r.ok(), qPrintable(r.refusal));
        // The result carries the signed, rounded points, the same value as jf in the ledger.
        QCOMPARE(r.points, jf);

        // The last column tells empty text from NULL: empty text gives "text:", while a NULL djh
        // makes the whole concatenation NULL and so reads back as an empty string. Points
        // documents must store empty text there.
        QSqlQuery q = Sql::query(dm().db(), "SELECT khbianhao, ywybianhao, rq, jf, shiyou, bz, zj, typeof(djh) || ':' || djh FROM jfmx");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("KH1"));
        QCOMPARE(q.value(1).toString(), QString("YWY1"));
        QCOMPARE(q.value(2).toString(), QString("2024-05-07"));
        QCOMPARE(q.value(3).toDouble(), jf);
        QCOMPARE(q.value(4).toString(), QString("生日赠送"));
        QCOMPARE(q.value(5).toString(), QString("备注'%_"));
        // The word follows the chosen direction, not the sign of the points: "empty books 0" is a
        // decrease with jf 0 and still says 减少.
        QCOMPARE(q.value(6).toString(), decrease ? QString("减少") : QString("增加"));
        QCOMPARE(q.value(7).toString(), QString("text:"));
        QVERIFY(!q.next());
        q.finish();
        QVERIFY(Money::fromVariant(pointsOfCustomer("KH1")) == Money::fromDouble(after));
        QCOMPARE(pointsOfCustomer("KH2").toDouble(), 5.0);   // nobody else touched
    }

    // Refused documents write nothing.
    void refusals_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("salesperson");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no customer") << "" << "YWY1" << "5" << "请选择客户";
        QTest::newRow("no salesperson") << "KH1" << "" << "5" << "请选择经办人";
        // KH9 is never added, so this stands for a customer deleted between choosing and posting.
        QTest::newRow("customer deleted meanwhile") << "KH9" << "YWY1" << "5" << "该客户已不存在，请重新选择客户";
        QTest::newRow("huge") << "KH1" << "YWY1" << "99999999999999999999" << "积分数值过大，请重新输入";
        // 1e400 exceeds the largest double, about 1.8e308, so a plain conversion fails on it just
        // as on "abc". It must be refused as too large all the same, and not booked as 0 like
        // unparsable text.
        QTest::newRow("beyond a double") << "KH1" << "YWY1" << "1e400" << "积分数值过大，请重新输入";
    }
    void refusals()
    {
        QFETCH(QString, customer);
        QFETCH(QString, salesperson);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        addCustomer("KH1", "张三", 20.0);
        Document d = doc(text);
        d.customerCode = customer;
        d.salespersonCode = salesperson;
        // Refusals come back as text in the result; exceptions are kept for database failures, as
        // in failedUpdateLeavesNothing().
        QCOMPARE(post(d).refusal, refusal);
        QCOMPARE(ledgerRows(), 0);
        QCOMPARE(pointsOfCustomer("KH1").toDouble(), 20.0);
    }

    // A failure at the balance update (the last write) leaves no ledger row; a retry books once.
    void failedUpdateLeavesNothing()
    {
        addCustomer("KH1", "张三", 20.0);
        // RAISE(ABORT) undoes just the failing UPDATE; rows inserted earlier in the same
        // transaction would survive it. An empty ledger afterwards therefore shows that post()
        // rolled the whole transaction back.
        exec("CREATE TRIGGER fail_points BEFORE UPDATE OF jifen ON khinfo BEGIN SELECT RAISE(ABORT, 'injected'); END");
        QVERIFY_THROWS_EXCEPTION(DbError, post(doc("30")));
        QCOMPARE(ledgerRows(), 0);
        QCOMPARE(pointsOfCustomer("KH1").toDouble(), 20.0);

        // With the trigger gone the same document goes through: one row and 20 + 30 = 50, so the
        // failed attempt left nothing that counts twice.
        exec("DROP TRIGGER fail_points");
        QVERIFY(post(doc("30")).ok());
        QCOMPARE(ledgerRows(), 1);
        QCOMPARE(pointsOfCustomer("KH1").toDouble(), 50.0);
    }

    // The ledger as postings call it: a booking for a missing customer leaves no row behind.
    void bookingForMissingCustomer()
    {
        // No customer is added in this test. book() is also called without a Transaction around
        // it, so nothing outside book() could take a stray row back.
        Booking b;
        b.customerCode = "KH404";
        b.salespersonCode = "YWY1";
        b.date = QDate(2024, 1, 2);
        b.points = 6;
        b.direction = "增加";
        b.documentNo = "XS12";
        QVERIFY_THROWS_EXCEPTION(AppError, book(b));
        QCOMPARE(ledgerRows(), 0);
    }

    // A document's bookings taken back: its rows go, each customer loses exactly their points,
    // other documents and points documents stay.
    void removeDocumentBookings()
    {
        addCustomer("KH1", "张三", 20.0);
        addCustomer("KH2", "李四", QVariant());
        // Books one customer's points under a document number, as a sale would. Several customers
        // can share one number, which is what removeDocument() has to handle.
        const auto sale = [](const QString& customer, const QString& number, double points) {
            Booking b;
            b.customerCode = customer;
            b.salespersonCode = "YWY1";
            b.date = QDate(2024, 1, 2);
            b.points = points;
            b.reason = "销售";
            b.remark = number;
            b.direction = "增加";
            b.documentNo = number;
            book(b);
        };
        sale("KH1", "XS12", 6.25);
        sale("KH2", "XS12", 3);
        sale("KH1", "XS13", 2);
        QVERIFY(post(doc("5")).ok());
        // 20 + 6.25 + 2 from the two sales + 5 from the points document.
        QCOMPARE(pointsOfCustomer("KH1").toDouble(), 33.25);

        // The number is matched without regard to case, and the return value is the count of
        // ledger rows removed, here one for each customer. KH1 drops by 6.25 from 33.25 to 27; the
        // XS13 row and the points document remain.
        QCOMPARE(removeDocument("xs12"), 2);
        QCOMPARE(pointsOfCustomer("KH1").toDouble(), 27.0);
        QCOMPARE(pointsOfCustomer("KH2").toDouble(), 0.0);
        QCOMPARE(ledgerRows(), 2);
        // Points documents carry an empty djh, so an empty number must match nothing; otherwise
        // this call would delete the row of the points document and take its 5 points back.
        QCOMPARE(removeDocument(""), 0);
        // A second removal finds no rows and must not subtract the points again.
        QCOMPARE(removeDocument("XS12"), 0);
        QCOMPARE(ledgerRows(), 2);
        QCOMPARE(pointsOfCustomer("KH1").toDouble(), 27.0);
    }

    // A document's bookings through the posting harness: the exact rows, a removal that leaves
    // every table as before (points with decimals taken back to the very value), and a failure at
    // the last write that leaves nothing.
    void documentBookingsAllOrNothing()
    {
        addCustomer("KH1", "张三", 0.1);
        addCustomer("KH2", "李四", 5.0);
        // Takes the direction word from the sign, so the negative booking is a proper decrease.
        const auto booking = [](const QString& customer, double points) {
            Booking b;
            b.customerCode = customer;
            b.salespersonCode = "YWY1";
            b.date = QDate(2024, 1, 2);
            b.points = points;
            b.reason = "销售";
            b.direction = points < 0 ? "减少" : "增加";
            b.documentNo = "XS12";
            return b;
        };
        // The harness gets two callables: one posts and returns the document number, the other
        // removes the document with that number. Each opens its own Transaction, because the two
        // bookings have to stand or fall together: a failure in the second must take the first
        // with it.
        PostingHarness h({[&] {
                              Transaction t(dm().db());
                              book(booking("KH1", 0.2));
                              book(booking("KH2", -0.35));
                              t.commit();
                              return QStringLiteral("XS12");
                          },
                          [](const QString& no) {
                              Transaction t(dm().db());
                              removeDocument(no);
                              t.commit();
                          }});
        h.post();
        QCOMPARE(h.changedTables(), (QStringList{"jfmx", "khinfo"}));
        QCOMPARE(rows("SELECT khbianhao, jf, zj, djh FROM jfmx ORDER BY rowid"),
                 (QStringList{"KH1|0.2|增加|XS12", "KH2|-0.35|减少|XS12"}));
        // The stored balances are rounded, not raw double sums: KH1 reads 0.3 rather than
        // 0.30000000000000004, and KH2 is 5 - 0.35 = 4.65.
        QCOMPARE(rows("SELECT bianhao, jifen FROM khinfo ORDER BY bianhao"), (QStringList{"KH1|0.3", "KH2|4.65"}));
        // An empty list means no differences. In doubles 0.3 - 0.2 gives 0.09999999999999998, so
        // the removal has to round to get back to KH1's 0.1.
        QCOMPARE(h.removeAndCompare(), QStringList{});
        QCOMPARE(h.failAtLastWrite(), QStringList{});
    }

    // Card search: exact match with quotes and wildcards, first customer in table order, no
    // search for blanks or "否".
    void cardSearch()
    {
        addCustomer("KH1", "张三", 1.0, "A'1%_");
        addCustomer("KH2", "李四", 2.0, "A'1xx");
        addCustomer("KH3", "王五", 3.0, "否");
        addCustomer("KH4", "赵六", 4.0, "A'1%_");
        // KH1 and KH4 share this card and the earlier row wins. KH2's card would fit the same text
        // if % and _ worked as wildcards.
        QCOMPARE(customerByCard("A'1%_")->value("bianhao").toString(), QString("KH1"));
        // Blanks around the input are dropped and case is ignored.
        QCOMPARE(customerByCard(" a'1XX ")->value("bianhao").toString(), QString("KH2"));
        // The beginning of a card number is not enough for a match.
        QVERIFY(!customerByCard("A'1").has_value());
        // KH3 does have "否" stored as its card, so a plain lookup would find it; the word has to
        // be ruled out before searching.
        QVERIFY(!customerByCard("否").has_value());
        QVERIFY(!customerByCard("   ").has_value());
    }

    // History rows carry the names joined in SQL; one customer or all.
    void history()
    {
        addCustomer("KH1", "张三", 0.0);
        addCustomer("KH2", "李四", 0.0);
        QVERIFY(post(doc("10")).ok());
        // The salesperson code exists nowhere in yewuyuan. post() accepts it, and the history must
        // still list the row with a blank name instead of losing it in the join.
        Document other = doc("4", Direction::Decrease);
        other.customerCode = "KH2";
        other.salespersonCode = "YWY-gone";
        QVERIFY(post(other).ok());

        // A listing is SQL text plus its binds. The order is appended here, so the SQL must not
        // end in an ORDER BY of its own.
        const auto rows = [](const CrmListing& l) {
            QStringList out;
            QSqlQuery q = Sql::query(dm().db(), l.sql + " ORDER BY id", l.binds);
            while (q.next())
                out << QString("%1|%2|%3").arg(q.value("khmc").toString(), q.value("jf").toString(), q.value("ywymc").toString());
            return out;
        };
        QCOMPARE(rows(Points::history()), QStringList({"张三|10|王五", "李四|-4|"}));
        // The customer code is matched without regard to case.
        QCOMPARE(rows(Points::history("kh2")), QStringList({"李四|-4|"}));
        QCOMPARE(historyCaption(*customerByCode("KH2")), QString("客户：李四 积分是-4"));
        QCOMPARE(historyColumns().first().footerText, QString("合计："));
    }

    // The rule dialog refuses a dh that no posting could use; nothing is written then.
    void ruleSettings_data()
    {
        // The index is the dialog's choice: 0 stores "sp", 1 stores "ze", 2 stores "bj". Refused
        // rows expect sp and 100, the values ruleSettings() writes beforehand.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("dh");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("khjf");
        QTest::addColumn<QString>("storedDh");
        QTest::newRow("by total 50") << 1 << "50" << false << "ze" << "50";
        QTest::newRow("by total with blanks") << 1 << " 75 " << false << "ze" << "75";
        QTest::newRow("zero") << 1 << "0" << true << "sp" << "100";
        QTest::newRow("negative") << 1 << "-5" << true << "sp" << "100";
        QTest::newRow("fraction") << 1 << "1.5" << true << "sp" << "100";
        QTest::newRow("text") << 1 << "abc" << true << "sp" << "100";
        QTest::newRow("empty") << 1 << "" << true << "sp" << "100";
        // All digits, but above 2147483647, the largest int.
        QTest::newRow("beyond int") << 1 << "99999999999" << true << "sp" << "100";
        // dh matters only for index 1. With the other choices it is neither checked nor stored, so
        // even "abc" passes and the old 100 stays.
        QTest::newRow("by product keeps dh") << 0 << "abc" << false << "sp" << "100";
        QTest::newRow("off") << 2 << "" << false << "bj" << "100";
    }
    void ruleSettings()
    {
        QFETCH(int, index);
        QFETCH(QString, dh);
        QFETCH(bool, refused);
        QFETCH(QString, khjf);
        QFETCH(QString, storedDh);
        IniFile& ini = dm().settings();
        ini.writeString("xtbl", "khjf", "sp");
        ini.writeString("xtbl", "dh", "100");
        // save() returns the refusal text, empty when the settings were written.
        QCOMPARE(PointsRule::save(index, dh).isEmpty(), !refused);
        QCOMPARE(ini.readString("xtbl", "khjf"), khjf);
        QCOMPARE(ini.readString("xtbl", "dh"), storedDh);
        QCOMPARE(PointsRule::read().perPoint, storedDh.toInt());
    }

    // The reader: a stored dh that is not a whole number >= 1 reads as 100.
    void ruleReader_data()
    {
        QTest::addColumn<QString>("khjf");
        QTest::addColumn<QString>("dh");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("perPoint");
        // A null QString leaves the key out of the settings altogether, which differs from storing
        // an empty value.
        QTest::newRow("defaults") << QString() << QString() << int(PointsRule::Mode::ByProduct) << 100;
        QTest::newRow("ze 50") << "ze" << "50" << int(PointsRule::Mode::ByTotal) << 50;
        QTest::newRow("hand-edited abc") << "ze" << "abc" << int(PointsRule::Mode::ByTotal) << 100;
        QTest::newRow("zero") << "ze" << "0" << int(PointsRule::Mode::ByTotal) << 100;
        QTest::newRow("negative") << "ze" << "-5" << int(PointsRule::Mode::ByTotal) << 100;
        QTest::newRow("fraction") << "ze" << "1.5" << int(PointsRule::Mode::ByTotal) << 100;
        QTest::newRow("off") << "bj" << "7" << int(PointsRule::Mode::Off) << 7;
        // An unknown word becomes a mode of its own instead of falling back to ByProduct, and dh
        // is still read.
        QTest::newRow("unknown word") << "xx" << "7" << int(PointsRule::Mode::Other) << 7;
    }
    void ruleReader()
    {
        QFETCH(QString, khjf);
        QFETCH(QString, dh);
        QFETCH(int, mode);
        QFETCH(int, perPoint);
        IniFile& ini = dm().settings();
        // Both keys are removed first, so that a row with null strings really tests missing keys.
        ini.deleteKey("xtbl", "khjf");
        ini.deleteKey("xtbl", "dh");
        if (!khjf.isNull())
            ini.writeString("xtbl", "khjf", khjf);
        if (!dh.isNull())
            ini.writeString("xtbl", "dh", dh);
        const PointsRule::Rule r = PointsRule::read();
        QCOMPARE(int(r.mode), mode);
        QCOMPARE(r.perPoint, perPoint);
    }

    void ruleArithmeticAndDialog()
    {
        // 250 / 100 = 2.5 is cut to 2. Negative amounts are cut toward zero as well, so -250 gives
        // -2 and not -3, and a return takes back exactly what the sale gave.
        QCOMPARE(PointsRule::pointsForPaid(Money::fromDouble(250), 100), 2);
        QCOMPARE(PointsRule::pointsForPaid(Money::fromDouble(99.99), 100), 0);
        QCOMPARE(PointsRule::pointsForPaid(Money::fromDouble(-250), 100), -2);
        QCOMPARE(PointsRule::pointsForPaid(Money::fromDouble(250), 0), 2);   // never divides by zero

        // Packs the dialog's state into index|panel visible|text; the bool prints as 0 or 1.
        const auto state = [](const QString& khjf, const QString& dh) {
            const PointsRule::DialogState s = PointsRule::dialogState(khjf, dh);
            return QString("%1|%2|%3").arg(s.index).arg(s.panelVisible).arg(s.perPointText);
        };
        QCOMPARE(state("sp", "50"), QString("0|0|"));
        QCOMPARE(state("ze", "50"), QString("1|1|50"));
        QCOMPARE(state("bj", "50"), QString("2|0|"));
        // An unknown word selects entry 0 like "sp", yet leaves the panel visible and its text
        // empty.
        QCOMPARE(state("??", "50"), QString("0|1|"));
    }

    // A sale's points under each mode: whether they are booked, the header's points, the amount.
    void salePoints_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("perPoint");
        QTest::addColumn<QList<double>>("lines");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("book");
        QTest::addColumn<QVariant>("header");   // invalid: left empty
        QTest::addColumn<double>("points");
        using M = PointsRule::Mode;
        QTest::newRow("sp: sum of lines") << int(M::ByProduct) << 100 << QList<double>{3, 3} << 100.0 << true
                                          << QVariant(6.0) << 6.0;
        // The sum is 1.305 and rounds half up to 1.31. The double nearest to 1.005 lies slightly
        // below it, so rounding the binary value could end at 1.30.
        QTest::newRow("sp: exact sum, two decimals") << int(M::ByProduct) << 100 << QList<double>{0.1, 0.2, 1.005}
                                                     << 0.0 << true << QVariant(1.31) << 1.31;
        // Zero points are still booked in this mode; an empty list of lines is no reason to skip
        // the ledger.
        QTest::newRow("sp: no points still booked") << int(M::ByProduct) << 100 << QList<double>{} << 100.0 << true
                                                    << QVariant(0.0) << 0.0;
        // The lines' own 5 points are ignored here; just the amount paid counts, 250 / 100 cut to
        // 2.
        QTest::newRow("ze: truncated") << int(M::ByTotal) << 100 << QList<double>{5} << 250.0 << true
                                       << QVariant(2.0) << 2.0;
        QTest::newRow("ze: below one point") << int(M::ByTotal) << 100 << QList<double>{5} << 99.99 << true
                                             << QVariant(0.0) << 0.0;
        QTest::newRow("ze: other dh") << int(M::ByTotal) << 30 << QList<double>{} << 100.0 << true
                                      << QVariant(3.0) << 3.0;
        // Off and Other both book nothing but differ in the header: Off writes 0, Other has no
        // value at all.
        QTest::newRow("bj: header 0, nothing booked") << int(M::Off) << 100 << QList<double>{3} << 100.0 << false
                                                      << QVariant(0.0) << 0.0;
        QTest::newRow("other: nothing") << int(M::Other) << 100 << QList<double>{3} << 100.0 << false << QVariant()
                                        << 0.0;
    }
    void salePoints()
    {
        QFETCH(int, mode);
        QFETCH(int, perPoint);
        QFETCH(QList<double>, lines);
        QFETCH(double, paid);
        QFETCH(bool, book);
        QFETCH(QVariant, header);
        QFETCH(double, points);
        const PointsRule::SalePoints s =
            PointsRule::salePoints({PointsRule::Mode(mode), perPoint}, lines, Money::fromDouble(paid));
        QCOMPARE(s.book, book);
        // An invalid QVariant in the data stands for an empty optional, so the value is read only
        // after this check.
        QCOMPARE(s.headerPoints.has_value(), header.isValid());
        if (header.isValid())
            QCOMPARE(*s.headerPoints, header.toDouble());
        QCOMPARE(s.points, points);
    }
};

// Runs the tests on a QCoreApplication, without a GUI. The moc file is included below because the
// Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestPoints)
#include "tst_points.moc"
