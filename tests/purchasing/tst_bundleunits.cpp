// A product marked as a bundle (defined or not yet) or named by a bundle definition, as the
// bundle or as a component, takes no units at any door that writes or moves a unit row: the
// purchase, the purchase from an order, the customer return, the transfer, the lend and the
// delete of a return to the supplier (which writes the returned units back). Refused in the
// rule's own words with every table unchanged; any other product takes its units, also beside
// plain stock and with a quantity that differs from its serials. The definition refuses a
// bundle that holds a unit row.
#include "core/AppError.h"
#include "purchasing/PurchaseDraft.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/SupplierReturnDraft.h"
#include "purchasing/SupplierReturnPosting.h"
#include "sales/ReturnDraft.h"
#include "sales/ReturnPosting.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "stock/BundleService.h"
#include "stock/LoanDraft.h"
#include "stock/LoanPosting.h"
#include "stock/TransferDraft.h"
#include "stock/TransferPosting.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"
#include "support/SupplierDrafts.h"

#include <QTest>

class TestBundleUnits : public DbFixture {
    Q_OBJECT

    // X, the product tried at each door, with plain stock 3 in W1; the bundle K and the plain
    // product C0, the other side of each definition.
    void shop()
    {
        exec("INSERT INTO sp (bianhao, mingcheng, jinjia, avgPrice, sfkb, sfjkc) VALUES "
             "('X', '手机X', 100, 100, '否', '是'), ('K', '套装', 0, 0, '是', '是'), ('C0', '耳机', 10, 10, '否', '是')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('W1', '总店'), ('W2', '分店')");
        exec("INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('K1', '张三', 0, 0, 0)");
        exec("INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('G1', '供应', 0, 0, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '王五')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('X', 3, 'W1')");
    }
    // X marked as a bundle and defined ("bundle"), marked only, its definition not yet saved
    // ("marked"), or named as a component of K ("component").
    void nameInDefinition(const QString& role)
    {
        if (role == "bundle" || role == "marked")
            exec("UPDATE sp SET sfkb = '是' WHERE bianhao = 'X'");
        if (role == "bundle") {
            exec("INSERT INTO dbsp (sp, spbianhao, spshuliang, danjia, zhekou, avgprice, kbchangku, chushi) "
                 "VALUES ('X', 'C0', 1, 10, 1, 10, 'W1', 0)");
        } else if (role == "component") {
            exec("INSERT INTO dbsp (sp, spbianhao, spshuliang, danjia, zhekou, avgprice, kbchangku, chushi) "
                 "VALUES ('K', 'x', 2, 100, 1, 100, 'W1', 0)");
        }
    }
    // The form's header in W1 for supplier G1.
    static SupplierDrafts::Header supplierHeader(const QDate& date)
    {
        return {.warehouse = "W1", .warehouseName = "总店", .date = date, .supplier = "G1", .salesperson = "Y1",
                .account = "ZH1"};
    }
    // Two of X with the one serial S-1 received on 2024-03-01: quantity and serials not compared.
    static PurchaseDraft purchase()
    {
        return SupplierDrafts::purchase(supplierHeader(QDate(2024, 3, 1)), "X", Money::fromDouble(100), 2, {"S-1"});
    }
    static StockLedger::SerialUnit unitS1()
    {
        StockLedger::SerialUnit u;
        u.rowId = Db::cell("SELECT rowid FROM spch WHERE ch1 = 'S-1'").toLongLong();
        u.productCode = "X";
        u.warehouseCode = "W1";
        u.serial = "S-1";
        u.inStock = Db::cell("SELECT sl FROM spch WHERE ch1 = 'S-1'").toInt() == 1;
        return u;
    }
    // S-1 sold from W1 to K1 (draft), or the return of that sale.
    static SaleDraft saleOfS1()
    {
        SaleDraft d;
        d.setWarehouse("W1", "总店");
        d.header.date = QDate(2024, 3, 2);
        d.header.customerCode = "K1";
        d.header.salespersonCode = "Y1";
        d.header.accountCode = "ZH1";
        SaleLine l;
        l.productCode = "X";
        l.warehouseCode = "W1";
        l.price = Money::fromDouble(150);
        l.subtotal = l.price;
        l.serials = "S-1";
        d.lines.append(l);
        d.markTaken(unitS1().rowId, "S-1");
        d.recomputeDue();
        d.header.paid = d.header.due;
        return d;
    }
    static ReturnDraft returnOfSale(const SaleDraft& sale)
    {
        ReturnDraft r;
        r.setWarehouse("W1", "总店");
        r.header = sale.header;
        r.header.number.clear();
        r.header.date = QDate(2024, 3, 3);
        r.lines = sale.lines;
        r.markTaken(unitS1().rowId, "S-1");
        r.recomputeDue();
        r.header.paid = r.header.due;
        return r;
    }
    static QString returnOfS1()
    {
        return SupplierReturnPosting::post(SupplierDrafts::supplierReturn(supplierHeader(QDate(2024, 4, 1)), {"S-1"}));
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
        QTest::addColumn<QString>("unit");   // spch of S-1 after the plain product's door
        const QList<std::pair<const char*, const char*>> doors{
            {"purchase", "X|2024-03-01|1|W1|S-1"},       {"order purchase", "X|2024-03-01|1|W1|S-1"},
            {"customer return", "X|2024-03-01|1|W1|S-1"}, {"transfer", "X|2024-03-01|1|W2|S-1"},
            {"lend", "X|2024-03-01|0|W1|S-1"},           {"return delete", "X|2024-03-01|1|W1|S-1"}};
        for (const auto& [door, unit] : doors) {
            QTest::addRow("%s, plain", door) << door << "" << "" << unit;
            QTest::addRow("%s, bundle", door) << door << "bundle" << "手机X：捆绑商品不能录入串号" << "";
            QTest::addRow("%s, marked bundle", door) << door << "marked" << "手机X：捆绑商品不能录入串号" << "";
            QTest::addRow("%s, component", door) << door << "component" << "手机X：捆绑明细不能录入串号" << "";
        }
    }
    void doors()
    {
        QFETCH(QString, door);
        QFETCH(QString, role);
        QFETCH(QString, refusal);
        QFETCH(QString, unit);
        std::function<void()> action;
        // The doors that move a unit find it there: bought (and sold) before the product was
        // marked or named.
        if (door == "purchase") {
            action = [] { PurchasePosting::post(purchase()); };
        } else if (door == "order purchase") {
            exec("INSERT INTO gsydjh (liushuihao, zshuliang) VALUES ('GSYD1', 2)");
            exec("INSERT INTO gsydc (liushuihao, spbianhao, shuliang, sdsl) VALUES ('GSYD1', 'X', 2, 0)");
            action = [] {
                PurchaseDraft d = purchase();
                d.header.sourceOrder = "GSYD1";
                PurchasePosting::post(d);
            };
        } else if (door == "customer return") {
            PurchasePosting::post(purchase());
            const SaleDraft sale = saleOfS1();
            SalePosting::post(sale);
            action = [sale] { ReturnPosting::post(returnOfSale(sale)); };
        } else if (door == "transfer") {
            PurchasePosting::post(purchase());
            action = [] {
                TransferDraft d;
                d.setSource("W1", "总店");
                d.setTarget("W2", "分店");
                d.header.date = QDate(2024, 3, 2);
                d.header.salespersonCode = "Y1";
                d.addLine("X", 1, {unitS1()});
                TransferPosting::post(d);
            };
        } else if (door == "lend") {
            PurchasePosting::post(purchase());
            action = [] {
                LoanDraft d(LoanDraft::Kind::Lend);
                d.setWarehouse("W1");
                d.header.date = QDate(2024, 3, 2);
                d.header.customerCode = "K1";
                d.header.salespersonCode = "Y1";
                d.addLine("X", 1, {unitS1()});
                LoanPosting::postLend(d);
            };
        } else {
            // The unit left before the product was marked or named.
            PurchasePosting::post(purchase());
            const QString number = returnOfS1();
            action = [number] { SupplierReturnPosting::remove(number); };
        }
        nameInDefinition(role);
        QCOMPARE(BundleService::serialRefusal("X"), refusal);
        if (!refusal.isEmpty()) {
            QString message;
            QCOMPARE(PostingHarness::refused(action, {}, &message), QStringList());
            QCOMPARE(message, refusal);
            return;
        }
        action();
        QCOMPARE(rows("SELECT spbianhao, rq, sl, ckbianhao, ch1 FROM spch"), QStringList{unit});
        if (door == "purchase" || door == "order purchase") {
            // Plain stock 3, two received with one unit: stock 5 beside the one unit.
            QCOMPARE(rows("SELECT spbianhao, ckbianhao, kcshuliang FROM kc WHERE spbianhao = 'X'"), QStringList{"X|W1|5"});
        }
        if (door == "order purchase")
            QCOMPARE(cell("SELECT sdsl FROM gsydc WHERE liushuihao = 'GSYD1'").toDouble(), 2.0);
    }

