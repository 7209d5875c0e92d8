// Deletes true to each unit's whole history: a delete puts a unit back only while its document is
// still the last one that moved the unit. Later documents that bring the unit back to where the
// document left it do not make the delete possible (the unit stands as it did, but it left and
// came back); once those later documents are deleted, last first, the delete goes through and
// every table is as before the document.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "stock/StockLedger.h"
#include "support/PostingHarness.h"
#include "stock/UnitDocuments.h"

#include <QTest>

namespace {
using namespace UnitDocuments;

const QString Tceshi = QStringLiteral("tceshi");   // the number counter only grows

// One delete: what stands before its document (made before the snapshot), the document, and the
// later documents that bring the unit back to where the document left it. Those that can be
// deleted are returned last first; a loan document has no delete of its own.
struct Case {
    std::function<void()> before;
    std::function<Stored()> document;
    std::function<QList<Stored>()> later;
    QString refusal;
    QStringList leftOut = {Tceshi};   // tables the deletes cannot give back as they were
    bool unwinds = true;              // false: a later document is a loan document
};

const QList<std::pair<const char*, Case>>& cases()
{
    static const QList<std::pair<const char*, Case>> all{
        {"sale: returned, sold to another customer", {
             {}, [] { return sell("U-1"); },
             [] { return QList<Stored>{takeBack("U-1"), sell("U-1", "KH2")}; },
             "U-1串号已有后续业务，不能删除此销售单", {Tceshi}}},
        {"till sale: returned, sold again", {
             {}, [] { return sellAtTill("U-1"); },
             [] { return QList<Stored>{takeBack("U-1"), sell("U-1", "KH2")}; },
             "U-1串号已有后续业务，不能删除此销售单", {Tceshi}}},
        {"sale: returned, lent, converted", {
             {}, [] { return sell("U-1"); },
             [] {
                 const QList<Stored> back{takeBack("U-1")};
                 convert(lend("U-1"));
                 return back;
             },
             "U-1串号已有后续业务，不能删除此销售单", {Tceshi}, false}},
        {"conversion: returned, sold again", {
             [] { lend("U-1"); },
             [] { return convert(Db::cell("SELECT bianhao FROM khjiehuo WHERE jh = 'j'").toString()); },
             [] { return QList<Stored>{takeBack("U-1"), sell("U-1", "KH2")}; },
             "U-1串号已有后续业务，不能删除此销售单", {Tceshi}}},
        {"customer return: sold again, returned again", {
             [] { sell("U-1"); }, [] { return takeBack("U-1"); },
             [] { return QList<Stored>{sell("U-1", "KH2"), takeBack("U-1", "KH2")}; },
             "U-1串号已有后续业务，不能删除此退货单", {Tceshi}}},
        {"purchase: sold, returned", {
             {}, [] { return purchase("N-1"); },
             [] { return QList<Stored>{sell("N-1"), takeBack("N-1")}; },
             "N-1串号已有后续业务，不能删除此进货单", {Tceshi}}},
        {"supplier return: bought again, returned again", {
             [] { purchase("N-1"); },   // the purchase that bought it first stays: the second may go
             [] { return returnToSupplier("N-1"); },
             [] { return QList<Stored>{purchase("N-1"), returnToSupplier("N-1")}; },
             // the delete brings the unit back under its own row, received on its own day
             "N-1串号已经重新入库，不能删除此退货单", {Tceshi}}},
        {"transfer: back and forth", {
             // a stock row brought back to zero stays (purged apart): CK2 has one from the start
             [] { Db::exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 0, 'CK2')"); },
             [] { return transfer("U-1", "CK1", "CK2"); },
             [] { return QList<Stored>{transfer("U-1", "CK2", "CK1"), transfer("U-1", "CK1", "CK2")}; },
             "U-1串号已有后续业务，不能删除此调拨单", {Tceshi}}},
        {"transfer: lent from the target and given back there", {
             {}, [] { return transfer("U-1", "CK1", "CK2"); },
             [] {
                 giveBack(lend("U-1", "CK2"), "CK2");
                 return QList<Stored>{};
             },
             "U-1串号已有后续业务，不能删除此调拨单", {Tceshi}, false}},
    };
    return all;
}
}

class TestDeleteHistory : public DbFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openShop());
        loadShop();
    }

    void laterDocumentsRefuseTheDelete_data()
    {
        QTest::addColumn<int>("index");
        for (qsizetype i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].first) << int(i);
    }
    // The unit stands where the document left it, yet the delete is refused and changes nothing;
    // with the later documents deleted (each the last mover in turn) it goes through, and every
    // table is as before the document.
    void laterDocumentsRefuseTheDelete()
    {
        QFETCH(int, index);
        const Case& c = cases()[index].second;
        if (c.before)
            c.before();
        const ShopSnapshot beforeDocument = ShopSnapshot::take(c.leftOut);
        const Stored document = c.document();
        const QList<Stored> later = c.later();

        QString message;
        QCOMPARE(PostingHarness::refused([&] { document.remove(document.number); }, {}, &message), QStringList());
        QCOMPARE(message, c.refusal);

        if (!c.unwinds)
            return;   // a loan document stays: the unit never comes back to the document
        for (auto it = later.crbegin(); it != later.crend(); ++it)
            it->remove(it->number);
        document.remove(document.number);
        const QStringList differences = ShopSnapshot::take(c.leftOut).differencesFrom(beforeDocument);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

    // Two documents of one day: the order they were posted in decides, not the date. A unit sold,
    // returned and sold again on one day: only the last sale can go, then the return, then the first.
    void postingOrderNotDateDecides()
    {
        const Stored first = sell("U-1");
        const Stored back = takeBack("U-1");
        const Stored second = sell("U-1", "KH2");
        QCOMPARE(*StockLedger::lastMove("u-1"), std::pair(QString("yewuzhu"), second.number));
        for (const auto& [s, refusal] : {std::pair{&first, QString("U-1串号已有后续业务，不能删除此销售单")},
                                         std::pair{&back, QString("串号U-1的商品已经不是此单据退回的状态，不能删除")}}) {
            QString message;
            QCOMPARE(PostingHarness::refused([&] { s->remove(s->number); }, {}, &message), QStringList());
            QCOMPARE(message, refusal);
        }
        second.remove(second.number);
        QCOMPARE(*StockLedger::lastMove("U-1"), std::pair(QString("th"), back.number));
        back.remove(back.number);
        first.remove(first.number);
        QVERIFY(!StockLedger::lastMove("U-1"));
        QCOMPARE(Db::cell("SELECT count(*) FROM spchyd").toInt(), 0);
    }

    // A unit moved only before the history was kept (no row of it) is judged by where it stands:
    // a sale of it whose rows are gone still deletes while the unit is as the sale left it.
    void unitWithoutHistoryIsJudgedByWhereItStands()
    {
        const Stored sold = sell("U-1");
        Db::exec("DELETE FROM spchyd");
        sold.remove(sold.number);
        QCOMPARE(Db::cell("SELECT sl FROM spch WHERE ch1 = 'U-1'").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDeleteHistory)
#include "tst_deletehistory.moc"
