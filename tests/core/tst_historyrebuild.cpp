// The unit history an upgrade rebuilds for a file that did not keep it. The documents' numbers and
// dates do not give the order they were posted in (a form draws its number when it opens; a date
// may be set back), so each unit's documents are ordered to leave the unit where it stands. A shop
// made through the postings (keeping its history from the start), set back to the schema before
// the history and upgraded, gets each unit's history again, and every delete is decided as before.
#include "core/AppError.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/SchemaUpgrade.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "stock/StockLedger.h"
#include "stock/UnitDocuments.h"

#include <QTest>
#include <functional>

namespace {

using namespace UnitDocuments;

// The sample shop without units: each comes in by a purchase (or, for a unit that came before
// the file's documents, a row of its own).
void loadShopWithoutUnits() { SampleShop::load({.cash = 100000, .units = {}}); }

QString drawn(const char* prefix) { return NextBillNo(QString::fromLatin1(prefix)); }

// Each unit's history in order, unit by unit: "serial|table|number".
QStringList history()
{
    return Db::rows("SELECT upper(ch1), gl, lsh FROM spchyd ORDER BY upper(ch1), id");
}

// What the delete of each document decides, each tried alone and undone: the refusal, or
// "deleted". Loan documents have none.
QStringList decisions(const QList<Stored>& docs)
{
    QStringList out;
    for (const Stored& d : docs) {
        if (!d.remove)
            continue;
        QString decided = QStringLiteral("deleted");
        Transaction t(dm().db());
        try {
            d.remove(d.number);
        } catch (const AppError& e) {
            decided = e.message();
        }
        t.rollback();
        out << d.number + QStringLiteral(": ") + decided;
    }
    return out;
}

// The file as one made before the history was kept, upgraded.
void setBackAndUpgrade()
{
    SchemaUpgrade::dropUnitHistory(dm().db());
    QCOMPARE(Schema::storedVersion(dm().db()), 3);
    QCOMPARE(Db::count("spchyd"), 0);
    SchemaUpgrade().run();
    QCOMPARE(Schema::storedVersion(dm().db()), Schema::CurrentVersion);
}

using Scenario = std::function<QList<Stored>()>;

const QList<std::pair<const char*, Scenario>>& scenarios()
{
    static const QList<std::pair<const char*, Scenario>> all{
        // The sale form drew its number, then the phone was bought, then the sale was saved.
        {"number drawn before the purchase posted", [] {
             const QString sale = drawn("XS");
             const Stored bought = purchase("U-1");
             return QList<Stored>{bought, sell("U-1", "KH1", "CK1", {Day, sale})};
         }},
        {"sale dated before its purchase", [] {
             const Stored bought = purchase("U-1");
             return QList<Stored>{bought, sell("U-1", "KH1", "CK1", Day.addDays(-3))};
         }},
        // One day: the return's form opened before the first sale's, the second sale's before both.
        {"one day: sold, returned, sold again under earlier numbers", [] {
             const QString again = drawn("XS");
             const QString back = drawn("TH");
             const Stored bought = purchase("U-1");
             const Stored first = sell("U-1");
             return QList<Stored>{bought, first, takeBack("U-1", "KH1", "CK1", {Day, back}),
                                  sell("U-1", "KH1", "CK1", {Day, again})};
         }},
        // Two sales of one warehouse: the second dated before the first, and before the return.
        {"sold, returned, sold again backdated", [] {
             const Stored bought = purchase("U-1", "CK1", Day.addDays(-9));
             const Stored first = sell("U-1", "KH1", "CK1", Day.addDays(-5));
             const Stored back = takeBack("U-1", "KH1", "CK1", Day.addDays(-4));
             return QList<Stored>{bought, first, back, sell("U-1", "KH1", "CK1", Day.addDays(-6))};
         }},
        {"transfer, then a sale drawn before it from the target", [] {
             const Stored bought = purchase("U-1");
             const QString sale = drawn("XS");
             const Stored moved = transfer("U-1", "CK1", "CK2");
             return QList<Stored>{bought, moved, sell("U-1", "KH1", "CK2", {Day, sale})};
         }},
        {"transfer there and back, the return trip dated first", [] {
             const Stored bought = purchase("U-1", "CK1", Day.addDays(-9));
             const Stored there = transfer("U-1", "CK1", "CK2");
             return QList<Stored>{bought, there, transfer("U-1", "CK2", "CK1", Day.addDays(-1))};
         }},
        {"lent, given back elsewhere, sold from there", [] {
             const QString sale = drawn("XS");
             const Stored bought = purchase("U-1");
             const Stored lent{lend("U-1"), {}};
             const Stored back{giveBack(lent.number, "CK2", Day.addDays(-1)), {}};
             return QList<Stored>{bought, lent, back, sell("U-1", "KH1", "CK2", {Day, sale})};
         }},
        {"lent, converted into a sale", [] {
             const Stored bought = purchase("U-1");
             const Stored lent{lend("U-1"), {}};
             return QList<Stored>{bought, lent, convert(lent.number, Day.addDays(-2))};
         }},
        {"lent and still out", [] {
             const Stored bought = purchase("U-1", "CK1", Day.addDays(1));
             return QList<Stored>{bought, {lend("U-1"), {}}};
         }},
        // Bought, back to the supplier, bought again under a number drawn before the return.
        {"returned to the supplier, bought again", [] {
             const QString again = drawn("JH");
             const Stored bought = purchase("U-1");
             const Stored gone = returnToSupplier("U-1");
             return QList<Stored>{bought, gone, purchase("U-1", "CK1", {Day, again}), sell("U-1")};
         }},
        {"returned to the supplier for good", [] {
             const QString gone = drawn("GSTH");
             const Stored bought = purchase("U-1");
             return QList<Stored>{bought, returnToSupplier("U-1", "CK1", {Day.addDays(-1), gone})};
         }},
        // A unit that came in before the file's documents (no purchase of it): sold and returned.
        {"unit older than the documents", [] {
             Db::exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES ('P1', '2020-01-01', 1, 'CK1', 'U-1', '')");
             Db::exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 1, 'CK1')");
             const QString back = drawn("TH");
             const Stored sold = sell("U-1");
             return QList<Stored>{sold, takeBack("U-1", "KH1", "CK1", {Day, back})};
         }},
        // Two units on one document each way: both orders hold together.
        {"two units, one sold before the other came", [] {
             const QString sale = drawn("XS");
             const Stored first = purchase("U-1");
             const Stored second = purchase("U-2");
             const Stored sold = sell("U-2", "KH1", "CK1", {Day, sale});
             return QList<Stored>{first, second, sold, sell("U-1", "KH1", "CK1", Day.addDays(-1))};
         }},
    };
    return all;
}
}

