// Order rules against a real database: save of new and loaded orders, completeness, delete,
// mark, tier prices, the delivered quantities and the list queries. An order writes nothing
// but its own tables.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/OrderDelivery.h"
#include "purchasing/Order.h"
#include "purchasing/PurchaseDraft.h"
#include "support/DbFixture.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"

#include <QTest>

// Registers the enum with QVariant, so that it can be a test data column and be fetched again in
// the tests. It has to stand before the class that uses it and outside any namespace.
Q_DECLARE_METATYPE(OrderKind)

namespace {
using Db::exec;
using Db::cell;

OrderLine line(const QString& product, const char* price, double quantity, double delivered = 0, double discount = 1)
{
    OrderLine l;
    l.productCode = product;
    l.price = Money::fromText(QString::fromLatin1(price));
    l.quantity = quantity;
    l.discount = discount;
    l.subtotal = (l.price * quantity) * discount;
    l.delivered = delivered;
    return l;
}

// Tables an order must never touch: stock, serials, balances, accounts, journals, ledgers, points.
const QStringList kOtherTables{"kc", "spch", "khinfo", "gy", "gscc", "gsccmx", "khhk", "gyhk", "jfmx",
                               "yewuzhu", "yewuc", "jh", "jhc"};
}

// Qt Test calls init and cleanup around each test and each data row, so a test starts from the
// rows inserted in init and may count whole tables without a WHERE.
class TestOrders : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Makes an unsaved order of either kind. The lines give 80 + 30 = 110 and the discount of 0.9
    // makes 99 due; these are the figures saveNewAndLoaded expects, so a change here has to be
    // carried over there.
    OrderDraft draft(OrderKind kind)
    {
        OrderDraft d;
        d.branchCode = "FD1";
        d.number = kind == OrderKind::Purchase ? "GSYD1" : "KHYD1";
        d.paperNumber = "P-1";
        d.date = QDate(2024, 5, 7);
        d.pickupDate = QDate(2024, 5, 9);
        d.partyCode = kind == OrderKind::Purchase ? "GY1" : "KH1";
        d.partyName = kind == OrderKind::Purchase ? "华强供货" : "张三";
        d.discount = 0.9;
        d.prepaid = Money::fromText("50");
        // Both kinds of quote and a percent sign are in the remark on purpose: saveNewAndLoaded
        // compares the stored text with this one, which shows that saving does not treat them as
        // SQL or as a placeholder.
        d.remark = "先付'定金\" 100%";
        d.lines = {line("P1", "40", 2), line("P2", "12.5", 3, 0, 0.8)};
        // orderTotal takes the discount as typed text, so it is repeated here and has to agree
        // with d.discount above.
        d.due = OrderBook::orderTotal(d.linesTotal(), "0.9");
        return d;
    }

    // Returns the stored lines as text in the order
    // number|product|price|discount|quantity|subtotal|delivered|party. Sorting by rowid gives the
    // order of insertion, so the tests can compare positions too.
    QStringList lineRows(OrderKind kind)
    {
        QStringList out;
        // A table name cannot be bound as a value, so it comes from the description of the kind
        // and is put into the text. Both line tables share these column names.
        QSqlQuery q = Sql::query(dm().db(),
            QStringLiteral("SELECT liushuihao, spbianhao, danjia, zhekou, shuliang, xjjine, sdsl, khbianhao FROM %1 "
                           "ORDER BY rowid").arg(OrderBook::kindOf(kind).lineTable));
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 8; ++i)
                f << q.value(i).toString();
            out << f.join('|');
        }
        return out;
    }

