// The unit history an upgrade rebuilds for a file that did not keep it. The documents' numbers do
// not give the order they were posted in (a form draws its number when it opens), so each unit's
// documents are ordered to keep their dates and leave the unit where it stands. A shop made
// through the postings (keeping its history from the start), set back to the schema before the
// history and upgraded, gets each unit's history again, and every delete is decided as before.
// Where only an order against the dates would fit (a rename leaves the texts the documents wrote,
// so it may be a guess that makes one phone two), the text's documents get no history and their
// deletes are refused: never allowed where the file that kept its history refuses them.
#include "core/AppError.h"
#include "core/Numbers.h"
#include "core/Schema.h"
#include "core/SchemaUpgrade.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "core/UndecidedSerials.h"
#include "stock/SerialTrace.h"
#include "stock/StockLedger.h"
#include "stock/UnitDocuments.h"
#include "support/OlderDatabase.h"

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

// The refusal of a delete whose text the upgrade left undecided.
QString undecided(const QString& serial) { return UndecidedSerials::Refusal.arg(serial); }

// The unit carrying `from` renamed as the serial trace renames it. (Not named `rename`: in the test
// class the C library's rename(const char*, const char*) would take two literals.)
void renameUnit(const QString& from, const QString& to)
{
    const qint64 row = Db::cell("SELECT rowid FROM spch WHERE ch1 = ?", {from}).toLongLong();
    const QString refusal = SerialTrace::rename(row, from, to);
    if (!refusal.isEmpty())
        qFatal("rename of %s refused: %s", qPrintable(from), qPrintable(refusal));
}

// A unit that came in before the file's documents (no purchase of it), in CK1.
void unitOlderThanTheDocuments(const QString& serial)
{
    Db::exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES ('P1', '2020-01-01', 1, 'CK1', ?, '')",
             {serial});
    Db::exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 1, 'CK1') "
             "ON CONFLICT (spbianhao, ckbianhao) DO UPDATE SET kcshuliang = kcshuliang + 1");
}

using Scenario = std::function<QList<Stored>()>;

