// A delete never puts a phone back under a text another unit carries now, and a delete's refusal
// names the phone as the clerk finds it now: the text it carries (or, gone, the text it left
// with) and, where the document wrote another, that one.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "stock/SerialTrace.h"
#include "stock/StockLedger.h"
#include "stock/UnitDocuments.h"
#include "support/PostingHarness.h"

#include <QTest>

namespace {
using namespace UnitDocuments;

const QString Tceshi = QStringLiteral("tceshi");   // the number counter only grows

QString renameUnit(const QString& from, const QString& to)
{
    const SerialTrace::Result unit = SerialTrace::status(from);
    if (unit.status != SerialTrace::Status::InStock)
        return "not in stock: " + from;
    return SerialTrace::rename(unit.unitRowId, from, to);
}

QString carriedPurchase(const QString& text, const QString& unit)
{
    return "串号" + text + "现由另一件商品使用，" + unit + "串号的商品不能回到此串号，不能删除此进货单";
}
QString carriedReturn(const QString& text, const QString& unit)
{
    return "串号" + text + "现由另一件商品使用，" + unit + "串号的商品不能回到此串号，不能删除此退货单";
}

// The phone Z bought (JH1), returned to the supplier (GSTH2), bought again (JH3: its unit goes on)
// and renamed ZV; then another unit comes to carry Z: a new phone bought under it, or a phone
// bought under another text and renamed Z (JH4 either way).
enum class Other { Bought, Renamed };
struct Chain {
    Stored jh1, gsth2, jh3, jh4;
    QList<ShopSnapshot> before;   // the shop before each document, in order
};
Chain buyBackChain(Other other)
{
    Chain c;
    c.before << ShopSnapshot::take({Tceshi});
    c.jh1 = purchase("Z", "CK1", When(QDate(2024, 8, 1)));
    c.before << ShopSnapshot::take({Tceshi});
    c.gsth2 = returnToSupplier("Z", "CK1", When(QDate(2024, 8, 5)));
    c.before << ShopSnapshot::take({Tceshi});
    c.jh3 = purchase("Z", "CK1", When(QDate(2024, 8, 10)));
    if (const QString refusal = renameUnit("Z", "ZV"); !refusal.isEmpty())
        qFatal("rename Z: %s", qPrintable(refusal));
    c.before << ShopSnapshot::take({Tceshi});
    if (other == Other::Bought) {
        c.jh4 = purchase("Z");
    } else {
        c.jh4 = purchase("C-1");
        if (const QString refusal = renameUnit("C-1", "Z"); !refusal.isEmpty())
            qFatal("rename C-1: %s", qPrintable(refusal));
    }
    return c;
}

// A delete tried: nothing written; its refusal.
QString refusedCleanly(const Stored& d)
{
    QString message;
    const QStringList changed = PostingHarness::refused([&] { d.remove(d.number); }, {Tceshi}, &message);
    return changed.isEmpty() ? message : "wrote: " + changed.join('\n');
}

// A delete that must go: its refusal (empty: it went).
QString deleted(const Stored& d)
{
    try {
        d.remove(d.number);
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

// A delete that must go and leave the shop as `expected`: what differs (empty: nothing).
QStringList deletedTo(const Stored& d, const ShopSnapshot& expected)
{
    try {
        d.remove(d.number);
    } catch (const AppError& e) {
        return {"refused: " + e.message()};
    }
    return ShopSnapshot::take({Tceshi}).differencesFrom(expected);
}
}

class TestRestoreRule : public DbFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openShop());
        loadShop();
    }

    void refusalNameShowsTheTextNowAndTheDocuments()
    {
        QCOMPARE(StockLedger::refusalName("S-1", "R-1"), QString("S-1（原R-1）"));
        QCOMPARE(StockLedger::refusalName("R-1", "R-1"), QString("R-1"));
        QCOMPARE(StockLedger::refusalName("r-1", "R-1"), QString("R-1"));   // the same text in another case
        QCOMPARE(StockLedger::refusalName("", "R-1"), QString("R-1"));
    }

    void buyBackOntoACarriedTextIsRefused_data()
    {
        QTest::addColumn<int>("other");
        QTest::newRow("a new phone bought under the text") << int(Other::Bought);
        QTest::newRow("another phone renamed onto the text") << int(Other::Renamed);
    }
    // Deleting the purchase that bought the phone back would leave it gone under Z beside the
    // unit that carries Z now: refused, nothing written, and the return's delete is decided as
    // before (the phone is back).
    void buyBackOntoACarriedTextIsRefused()
    {
        QFETCH(int, other);
        const Chain c = buyBackChain(Other(other));
        QCOMPARE(refusedCleanly(c.jh3), carriedPurchase("Z", "ZV（原Z）"));
        QCOMPARE(refusedCleanly(c.gsth2), QString("ZV（原Z）串号已经重新入库，不能删除此退货单"));
        QCOMPARE(refusedCleanly(c.jh1), QString("ZV（原Z）串号已有后续业务，不能删除此进货单"));
        QCOMPARE(Db::rows("SELECT ch1 FROM spch WHERE ch1 IN ('Z', 'ZV') ORDER BY ch1"), (QStringList{"Z", "ZV"}));
    }

    void chainDeletesLastFirstOnceTheOtherUnitIsRenamedAway_data() { buyBackOntoACarriedTextIsRefused_data(); }
    // Once the other unit carries another text, the buy-back's delete goes (the phone gone under
    // Z again, so no rename gives Z to another unit), and so does every earlier document; the
    // other unit's purchase last, the shop then exactly as before the chain.
    void chainDeletesLastFirstOnceTheOtherUnitIsRenamedAway()
    {
        QFETCH(int, other);
        const Chain c = buyBackChain(Other(other));
        QCOMPARE(renameUnit("Z", "ZW"), QString());
        const auto texts = [] { return Db::rows("SELECT ch1, rq FROM spch WHERE ch1 LIKE 'Z%' ORDER BY ch1"); };
        const QString today = Day.toString(Qt::ISODate);

        QCOMPARE(deleted(c.jh3), QString());
        QCOMPARE(texts(), QStringList{"ZW|" + today});
        QCOMPARE(renameUnit("ZW", "Z"), StockLedger::SerialWithHistoryRefusal);
        QCOMPARE(deleted(c.gsth2), QString());
        QCOMPARE(texts(), (QStringList{"Z|2024-08-01", "ZW|" + today}));
        QCOMPARE(deleted(c.jh1), QString());
        QCOMPARE(texts(), QStringList{"ZW|" + today});
        QCOMPARE(renameUnit("ZW", "Z"), QString());   // no phone stands under Z any longer
        const QStringList differences = deletedTo(c.jh4, c.before[0]);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

    // The other unit's purchase deleted first: the chain then deletes last-first, each delete
    // leaving the shop exactly as before its document.
    void chainDeletesLastFirstWithTheOtherUnitsPurchase_data() { buyBackOntoACarriedTextIsRefused_data(); }
    void chainDeletesLastFirstWithTheOtherUnitsPurchase()
    {
        QFETCH(int, other);
        const Chain c = buyBackChain(Other(other));
        for (const auto& [d, expected] : {std::pair{&c.jh4, 3}, std::pair{&c.jh3, 2}, std::pair{&c.gsth2, 1},
                                          std::pair{&c.jh1, 0}}) {
            const QStringList differences = deletedTo(*d, c.before[expected]);
            QVERIFY2(differences.isEmpty(), qPrintable(d->number + ": " + differences.join('\n')));
        }
    }

    // A return to the supplier whose phone's text another unit carries (a file of an earlier
    // version could hold it): its delete says so, nothing written.
    void supplierReturnOntoACarriedTextIsRefused()
    {
        purchase("Z");
        const Stored back = returnToSupplier("Z");
        Db::exec("UPDATE spch SET ch1 = 'Z' WHERE ch1 = 'U-1'");
        QCOMPARE(refusedCleanly(back), carriedReturn("Z", "Z"));
        QCOMPARE(SupplierReturnPosting::removeRefusal(back.number), carriedReturn("Z", "Z"));
    }

    // Each refusal names the phone by the text it carries now and the text the document wrote.
    void refusalsNameTheUnitAsItIsCalledNow()
    {
        const Stored jh = purchase("R-1");
        const Stored db = transfer("R-1", "CK1", "CK2");
        const Stored xs = sell("R-1", "KH1", "CK2");
        const Stored khth = takeBack("R-1", "KH1", "CK2");
        QCOMPARE(renameUnit("R-1", "S-1"), QString());
        QCOMPARE(refusedCleanly(jh), QString("S-1（原R-1）串号已有后续业务，不能删除此进货单"));
        QCOMPARE(refusedCleanly(db), QString("S-1（原R-1）串号已有后续业务，不能删除此调拨单"));
        QCOMPARE(refusedCleanly(xs), QString("串号S-1（原R-1）的商品已经不是此单据售出的状态，不能删除"));
        sell("S-1", "KH2", "CK2");
        QCOMPARE(refusedCleanly(khth), QString("串号S-1（原R-1）的商品已经不是此单据退回的状态，不能删除"));
    }

    // Two units swap their texts: the sale of SA names its phone as SB, which it is now.
    void refusalsAfterASwapNameTheirOwnPhone()
    {
        const Stored jh = purchase("SA");
        purchase("SB");
        const Stored xs = sell("SA");
        takeBack("SA");
        QCOMPARE(renameUnit("SA", "ST"), QString());
        QCOMPARE(renameUnit("SB", "SA"), QString());
        QCOMPARE(renameUnit("ST", "SB"), QString());
        QCOMPARE(refusedCleanly(xs), QString("串号SB（原SA）的商品已经不是此单据售出的状态，不能删除"));
        QCOMPARE(refusedCleanly(jh), QString("SB（原SA）串号已有后续业务，不能删除此进货单"));
    }

    // A phone gone to the supplier is named by the text it left with.
    void refusalNamesAGonePhoneByTheTextItLeftWith()
    {
        const Stored jh = purchase("R-1");
        QCOMPARE(renameUnit("R-1", "S-1"), QString());
        returnToSupplier("S-1");
        QCOMPARE(refusedCleanly(jh), QString("S-1（原R-1）串号已有后续业务，不能删除此进货单"));
    }
};

QTEST_GUILESS_MAIN(TestRestoreRule)
#include "tst_restorerule.moc"
