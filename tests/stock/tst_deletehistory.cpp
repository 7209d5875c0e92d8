// Deletes true to each unit's whole history: a delete puts a unit back only while its document is
// still the last one that moved the unit. Later documents that bring the unit back to where the
// document left it do not make the delete possible (the unit stands as it did, but it left and
// came back); once those later documents are deleted, last first, the delete goes through and
// every table is as before the document.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/SupplierReturnDraft.h"
#include "purchasing/SupplierReturnPosting.h"
#include "sales/ReturnDraft.h"
#include "sales/ReturnPosting.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "stock/LoanDraft.h"
#include "stock/LoanPosting.h"
#include "stock/LoanQueries.h"
#include "stock/StockLedger.h"
#include "stock/TransferDraft.h"
#include "stock/TransferPosting.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"
#include "support/SampleShop.h"
#include "support/SerialUnits.h"

#include <QTest>
#include <functional>

namespace {

const QDate Day(2024, 9, 2);

// Phone P1 with the units U-1..U-4 in stock in CK1 (stock 4), CK2 empty; customers KH1 and KH2,
// supplier GY1, account ZH1, salesperson Y1.
void loadShop() { SampleShop::load(); }

template <class Draft> void fillHeader(Draft& d, const QString& customer)
{
    auto& h = d.header;
    h.date = Day;
    h.customerCode = customer;
    h.customerName = Db::cell("SELECT mingcheng FROM khinfo WHERE bianhao = ?", {customer}).toString();
    h.salespersonCode = "Y1";
    h.accountCode = "ZH1";
}

// A document stored, and how it is deleted.
struct Stored {
    QString number;
    std::function<void(const QString&)> remove;
};

template <class Draft> Draft scanned(const QString& warehouse, const QString& customer, const QStringList& serials)
{
    Draft d;
    d.setWarehouse(warehouse);
    fillHeader(d, customer);
    for (const QString& s : serials)
        if (d.scan(s, true).kind != SaleDraft::ScanResult::Added)
            qFatal("scan of %s failed", qPrintable(s));
    d.recomputeDue();
    d.header.paid = d.header.due;
    return d;
}

Stored sell(const QString& serial, const QString& customer = "KH1", const QString& warehouse = "CK1")
{
    return {SalePosting::post(scanned<SaleDraft>(warehouse, customer, {serial})), SalePosting::remove};
}
Stored sellAtTill(const QString& serial)
{
    return {SalePosting::postWithFreshNumber(scanned<SaleDraft>("CK1", "KH1", {serial})), SalePosting::remove};
}
Stored takeBack(const QString& serial, const QString& customer = "KH1")
{
    return {ReturnPosting::post(scanned<ReturnDraft>("CK1", customer, {serial})), ReturnPosting::remove};
}

Stored transfer(const QString& serial, const QString& from, const QString& to)
{
    TransferDraft d;
    d.setSource(from);
    d.setTarget(to);
    d.header.date = Day;
    d.header.salespersonCode = "Y1";
    d.addLine("P1", 1, unitsNamed(d.candidates("P1"), {serial}));
    return {TransferPosting::post(d), TransferPosting::remove};
}

Stored purchase(const QString& serial)
{
    PurchaseDraft d;
    d.setWarehouse("CK1");
    auto& h = d.header;
    h.date = Day;
    h.supplierCode = "GY1";
    h.supplierName = "供货甲";
    h.salespersonCode = "Y1";
    h.accountCode = "ZH1";
    PurchaseLine l;
    l.productCode = "P1";
    l.warehouseCode = "CK1";
    l.price = Money::fromDouble(80);
    l.quantity = 1;
    l.subtotal = l.price;
    l.serials = serial + "\r\n";
    d.appendLine(l.toMap());
    d.addSerials("P1", {serial});
    h.due = d.linesTotal();
    h.paid = h.due;
    return {PurchasePosting::post(d), PurchasePosting::remove};
}

Stored returnToSupplier(const QString& serial)
{
    SupplierReturnDraft d;
    d.setWarehouse("CK1");
    auto& h = d.header;
    h.date = Day;
    h.supplierCode = "GY1";
    h.supplierName = "供货甲";
    h.salespersonCode = "Y1";
    h.accountCode = "ZH1";
    if (!d.scan(serial).added)
        qFatal("supplier-return scan failed");
    d.recomputeDue();
    h.paid = h.due;
    return {SupplierReturnPosting::post(d), SupplierReturnPosting::remove};
}

QString lend(const QString& serial, const QString& warehouse = "CK1", const QString& customer = "KH1")
{
    LoanDraft d(LoanDraft::Kind::Lend);
    d.header.date = Day;
    d.header.customerCode = customer;
    d.header.salespersonCode = "Y1";
    d.setWarehouse(warehouse);
    d.addLine("P1", 1, unitsNamed(d.candidates("P1"), {serial}));
    return LoanPosting::postLend(d);
}

LoanDraft handedOver(LoanDraft::Kind kind, const QString& lendNumber)
{
    LoanDraft d(kind);
    d.header.date = Day;
    d.header.salespersonCode = "Y1";
    d.header.accountCode = "ZH1";
    d.handOver(LoanQueries::handedOver({0, lendNumber}));
    return d;
}
Stored convert(const QString& lendNumber)
{
    return {LoanPosting::postConversion(handedOver(LoanDraft::Kind::Conversion, lendNumber)), SalePosting::remove};
}
void giveBack(const QString& lendNumber, const QString& into)
{
    LoanDraft d = handedOver(LoanDraft::Kind::GiveBack, lendNumber);
    d.setWarehouse(into);
    LoanPosting::postGiveBack(d);
}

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
             // the delete brings the unit back as a new row of today
             "N-1串号已经重新入库，不能删除此退货单", {Tceshi, "spch"}}},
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
