// A product a bundle definition names, as the bundle or as a component, takes no units at any
// door that writes a unit row: the purchase and the delete of a return to the supplier (which
// writes the returned units back). Refused in the rule's own words with every table unchanged;
// any other product takes its units, also beside plain stock and with a quantity that differs
// from its serials.
#include "core/AppError.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/SupplierReturnDraft.h"
#include "purchasing/SupplierReturnPosting.h"
#include "stock/BundleService.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QTest>

class TestBundleUnits : public DbFixture {
    Q_OBJECT

    // X, the product tried at each door, with plain stock 3 in W1; the bundle K and the plain
    // product C0, the other side of each definition.
    void shop()
    {
        exec("INSERT INTO sp (bianhao, mingcheng, jinjia, avgPrice, sfkb, sfjkc) VALUES "
             "('X', '手机X', 100, 100, '否', '是'), ('K', '套装', 0, 0, '是', '是'), ('C0', '耳机', 10, 10, '否', '是')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('W1', '总店')");
        exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('G1', '供应', 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '王五')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('X', 3, 'W1')");
    }
    // X named by a definition as the bundle ("bundle") or as a component of K ("component").
    void nameInDefinition(const QString& role)
    {
        if (role == "bundle") {
            exec("UPDATE sp SET sfkb = '是' WHERE bianhao = 'X'");
            exec("INSERT INTO dbsp (sp, spbianhao, spshuliang, danjia, zhekou, avgprice, kbchangku, chushi) "
                 "VALUES ('X', 'C0', 1, 10, 1, 10, 'W1', 0)");
        } else if (role == "component") {
            exec("INSERT INTO dbsp (sp, spbianhao, spshuliang, danjia, zhekou, avgprice, kbchangku, chushi) "
                 "VALUES ('K', 'x', 2, 100, 1, 100, 'W1', 0)");
        }
    }
    // Two of X with the one serial S-1 received on 2024-03-01: quantity and serials not compared.
    static PurchaseDraft purchase()
    {
        PurchaseDraft d;
        d.setWarehouse("W1", "总店");
        d.header.date = QDate(2024, 3, 1);
        d.header.supplierCode = "G1";
        d.header.salespersonCode = "Y1";
        d.header.accountCode = "ZH1";
        PurchaseLine l;
        l.productCode = "X";
        l.price = Money::fromDouble(100);
        l.quantity = 2;
        l.subtotal = Money::fromDouble(200);
        l.serials = "S-1\r\n";
        d.appendLine(l.toMap());
        d.addSerials("X", {"S-1"});
        return d;
    }
    static QString returnOfS1()
    {
        SupplierReturnDraft d;
        d.setWarehouse("W1", "总店");
        d.header.date = QDate(2024, 4, 1);
        d.header.supplierCode = "G1";
        d.header.salespersonCode = "Y1";
        d.header.accountCode = "ZH1";
        if (!d.scan("S-1").added)
            qFatal("scan failed");
        return SupplierReturnPosting::post(d);
    }

private slots:
    void init()
    {
        QVERIFY(openShop());
        shop();
    }

    void doors_data()
    {
        QTest::addColumn<QString>("door");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("refusal");
        for (const char* door : {"purchase", "return delete"}) {
            QTest::addRow("%s, plain", door) << door << "" << "";
            QTest::addRow("%s, bundle", door) << door << "bundle" << "手机X：捆绑商品不能录入串号";
            QTest::addRow("%s, component", door) << door << "component" << "手机X：捆绑明细不能录入串号";
        }
    }
    void doors()
    {
        QFETCH(QString, door);
        QFETCH(QString, role);
        QFETCH(QString, refusal);
        std::function<void()> action;
        if (door == "purchase") {
            nameInDefinition(role);
            action = [] { PurchasePosting::post(purchase()); };
        } else {
            // The unit left before the definition named its product.
            PurchasePosting::post(purchase());
            const QString number = returnOfS1();
            nameInDefinition(role);
            action = [number] { SupplierReturnPosting::remove(number); };
        }
        QCOMPARE(BundleService::serialRefusal("X"), refusal);
        if (!refusal.isEmpty()) {
            QString message;
            QCOMPARE(PostingHarness::refused(action, {}, &message), QStringList());
            QCOMPARE(message, refusal);
            return;
        }
        action();
        // Plain stock 3, two received with one unit: stock 5 beside the one unit.
        QCOMPARE(rows("SELECT spbianhao, ckbianhao, kcshuliang FROM kc WHERE spbianhao = 'X'"), QStringList{"X|W1|5"});
        QCOMPARE(rows("SELECT spbianhao, rq, sl, ckbianhao, ch1 FROM spch"), QStringList{"X|2024-03-01|1|W1|S-1"});
    }
};

QTEST_GUILESS_MAIN(TestBundleUnits)
#include "tst_bundleunits.moc"
