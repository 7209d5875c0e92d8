// Entry forms, line dialogs, the product picker and the print take a draft's lines as maps under
// the stored column names. Each kind's map keeps exactly its columns (the purchase's price is
// jinjia, the others' danjia), reads back to the same line, and a map from a dialog without a
// discount or quantity reads them as 1.
#include "purchasing/PurchaseDraft.h"
#include "purchasing/SupplierReturnDraft.h"
#include "sales/SaleDraft.h"

#include <QtTest>

namespace {
const Money kPrice = Money::fromUnits(12345678);     // 1234.5678
const Money kSubtotal = Money::fromUnits(22222220);  // 2222.222
const Money kCost = Money::fromUnits(9000001);       // 900.0001

template <class Line>
Line goods(Line l)
{
    l.productCode = QStringLiteral("P1");
    l.warehouseCode = QStringLiteral("W1");
    l.price = kPrice;
    l.discount = 0.9;
    l.quantity = 2;
    l.subtotal = kSubtotal;
    return l;
}

QStringList keysOf(const QVariantMap& m)
{
    QStringList k = m.keys();
    k.sort();
    return k;
}

QStringList sorted(QStringList k)
{
    k.sort();
    return k;
}

void compareGoods(const QVariantMap& m, const QString& priceColumn)
{
    QCOMPARE(m.value("spbianhao").toString(), QString("P1"));
    QCOMPARE(m.value("ckbianhao").toString(), QString("W1"));
    QCOMPARE(m.value(priceColumn).toDouble(), 1234.5678);
    QCOMPARE(m.value("zhekou").toDouble(), 0.9);
    QCOMPARE(m.value("shuliang").toDouble(), 2.0);
    QCOMPARE(m.value("xjjine").toDouble(), 2222.222);
}
}

class TestDraftLineMap : public QObject {
    Q_OBJECT
private slots:
    void sale()
    {
        SaleLine l = goods(SaleLine{});
        l.avgPrice = kCost;
        l.saleMode = QStringLiteral("批发");
        l.serials = QStringLiteral("SN-1\rSN-2");
        l.remark = QStringLiteral("赠品");
        l.commission = 3;
        l.unitPoints = 1.5;
        const QVariantMap m = l.toMap();
        QCOMPARE(keysOf(m), sorted({"spbianhao", "ckbianhao", "danjia", "zhekou", "shuliang", "xjjine", "avgprice",
                                    "sfpf", "ch1", "zdyms", "tcds", "spjifen", "xjjf"}));
        compareGoods(m, "danjia");
        QCOMPARE(m.value("avgprice").toDouble(), 900.0001);
        QCOMPARE(m.value("xjjf").toDouble(), 3.0);
        const SaleLine back = SaleLine::fromMap(m);
        QCOMPARE(back.toMap(), m);
        QCOMPARE(back.price, kPrice);
        QCOMPARE(back.avgPrice, kCost);
    }

    void purchase()
    {
        PurchaseLine l = goods(PurchaseLine{});
        l.serials = QStringLiteral("SN-1\r\nSN-2\r\n");
        const QVariantMap m = l.toMap();
        QCOMPARE(keysOf(m), sorted({"spbianhao", "ckbianhao", "jinjia", "zhekou", "shuliang", "xjjine", "ch1"}));
        compareGoods(m, "jinjia");
        const PurchaseLine back = PurchaseLine::fromMap(m);
        QCOMPARE(back.toMap(), m);
        QCOMPARE(back.subtotal, kSubtotal);
    }

    void supplierReturn()
    {
        SupplierReturnLine l = goods(SupplierReturnLine{});
        l.avgPrice = kCost;
        l.serials = QStringList{"SN-1", "SN-2"};
        l.units = {7, 8};
        const QVariantMap m = l.toMap();
        QCOMPARE(keysOf(m), sorted({"spbianhao", "ckbianhao", "danjia", "zhekou", "shuliang", "xjjine", "avgprice", "ch1"}));
        compareGoods(m, "danjia");
        QCOMPARE(m.value("ch1").toString(), QString("SN-1\rSN-2"));
        const SupplierReturnLine back = SupplierReturnLine::fromMap(m);
        QCOMPARE(back.serials, l.serials);
        QCOMPARE(back.avgPrice, kCost);
        QCOMPARE(back.toMap(), m);
        // No serials: stored as an empty text, never NULL.
        QVERIFY(!SupplierReturnLine{}.toMap().value("ch1").isNull());
    }

    // A dialog's map may leave discount and quantity out; prices and amounts then read 0.
    void missingColumns()
    {
        const QVariantMap bare{{"spbianhao", "P1"}};
        const SaleLine s = SaleLine::fromMap(bare);
        const PurchaseLine p = PurchaseLine::fromMap(bare);
        const SupplierReturnLine r = SupplierReturnLine::fromMap(bare);
        QCOMPARE(s.discount, 1.0);
        QCOMPARE(s.quantity, 1.0);
        QCOMPARE(p.discount, 1.0);
        QCOMPARE(p.quantity, 1.0);
        QCOMPARE(r.discount, 1.0);
        QCOMPARE(r.quantity, 1.0);
        QCOMPARE(s.price, Money());
        QCOMPARE(p.price, Money());
        QCOMPARE(r.avgPrice, Money());
        // The purchase reads its price from jinjia only.
        QCOMPARE(PurchaseLine::fromMap({{"danjia", 5}}).price, Money());
    }
};

QTEST_GUILESS_MAIN(TestDraftLineMap)
#include "tst_draftlinemap.moc"