class TestHistoryRebuild : public DbFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openShop());
        loadShopWithoutUnits();
    }

    void upgradeGivesTheHistoryBack_data()
    {
        QTest::addColumn<int>("index");
        for (qsizetype i = 0; i < scenarios().size(); ++i)
            QTest::newRow(scenarios()[i].first) << int(i);
    }
    // The history as the postings kept it comes back unit by unit, and every delete is decided as
    // before: a later document refuses an earlier one's delete, the last one's goes through.
    void upgradeGivesTheHistoryBack()
    {
        QFETCH(int, index);
        const QList<Stored> docs = scenarios()[index].second();
        const QStringList kept = history();
        const QStringList decided = decisions(docs);
        QVERIFY(!kept.isEmpty());
        setBackAndUpgrade();
        QCOMPARE(history(), kept);
        QCOMPARE(decisions(docs), decided);
        // the last document's delete goes through on the upgraded file and takes its rows only
        const Stored& last = docs.constLast();
        if (last.remove) {
            last.remove(last.number);
            QStringList rest = kept;
            rest.removeIf([&](const QString& row) { return row.endsWith(QLatin1Char('|') + last.number); });
            QCOMPARE(history(), rest);
        }
    }

    // The symptom the date order gave: a sale saved after the purchase its form's number came
    // before could not be deleted ("has later business") though nothing came after it.
    void saleDrawnBeforeItsPurchaseDeletesAfterTheUpgrade()
    {
        const QString number = drawn("XS");
        const Stored bought = purchase("U-1");
        const Stored sold = sell("U-1", "KH1", "CK1", {Day, number});
        setBackAndUpgrade();
        QCOMPARE(*StockLedger::lastMove("U-1"), std::pair(QString("yewuzhu"), sold.number));
        sold.remove(sold.number);
        QCOMPARE(Db::cell("SELECT sl FROM spch WHERE ch1 = 'U-1'").toInt(), 1);
        QCOMPARE(*StockLedger::lastMove("U-1"), std::pair(QString("jh"), bought.number));
        bought.remove(bought.number);
        QCOMPARE(Db::count("spch"), 0);
        QCOMPARE(Db::count("spchyd"), 0);
    }

    // A converted unit's history holds the lend the conversion settled: the conversion's delete
    // leaves the unit out on that lend, its last move, as on a file that kept the history.
    void conversionsDeleteLeavesTheUnitOnItsLend()
    {
        purchase("U-1");
        const Stored lent{lend("U-1"), {}};
        const Stored sold = convert(lent.number);
        setBackAndUpgrade();
        sold.remove(sold.number);
        QCOMPARE(*StockLedger::lastMove("U-1"), std::pair(QString("khjiehuo"), lent.number));
        QCOMPARE(Db::cellText("SELECT ch1 FROM khjiehuo WHERE bianhao = ?", {lent.number}).trimmed(), QString("U-1"));
    }

    // A unit no order of its documents explains keeps no history and is judged by where it
    // stands; the other units keep theirs.
    void unitNoOrderExplainsKeepsNoHistory_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("purchaseDelete");   // of U-1, judged by where it stands
        QTest::newRow("sold unit back in stock") << "UPDATE spch SET sl = 1 WHERE ch1 = 'U-1'" << "deleted";
        QTest::newRow("sold unit in another warehouse") << "UPDATE spch SET ckbianhao = 'CK2' WHERE ch1 = 'U-1'"
                                                        << "U-1串号已有后续业务，不能删除此进货单";
        QTest::newRow("sold unit gone") << "DELETE FROM spch WHERE ch1 = 'U-1'" << "U-1串号已有后续业务，不能删除此进货单";
        QTest::newRow("sold unit of another product") << "UPDATE spch SET spbianhao = 'P2' WHERE ch1 = 'U-1'"
                                                      << "U-1串号已有后续业务，不能删除此进货单";
        QTest::newRow("sold unit listed on a lend row")
            << "INSERT INTO khjiehuo (bianhao, riqi, khbianhao, spbianhao, ckbianhao, jh, wc, ch1) "
               "VALUES ('KHJH99', '2024-09-02', 'KH1', 'P1', 'CK1', 'j', '否', 'U-1')"
                                                        << "U-1串号已有后续业务，不能删除此进货单";
    }
    void unitNoOrderExplainsKeepsNoHistory()
    {
        QFETCH(QString, change);
        QFETCH(QString, purchaseDelete);
        const Stored bought = purchase("U-1");
        const Stored other = purchase("U-2");
        sell("U-1");
        lend("U-2");
        Db::exec(change);
        setBackAndUpgrade();
        QCOMPARE(history(), (QStringList{"U-2|jh|" + other.number,
                                         "U-2|khjiehuo|" + Db::cellText("SELECT bianhao FROM khjiehuo WHERE ch1 LIKE 'U-2%'")}));
        QCOMPARE(decisions({bought}), QStringList{bought.number + ": " + purchaseDelete});
    }
};

QTEST_GUILESS_MAIN(TestHistoryRebuild)
#include "tst_historyrebuild.moc"