// Documents in an order that keeps their dates: the upgrade gives their history back exactly.
const QList<std::pair<const char*, Scenario>>& scenarios()
{
    static const QList<std::pair<const char*, Scenario>> all{
        // The sale form drew its number, then the phone was bought, then the sale was saved.
        {"number drawn before the purchase posted", [] {
             const QString sale = drawn("XS");
             const Stored bought = purchase("U-1");
             return QList<Stored>{bought, sell("U-1", "KH1", "CK1", {Day, sale})};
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
        {"transfer, then a sale drawn before it from the target", [] {
             const Stored bought = purchase("U-1");
             const QString sale = drawn("XS");
             const Stored moved = transfer("U-1", "CK1", "CK2");
             return QList<Stored>{bought, moved, sell("U-1", "KH1", "CK2", {Day, sale})};
         }},
        // Bought, back to the supplier, bought again under a number drawn before the return.
        {"returned to the supplier, bought again", [] {
             const QString again = drawn("JH");
             const Stored bought = purchase("U-1");
             const Stored gone = returnToSupplier("U-1");
             return QList<Stored>{bought, gone, purchase("U-1", "CK1", {Day, again}), sell("U-1")};
         }},
        // A unit that came in before the file's documents (no purchase of it): sold and returned.
        {"unit older than the documents", [] {
             Db::exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES ('P1', '2020-01-01', 1, 'CK1', 'U-1', '')");
             Db::exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 1, 'CK1')");
             const QString back = drawn("TH");
             const Stored sold = sell("U-1");
             return QList<Stored>{sold, takeBack("U-1", "KH1", "CK1", {Day, back})};
         }},
    };
    return all;
}

// Documents that fit only in an order against their dates, or in more than one order that only
// their numbers would choose between: their text is left undecided.
const QList<std::pair<const char*, Scenario>>& againstTheDates()
{
    static const QList<std::pair<const char*, Scenario>> all{
        {"sale dated before its purchase", [] {
             const Stored bought = purchase("U-1");
             return QList<Stored>{bought, sell("U-1", "KH1", "CK1", Day.addDays(-3))};
         }},
        // Two sales of one warehouse: the second dated before the first, and before the return.
        {"sold, returned, sold again backdated", [] {
             const Stored bought = purchase("U-1", "CK1", Day.addDays(-9));
             const Stored first = sell("U-1", "KH1", "CK1", Day.addDays(-5));
             const Stored back = takeBack("U-1", "KH1", "CK1", Day.addDays(-4));
             return QList<Stored>{bought, first, back, sell("U-1", "KH1", "CK1", Day.addDays(-6))};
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
        {"returned to the supplier for good", [] {
             const QString gone = drawn("GSTH");
             const Stored bought = purchase("U-1");
             return QList<Stored>{bought, returnToSupplier("U-1", "CK1", {Day.addDays(-1), gone})};
         }},
        // One day: transferred there and back, then sold and taken back under numbers drawn first.
        // Both trips fit before or after the sale; the numbers put the transfers last, and the
        // way back's delete (refused: the sale came after it) would be allowed.
        {"one day: a trip and a sale that fit in either order", [] {
             const QString sale = drawn("XS");
             const QString back = drawn("TH");
             const Stored bought = purchase("U-1");
             const Stored there = transfer("U-1", "CK1", "CK2");
             const Stored home = transfer("U-1", "CK2", "CK1");
             const Stored sold = sell("U-1", "KH1", "CK1", {Day, sale});
             return QList<Stored>{bought, there, home, sold, takeBack("U-1", "KH1", "CK1", {Day, back})};
         }},
        // Two units: U-2's sale drawn before its purchase keeps the dates, U-1's is dated before.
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

// A phone renamed between its documents, in a file without the history: the documents name it by
// texts no unit carries now, and only an order against the file's (or none) makes them fit.
const QList<std::pair<const char*, Scenario>>& renamedChains()
{
    static const QList<std::pair<const char*, Scenario>> all{
        {"bought, renamed, returned, bought again the next day, renamed", [] {
             const Stored first = purchase("R-1");
             renameUnit("R-1", "R-1A");
             const Stored gone = returnToSupplier("R-1A");
             const Stored again = purchase("R-1A", "CK1", Day.addDays(1));
             renameUnit("R-1A", "R-1B");
             return QList<Stored>{first, gone, again};
         }},
        {"bought, renamed, returned, bought again the same day, renamed", [] {
             const Stored first = purchase("R-1");
             renameUnit("R-1", "R-1A");
             const Stored gone = returnToSupplier("R-1A");
             const Stored again = purchase("R-1A");
             renameUnit("R-1A", "R-1B");
             return QList<Stored>{first, gone, again};
         }},
        // The text reached by a rename instead of a purchase.
        {"older unit renamed onto the text, returned, bought again the next day, renamed", [] {
             unitOlderThanTheDocuments("R-0");
             renameUnit("R-0", "R-1A");
             const Stored gone = returnToSupplier("R-1A");
             const Stored again = purchase("R-1A", "CK1", Day.addDays(1));
             renameUnit("R-1A", "R-1B");
             return QList<Stored>{gone, again};
         }},
        {"bought, returned, bought again the next day, renamed", [] {
             const Stored first = purchase("R-1");
             const Stored gone = returnToSupplier("R-1");
             const Stored again = purchase("R-1", "CK1", Day.addDays(1));
             renameUnit("R-1", "R-1B");
             return QList<Stored>{first, gone, again};
         }},
    };
    return all;
}

// A second phone, for a phone bought back as another product.
void addSecondPhone()
{
    Db::exec("INSERT INTO sp (bianhao, mingcheng, lsjia, jinjia, avgPrice, sfjkc, sfkb) "
             "VALUES ('P2', '乙手机', 100, 80, 80, '是', '否')");
}
Stored purchaseOf(const QString& product, const QString& serial, const QDate& date)
{
    PurchaseDraft d = SupplierDrafts::purchase(supplierHeader("CK1", date), product, Money::fromDouble(80), 1, {serial});
    d.header.due = d.linesTotal();
    d.header.paid = d.header.due;
    return {PurchasePosting::post(d), PurchasePosting::remove};
}

// A phone renamed, returned to the supplier, bought back under the text it left with and renamed
// again: the documents of the text it left with are two lives of one phone, which only the kept
// history tells. Each decided on copies set back to versions 0, 3 and 6.
const QList<std::pair<const char*, Scenario>>& boughtBackChains()
{
    static const QList<std::pair<const char*, Scenario>> all{
        // The purchase's form opened before the return: its number comes first, the same day.
        {"one day: a purchase drawn before the return buys the phone back", [] {
             const Stored first = purchase("R-1");
             renameUnit("R-1", "R-1A");
             const QString again = drawn("JH");
             const Stored gone = returnToSupplier("R-1A");
             const Stored back = purchase("R-1A", "CK1", {Day, again});
             renameUnit("R-1A", "R-1B");
             return QList<Stored>{first, gone, back};
         }},
        {"bought back the next day", [] {
             const Stored first = purchase("R-1");
             renameUnit("R-1", "R-1A");
             const Stored gone = returnToSupplier("R-1A");
             const Stored back = purchase("R-1A", "CK1", Day.addDays(1));
             renameUnit("R-1A", "R-1B");
             return QList<Stored>{first, gone, back};
         }},
        {"bought back as another product", [] {
             addSecondPhone();
             const Stored first = purchase("R-1");
             renameUnit("R-1", "R-1A");
             const Stored gone = returnToSupplier("R-1A");
             const Stored back = purchaseOf("P2", "R-1A", Day.addDays(1));
             renameUnit("R-1A", "R-1B");
             return QList<Stored>{first, gone, back};
         }},
        {"bought back, then returned for good", [] {
             const Stored first = purchase("R-1");
             renameUnit("R-1", "R-1A");
             const Stored gone = returnToSupplier("R-1A");
             const Stored back = purchase("R-1A", "CK1", Day.addDays(1));
             renameUnit("R-1A", "R-1B");
             const Stored last = returnToSupplier("R-1B", "CK1", Day.addDays(2));
             return QList<Stored>{first, gone, back, last};
         }},
        {"bought back as another product, then returned for good", [] {
             addSecondPhone();
             const Stored first = purchase("R-1");
             renameUnit("R-1", "R-1A");
             const Stored gone = returnToSupplier("R-1A");
             const Stored back = purchaseOf("P2", "R-1A", Day.addDays(1));
             renameUnit("R-1A", "R-1B");
             const Stored last = returnToSupplier("R-1B", "CK1", Day.addDays(2));
             return QList<Stored>{first, gone, back, last};
         }},
    };
    return all;
}

// What the delete of each document does, each tried alone and undone: its refusal, or the units
// (with the day each came in, where `withDays`) and the stock it leaves.
QStringList effects(const QList<Stored>& docs, bool withDays = true)
{
    QStringList out;
    for (const Stored& d : docs) {
        Transaction t(dm().db());
        QString effect;
        try {
            d.remove(d.number);
            effect = QStringLiteral("deleted: ")
                     + Db::rows(withDays ? "SELECT rowid, * FROM spch ORDER BY rowid"
                                         : "SELECT rowid, spbianhao, sl, ckbianhao, ch1 FROM spch ORDER BY rowid")
                           .join(' ')
                     + QStringLiteral(" / ")
                     + Db::rows("SELECT spbianhao, ckbianhao, kcshuliang FROM kc ORDER BY 1, 2").join(' ');
        } catch (const AppError& e) {
            effect = e.message();
        }
        t.rollback();
        out << d.number + QStringLiteral(": ") + effect;
    }
    return out;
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

    void orderAgainstTheDatesLeavesTheTextUndecided_data()
    {
        QTest::addColumn<int>("index");
        for (qsizetype i = 0; i < againstTheDates().size(); ++i)
            QTest::newRow(againstTheDates()[i].first) << int(i);
    }
    // The documents of U-1 fit only in an order against their dates: U-1 gets no history and is
    // kept as undecided, every delete reading it is refused, and the other units keep theirs.
    void orderAgainstTheDatesLeavesTheTextUndecided()
    {
        QFETCH(int, index);
        const QList<Stored> docs = againstTheDates()[index].second();
        QStringList kept = history();
        const QStringList decided = decisions(docs);
        setBackAndUpgrade();
        kept.removeIf([](const QString& row) { return row.startsWith("U-1|"); });
        QCOMPARE(history(), kept);
        QCOMPARE(Db::rows("SELECT ch1 FROM spchwd"), QStringList{"U-1"});
        const QStringList upgraded = decisions(docs);
        QCOMPARE(upgraded.size(), decided.size());
        bool refused = false;
        for (qsizetype i = 0; i < upgraded.size(); ++i) {
            const QString number = upgraded[i].section(": ", 0, 0);
            if (upgraded[i] == number + ": " + undecided("U-1"))
                refused = true;
            else
                QCOMPARE(upgraded[i], decided[i]);   // a document of another unit
        }
        QVERIFY(refused);
    }

    void renamedChainNeverDeletesWhatTheKeptFileRefuses_data()
    {
        QTest::addColumn<int>("index");
        for (qsizetype i = 0; i < renamedChains().size(); ++i)
            QTest::newRow(renamedChains()[i].first) << int(i);
    }
    // Each document's delete is decided as on the file that kept its history, or refused: never
    // allowed where that file refuses it (the return's delete would write a second phone beside
    // the renamed one). The stock and the units stay as they were.
    void renamedChainNeverDeletesWhatTheKeptFileRefuses()
    {
        QFETCH(int, index);
        const QList<Stored> docs = renamedChains()[index].second();
        const QStringList decided = decisions(docs);
        const QStringList units = Db::tableDump("spch");
        setBackAndUpgrade();
        const QStringList upgraded = decisions(docs);
        QCOMPARE(upgraded.size(), decided.size());
        for (qsizetype i = 0; i < upgraded.size(); ++i)
            if (upgraded[i].endsWith(": deleted"))
                QCOMPARE(decided[i], upgraded[i]);
        // the return to the supplier, refused on the kept file, is refused here too
        const Stored& gone = docs.at(docs.size() - 2);
        QVERIFY2(!upgraded.at(docs.size() - 2).endsWith(": deleted"), qPrintable(upgraded.join('\n')));
        QVERIFY_THROWS_EXCEPTION(AppError, gone.remove(gone.number));
        QCOMPARE(Db::tableDump("spch"), units);
        QCOMPARE(Db::cell("SELECT sum(kcshuliang) FROM kc").toInt(), 1);
    }

    void boughtBackPhoneIsDecidedAsKeptOrRefused_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("version");
        for (qsizetype i = 0; i < boughtBackChains().size(); ++i)
            for (const int version : {0, 3, 6})
                QTest::addRow("%s, version %d", boughtBackChains()[i].first, version) << int(i) << version;
    }
    // Upgraded from a copy without the history (0, 3), each delete does to the units and the stock
    // what it does on the kept file, or is refused: the first return to the supplier, refused there (the phone came back),
    // never writes a second unit beside the renamed one. From version 6, whose rows kept the last
    // text, every row gets back the text its document wrote and every delete is decided as on the
    // kept file.
    void boughtBackPhoneIsDecidedAsKeptOrRefused()
    {
        QFETCH(int, index);
        QFETCH(int, version);
        const QList<Stored> docs = boughtBackChains()[index].second();
        const QStringList kept = effects(docs);
        const QStringList keptUnitsOnly = effects(docs, false);
        const QStringList rows = Db::rows("SELECT * FROM spchyd ORDER BY id");
        QVERIFY2(!kept[1].contains(": deleted"), qPrintable(kept[1]));
        OlderDatabase::setBack(dm().db(), version);
        QCOMPARE(Schema::storedVersion(dm().db()), version);
        SchemaUpgrade().run();
        QCOMPARE(Schema::storedVersion(dm().db()), Schema::CurrentVersion);
        if (version == 6) {
            QCOMPARE(Db::rows("SELECT * FROM spchyd ORDER BY id"), rows);
            QCOMPARE(effects(docs), kept);
            return;
        }
        // (Where the rebuild finds a phone in stock before the file's documents, the file does
        // not tell the day it came in.)
        const QStringList upgraded = effects(docs, false);
        for (qsizetype i = 0; i < docs.size(); ++i)
            if (upgraded[i].contains(": deleted"))
                QCOMPARE(upgraded[i], keptUnitsOnly[i]);
    }

    // Two phones of one purchase, both renamed, on a copy of version 6 (whose rows keep the last
    // texts): the purchase leaves two texts for its two rows, and which row wrote which the file
    // does not tell (a guess could put a phone back under the other's text). Both texts are
    // undecided: the purchase's delete, which reads them, is refused and nothing moves; a phone
    // renamed alone in its document gets its text back.
    void documentLeavingTwoTextsOpenLeavesThemUndecided()
    {
        const Stored both{PurchasePosting::post(purchaseDraft({"R-1", "R-2"})), PurchasePosting::remove};
        const Stored alone = purchase("R-3");
        renameUnit("R-1", "R-1B");
        renameUnit("R-2", "R-2B");
        renameUnit("R-3", "R-3B");
        const QStringList units = Db::tableDump("spch");
        OlderDatabase::setBack(dm().db(), 6);
        SchemaUpgrade().run();
        QCOMPARE(Db::rows("SELECT ch1 FROM spchwd ORDER BY ch1"), (QStringList{"R-1", "R-2"}));
        QCOMPARE(Db::rows("SELECT ch1 FROM spchyd WHERE lsh = ?", {alone.number}), QStringList{"R-3"});
        QCOMPARE(decisions({both}), QStringList{both.number + ": " + undecided("R-1")});
        QCOMPARE(Db::tableDump("spch"), units);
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

    // A unit no order of its documents explains keeps no history and is undecided: its
    // documents' deletes are refused (before, judged by where it stood, the purchase of a sold
    // unit put back in stock was deleted); the other units keep theirs.
    void unitNoOrderExplainsKeepsNoHistory_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("sold unit back in stock") << "UPDATE spch SET sl = 1 WHERE ch1 = 'U-1'";
        QTest::newRow("sold unit in another warehouse") << "UPDATE spch SET ckbianhao = 'CK2' WHERE ch1 = 'U-1'";
        QTest::newRow("sold unit gone") << "DELETE FROM spch WHERE ch1 = 'U-1'";
        QTest::newRow("sold unit of another product") << "UPDATE spch SET spbianhao = 'P2' WHERE ch1 = 'U-1'";
        QTest::newRow("sold unit listed on a lend row")
            << "INSERT INTO khjiehuo (bianhao, riqi, khbianhao, spbianhao, ckbianhao, jh, wc, ch1) "
               "VALUES ('KHJH99', '2024-09-02', 'KH1', 'P1', 'CK1', 'j', '否', 'U-1')";
    }
    void unitNoOrderExplainsKeepsNoHistory()
    {
        QFETCH(QString, change);
        const Stored bought = purchase("U-1");
        const Stored other = purchase("U-2");
        sell("U-1");
        lend("U-2");
        Db::exec(change);
        setBackAndUpgrade();
        QCOMPARE(history(), (QStringList{"U-2|jh|" + other.number,
                                         "U-2|khjiehuo|" + Db::cellText("SELECT bianhao FROM khjiehuo WHERE ch1 LIKE 'U-2%'")}));
        QCOMPARE(decisions({bought}), QStringList{bought.number + ": " + undecided("U-1")});
    }
};

QTEST_GUILESS_MAIN(TestHistoryRebuild)
#include "tst_historyrebuild.moc"