private slots:
    void init()
    {
        // The environment has to be up before the inserts below, which go to its database.
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        exec("INSERT INTO gy (bianhao, mingcheng) VALUES ('GY1', '华强供货'), ('GY2', '远东')");
        // The customer classes matter to linePrices: KH1 belongs to the third wholesale class and
        // KH2 to retail.
        exec("INSERT INTO khinfo (bianhao, mingcheng, zhengjianlx) VALUES ('KH1', '张三', '三类批发客户'), "
             "('KH2', '李四', '零售客户')");
        // The seven prices of P1 all differ, so a price returned by linePrice shows which column
        // it was read from.
        exec("INSERT INTO sp (bianhao, mingcheng, jinjia, lsjia, pfjia, pfjia2, pfjia3, pfjia4, avgPrice, ygtc) VALUES "
             "('P1', '手机A', 30, 50, 48, 46, 44, 42, 31, 2), ('P2', '耳机', 10, 15, 14, 13, 12, 11, 9, 0)");
    }
    void cleanup() { env.reset(); }

    void saveNewAndLoaded_data()
    {
        QTest::addColumn<OrderKind>("kind");
        QTest::newRow("purchase order") << OrderKind::Purchase;
        QTest::newRow("reservation") << OrderKind::Reservation;
    }
    // Takes one order through its life for both kinds: saved new, loaded, edited and saved again,
    // marked complete, reopened by a save, removed. The steps build on each other, so their order
    // matters.
    void saveNewAndLoaded()
    {
        QFETCH(OrderKind, kind);
        const auto& desc = OrderBook::kindOf(kind);
        // Taken before the first save and compared again after the edit and after the removal, so
        // a write to one of these tables by any step in between shows up.
        const QStringList before = tableRows(kOtherTables);
        OrderDraft d = draft(kind);
        OrderBook::save(kind, d);

        const QString hdr = desc.headerTable;
        QSqlQuery q = Sql::query(dm().db(),
            QStringLiteral("SELECT fdbianhao, zddanjuhao, riqi, khbianhao, zjine, zhekou, yfjine, sfjine, zshuliang, "
                           "qhriqi, sfdh, beizhu FROM %1").arg(hdr));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("FD1"));
        QCOMPARE(q.value(2).toString(), QString("2024-05-07"));
        QCOMPARE(q.value(3).toString(), d.partyCode);
        QCOMPARE(q.value(4).toDouble(), 110.0);   // 80 + 12.5 x 3 x 0.8
        // The due amount is the total after the order discount: 110 x 0.9 = 99.
        QCOMPARE(q.value(6).toDouble(), 99.0);
        QCOMPARE(q.value(7).toDouble(), 50.0);
        // The quantities of the lines added up, 2 + 3.
        QCOMPARE(q.value(8).toDouble(), 5.0);
        QCOMPARE(q.value(9).toString(), QString("2024-05-09"));
        // Nothing is delivered yet, so the order is stored as open.
        QCOMPARE(q.value(10).toString(), QString("否"));
        QCOMPARE(q.value(11).toString(), d.remark);
        QVERIFY(!q.next());
        // Ends the read of the header table before the later saves write to it.
        q.finish();
        const QString p = d.partyCode;
        QCOMPARE(lineRows(kind), (QStringList{d.number + "|P1|40|1|2|80|0|" + p, d.number + "|P2|12.5|0.8|3|30|0|" + p}));

        // Load, change the party, edit one line, delete one, add one: every line follows the header.
        OrderDraft loaded = *OrderBook::load(kind, d.number);
        QCOMPARE(loaded.partyName, d.partyName);
        QCOMPARE(loaded.lines.size(), 2);
        loaded.partyCode = kind == OrderKind::Purchase ? "GY2" : "KH2";
        loaded.partyName = "新";
        // The first line is now fully delivered, 2 of 2. The new P2 line with 0 of 1 is what keeps
        // the order open in the later checks.
        loaded.lines[0].delivered = 2;
        loaded.lines.removeAt(1);
        loaded.lines.append(line("P2", "11", 1));
        OrderBook::save(kind, loaded);
        const QString np = loaded.partyCode;
        // The P1 line was not given a new party itself, yet it now carries the new code; the party
        // of a line comes from the header at each save.
        QCOMPARE(lineRows(kind), (QStringList{d.number + "|P1|40|1|2|80|2|" + np, d.number + "|P2|11|1|1|11|0|" + np}));
        // Saving a loaded order replaces its header, so there is still one row and not a second
        // with the same number.
        QCOMPARE(cell(QStringLiteral("SELECT count(*) FROM %1").arg(hdr)).toInt(), 1);
        // The total follows the lines as they are now, 80 + 11 = 91, although the draft's own due
        // amount was not recomputed after the edit.
        QCOMPARE(cell(QStringLiteral("SELECT zjine FROM %1").arg(hdr)).toDouble(), 91.0);
        QCOMPARE(cell(QStringLiteral("SELECT khbianhao FROM %1").arg(hdr)).toString(), np);

        QCOMPARE(tableRows(kOtherTables), before);

        // Marking by hand overrides the quantities: the P2 line is still undelivered, and the
        // order counts as complete all the same.
        OrderBook::markComplete(kind, d.number);
        QCOMPARE(cell(QStringLiteral("SELECT sfdh FROM %1").arg(hdr)).toString(), QString("是"));
        // A save with a short line reopens an order marked by hand.
        OrderBook::save(kind, loaded);
        QCOMPARE(cell(QStringLiteral("SELECT sfdh FROM %1").arg(hdr)).toString(), QString("否"));

        OrderBook::remove(kind, d.number);
        QCOMPARE(cell(QStringLiteral("SELECT count(*) FROM %1").arg(hdr)).toInt(), 0);
        QVERIFY(lineRows(kind).isEmpty());
        QCOMPARE(tableRows(kOtherTables), before);
    }

    // The rows fit a delivered quantity rounded to whole units before it is compared: 1.6 becomes
    // 2 and covers 2, while 2.4 becomes 2 and falls short of both 3 and 2.5. A fixed share would
    // not fit, since 1.6 of 2 and 2.4 of 3 are both 80 percent.
    void completeness_data()
    {
        QTest::addColumn<QList<OrderLine>>("lines");
        QTest::addColumn<bool>("complete");
        // With no lines there is no short one, so the order counts as complete.
        QTest::newRow("no lines") << QList<OrderLine>{} << true;
        QTest::newRow("2 ordered, 1.6 delivered") << QList<OrderLine>{line("P1", "1", 2, 1.6)} << true;
        QTest::newRow("3 ordered, 2.4 delivered") << QList<OrderLine>{line("P1", "1", 3, 2.4)} << false;
        QTest::newRow("2.5 ordered, 2.5 delivered") << QList<OrderLine>{line("P1", "1", 2.5, 2.5)} << true;
        QTest::newRow("2.5 ordered, 2.4 delivered") << QList<OrderLine>{line("P1", "1", 2.5, 2.4)} << false;
        // One short line is enough to keep the whole order open.
        QTest::newRow("one short line of two") << QList<OrderLine>{line("P1", "1", 1, 1), line("P2", "1", 1, 0)} << false;
        QTest::newRow("zero and negative ordered") << QList<OrderLine>{line("P1", "1", 0), line("P2", "1", -2, -2)}
                                                   << true;
        QTest::newRow("over-delivered") << QList<OrderLine>{line("P1", "1", 2, 5)} << true;
    }
    // The lines differ from the amounts the draft was made with, but the flag depends on their
    // quantities, so the draft's due amount can stay as it is.
    void completeness()
    {
        QFETCH(QList<OrderLine>, lines);
        QFETCH(bool, complete);
        OrderDraft d = draft(OrderKind::Purchase);
        d.lines = lines;
        OrderBook::save(OrderKind::Purchase, d);
        QCOMPARE(cell("SELECT sfdh FROM gsydjh").toString(), complete ? QString("是") : QString("否"));
        if (lines.isEmpty()) {
            QCOMPARE(cell("SELECT zjine FROM gsydjh").toDouble(), 0.0);
            QCOMPARE(cell("SELECT zshuliang FROM gsydjh").toDouble(), 0.0);
        }
    }

    // Refusals and failures write nothing; a retry writes the order once.
    void refusalsAndFailures()
    {
        OrderDraft r = draft(OrderKind::Reservation);
        r.partyCode.clear();   // a typed name without a chosen customer
        // A refusal is an AppError, whose text is meant for the user. The injected database
        // failures further down are caught as any std::exception.
        QVERIFY_THROWS_EXCEPTION(AppError, OrderBook::save(OrderKind::Reservation, r));
        QCOMPARE(cell("SELECT count(*) FROM khyd").toInt(), 0);

        // The purchase order, too: a typed supplier name without a code is no supplier.
        OrderDraft p = draft(OrderKind::Purchase);
        p.partyCode.clear();
        // saveRefusal gives the reason without saving, and an empty text means the order may be
        // saved. A purchase order gets the same wording as a reservation.
        QCOMPARE(OrderBook::saveRefusal(OrderKind::Purchase, p), QString("请选择客户的名称"));
        p.partyCode = "GY1";
        QCOMPARE(OrderBook::saveRefusal(OrderKind::Purchase, p), QString());
        // A name of blanks counts as no name, even with a valid code.
        p.partyName = "  ";
        QCOMPARE(OrderBook::saveRefusal(OrderKind::Purchase, p), QString("请选择客户的名称"));

        OrderDraft d = draft(OrderKind::Reservation);
        // Fails at the second line, when the first is already inserted. The two counts of 0
        // therefore show a rollback and not merely a save that stopped early.
        exec("CREATE TEMP TRIGGER fail_line BEFORE INSERT ON khydc WHEN NEW.spbianhao = 'P2' "
             "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        QVERIFY_THROWS_EXCEPTION(std::exception, OrderBook::save(OrderKind::Reservation, d));
        QCOMPARE(cell("SELECT count(*) FROM khyd").toInt(), 0);
        QCOMPARE(cell("SELECT count(*) FROM khydc").toInt(), 0);
        exec("DROP TRIGGER fail_line");
        // The same draft is saved again unchanged, so the failed attempt must have left it usable.
        OrderBook::save(OrderKind::Reservation, d);
        QCOMPARE(cell("SELECT count(*) FROM khyd").toInt(), 1);
        QCOMPARE(cell("SELECT count(*) FROM khydc").toInt(), 2);

        // The header refuses to go, so both lines must still be there, whichever of the two tables
        // the removal turns to first.
        exec("CREATE TEMP TRIGGER fail_del BEFORE DELETE ON khyd BEGIN SELECT RAISE(ABORT, 'locked'); END");
        QVERIFY_THROWS_EXCEPTION(std::exception, OrderBook::remove(OrderKind::Reservation, d.number));
        QCOMPARE(cell("SELECT count(*) FROM khydc").toInt(), 2);
    }

    // An unreadable discount silently counts as 1, while an unreadable quantity or amount is
    // refused with a message that names the field and repeats the text.
    void editTexts()
    {
        QCOMPARE(OrderBook::discountOf("abc"), 1.0);
        QCOMPARE(OrderBook::discountOf(" 0.85 "), 0.85);
        // Typed amounts and quantities: blank is the default, no number is refused by name.
        QCOMPARE(OrderBook::quantityOf(" ", "数量", 0), 0.0);
        // Full-width digits, as a Chinese input method types them, are read like ordinary ones.
        QCOMPARE(OrderBook::quantityOf("３", "数量", 0), 3.0);
        QCOMPARE(OrderBook::amountOf("", "进价"), Money());
        QCOMPARE(OrderBook::amountOf("12.345", "进价"), Money::fromText("12.345"));
        QCOMPARE(OrderBook::amountOf("１００", "进价"), Money::fromText("100"));
        // Returns the refusal's text, or an empty text if nothing was thrown, so a missing refusal
        // shows up as a failed comparison.
        const auto refusal = [](auto read) {
            try {
                read();
            } catch (const AppError& e) {
                return e.message();
            }
            return QString();
        };
        QCOMPARE(refusal([] { OrderBook::quantityOf("x", "数量", 0); }), QStringLiteral("数量“x”不是有效的数值"));
        // Scientific notation would pass a plain conversion to double, but it is not accepted as
        // an amount.
        QCOMPARE(refusal([] { OrderBook::amountOf("1e3", "进价"); }), QStringLiteral("进价“1e3”不是有效的数值"));
        QCOMPARE(refusal([] { OrderBook::amountOf("100元", "进价"); }), QStringLiteral("进价“100元”不是有效的数值"));
        QCOMPARE(refusal([] { OrderBook::amountOf("123456789012345678", "进价"); }),
                 QStringLiteral("进价“123456789012345678”不是有效的数值"));
        QCOMPARE(OrderBook::orderTotal(Money::fromText("110"), "abc"), Money::fromText("110"));
        // The result keeps fractions of a fen: 0.05 x 0.5 stays 0.025 and is not rounded to two
        // places.
        QCOMPARE(OrderBook::orderTotal(Money::fromText("0.05"), "0.5"), Money::fromText("0.025"));
    }

    // A purchase takes the purchase price whoever the customer is. A reservation goes by the
    // customer's class, and an unknown customer pays the retail price.
    void linePrices_data()
    {
        QTest::addColumn<OrderKind>("kind");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("price");
        QTest::newRow("purchase price") << OrderKind::Purchase << "KH1" << "30";
        QTest::newRow("third wholesale class") << OrderKind::Reservation << "KH1" << "44";
        QTest::newRow("retail class") << OrderKind::Reservation << "KH2" << "50";
        QTest::newRow("unknown customer") << OrderKind::Reservation << "NONE" << "50";
    }
    void linePrices()
    {
        QFETCH(OrderKind, kind);
        QFETCH(QString, customer);
        QFETCH(QString, price);
        QCOMPARE(OrderBook::linePrice(kind, "P1", OrderBook::customerTier(customer)), Money::fromText(price));
    }

    // A product on two lines of one order is delivered once; taking back is the inverse.
    void delivery_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QStringList>("after");
        // The first line orders 2 and the second 3: a delivery of 3 puts 2 on the first and 1 on
        // the second. Of 9, the last line takes the remaining 7, above its own 3, so no quantity
        // is lost. The third value belongs to another order and stays 0.
        QTest::newRow("fills the first line") << 1.0 << QStringList{"1", "0", "0"};
        QTest::newRow("spills into the second") << 3.0 << QStringList{"2", "1", "0"};
        QTest::newRow("rest on the last") << 9.0 << QStringList{"2", "7", "0"};
    }
    void delivery()
    {
        QFETCH(double, quantity);
        QFETCH(QStringList, after);
        // The NULL on the second line has to count as nothing delivered when the quantity is
        // added.
        exec("INSERT INTO khydc (liushuihao, spbianhao, shuliang, sdsl) VALUES ('KHYD1', 'P1', 2, 0), "
             "('KHYD1', 'P1', 3, NULL), ('KHYD2', 'P1', 5, 0)");
        const auto sdsl = [] {
            QStringList out;
            QSqlQuery q = Sql::query(dm().db(), "SELECT COALESCE(sdsl, 0) FROM khydc ORDER BY rowid");
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        Documents::deliverOrder(Documents::KindId::CustomerOrder, "khyd1", "p1", quantity);   // codes regardless of case
        QCOMPARE(sdsl(), after);
        // A negative quantity takes the delivery back. After 9 this has to clear the 7 on the last
        // line as well as the 2 on the first.
        Documents::deliverOrder(Documents::KindId::CustomerOrder, "KHYD1", "P1", -quantity);
        QCOMPARE(sdsl(), (QStringList{"0", "0", "0"}));
        Documents::deliverOrder(Documents::KindId::CustomerOrder, "KHYD1", "P9", 4);   // not on the order
        Documents::deliverOrder(Documents::KindId::CustomerOrder, "", "P1", 4);
        QCOMPARE(sdsl(), (QStringList{"0", "0", "0"}));
    }

    // Covers what a purchase takes over from an order: the party, the prepayment as text and the
    // lines.
    void conversionSources()
    {
        OrderDraft d = draft(OrderKind::Purchase);
        OrderBook::save(OrderKind::Purchase, d);
        const auto party = OrderBook::firstLineParty(OrderKind::Purchase, d.number);
        QCOMPARE(party.code, QString("GY1"));
        QCOMPARE(party.name, QString("华强供货"));
        QCOMPARE(OrderBook::prepaymentText(OrderKind::Purchase, d.number), QString("50.00"));
        // Purchase lines: the ordered price as jinjia, the chosen warehouse, no salesperson or serials,
        // the ordered quantities whatever was received already.
        exec("UPDATE gsydc SET sdsl = 1");
        const QList<PurchaseLine> lines = OrderBook::purchaseLines(d.number, "CK2");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1].productCode, QString("P2"));
        QCOMPARE(lines[1].warehouseCode, QString("CK2"));
        QCOMPARE(lines[1].price, Money::fromText("12.5"));
        QCOMPARE(lines[1].discount, 0.8);
        QCOMPARE(lines[1].quantity, 3.0);
        QCOMPARE(lines[1].subtotal, Money::fromText("30"));
        QVERIFY(lines[1].serials.isEmpty());
        // Without lines there is no first line to read the party from, so the code comes back
        // empty although the header has a supplier.
        d.lines.clear();
        d.number = "GSYD2";
        OrderBook::save(OrderKind::Purchase, d);
        QVERIFY(OrderBook::firstLineParty(OrderKind::Purchase, d.number).code.isEmpty());
    }

    void listQueries_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("party");
        QTest::addColumn<bool>("openOnly");
        QTest::addColumn<QStringList>("numbers");
        // The period is May 2024. KHYD2 lies on its last day and still belongs to it, KHYD3 lies
        // one day later, and the newest order comes first.
        QTest::newRow("period") << false << "" << false << QStringList{"KHYD2", "KHYD1"};
        QTest::newRow("period and party") << false << "KH1" << false << QStringList{"KHYD1"};
        QTest::newRow("period, open only") << false << "" << true << QStringList{"KHYD2"};
        // With all dates the party is ignored too: KHYD2 belongs to KH2 and is listed although KH1
        // is asked for. The open-only choice still applies, as the next row shows.
        QTest::newRow("all dates") << true << "KH1" << false << QStringList{"KHYD3", "KHYD2", "KHYD1"};
        QTest::newRow("all dates, open only") << true << "" << true << QStringList{"KHYD3", "KHYD2"};
        // Quote and percent sign are taken literally, so they neither break the statement nor
        // match other parties.
        QTest::newRow("party of quotes and %") << false << "'%" << false << QStringList{};
    }
    void listQueries()
    {
        QFETCH(bool, all);
        QFETCH(QString, party);
        QFETCH(bool, openOnly);
        QFETCH(QStringList, numbers);
        exec("INSERT INTO khyd (liushuihao, riqi, khbianhao, yfjine, sfjine, sfdh) VALUES "
             "('KHYD1', '2024-05-01', 'KH1', 100, 30, '是'), ('KHYD2', '2024-05-31', 'KH2', 10, 0, '否'), "
             "('KHYD3', '2024-06-01', 'KH1', 5, 0, '否')");
        OrderQueries::ListFilter f;
        f.period = DateUtil::dayRange(QDate(2024, 5, 1), QDate(2024, 5, 31));
        f.partyCode = party;
        f.allDates = all;
        f.openOnly = openOnly;
        const auto s = OrderQueries::list(OrderKind::Reservation, f);
        // The query is built as a text with separate bound values, and both have to be passed on
        // together.
        QSqlQuery q = Sql::query(dm().db(), s.sql, s.binds);
        QStringList got;
        while (q.next()) {
            got << q.value("liushuihao").toString();
            // One order is enough to check the computed columns: the customer's name is looked up
            // by its code, and the open amount is 100 - 30 = 70.
            if (got.last() == "KHYD1") {
                QCOMPARE(q.value("czkh").toString(), QString("张三"));
                QCOMPARE(q.value("qkjine").toDouble(), 70.0);
            }
        }
        QCOMPARE(got, numbers);
    }
};

// Runs the tests without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOrders)
#include "tst_orders.moc"