    // A definition (and a split or assembly of a file from before the rule) refuses a bundle
    // that holds a unit row, in stock or not, and a component that does; nothing written.
    void definitionRefusesUnits_data()
    {
        QTest::addColumn<QString>("held");   // the product holding S-1: the bundle or the component
        QTest::addColumn<bool>("inStock");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("bundle, unit in stock") << "bundle" << true << "手机X已有串号库存，不能作为捆绑商品";
        QTest::newRow("bundle, unit sold") << "bundle" << false << "手机X已有串号库存，不能作为捆绑商品";
        QTest::newRow("component, unit sold") << "component" << false << "手机X：串号商品不能作为捆绑明细";
    }
    void definitionRefusesUnits()
    {
        QFETCH(QString, held);
        QFETCH(bool, inStock);
        QFETCH(QString, refusal);
        // The component was added to the dialog before its units came.
        const QList<BundleService::NewComponent> parts{BundleService::componentOf(held == "bundle" ? "C0" : "X", 1)};
        PurchasePosting::post(purchase());
        if (!inStock)
            SalePosting::post(saleOfS1());
        QString message;
        if (held == "bundle") {
            // Units bought before the mark (a file from before the rule).
            exec("UPDATE sp SET sfkb = '是' WHERE bianhao = 'X'");
            QCOMPARE(PostingHarness::refused([&] { BundleService::define("X", parts, 1, "W1"); }, {}, &message), QStringList());
            QCOMPARE(message, refusal);
            QCOMPARE(BundleService::splitRefusal("X", "W1"), refusal);
            QCOMPARE(PostingHarness::refused([] { BundleService::assemble("X", 1, "W1"); }, {}, &message), QStringList());
            QCOMPARE(message, refusal);
        } else {
            QCOMPARE(PostingHarness::refused([&] { BundleService::define("K", parts, 1, "W1"); }, {}, &message), QStringList());
            QCOMPARE(message, refusal);
        }
    }
};

QTEST_GUILESS_MAIN(TestBundleUnits)
#include "tst_bundleunits.moc"
