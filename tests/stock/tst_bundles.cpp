// Bundles against a real database: the definition's rows, stock and cost, the view's cost, the
// retail price, split and assembly with their questions, what may be a component, the products a
// definition keeps in use, and every action all or nothing.
#include "core/AppError.h"
#include "masterdata/ProductService.h"
#include "stock/BundleService.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QTest>

using namespace BundleService;

class TestBundles : public DbFixture {
    Q_OBJECT

    // A (purchase 8, cost 10) with 5 in W1; B (20, 25) without a stock row; C (3, 4) with 1 in
    // W2; the bundle K (retail 99) with 4 in W1; an ordinary product N.
    void shop()
    {
        exec("INSERT INTO sp (bianhao, mingcheng, jinjia, avgPrice, lsjia, sfkb, sfjkc) VALUES "
             "('A', '甲', 8, 10, 12, '否', '是'), ('B', '乙', 20, 25, 30, '否', '是'), ('C', '丙', 3, 4, 5, '否', '是'), "
             "('K', '套装', 0, 0, 99, '是', '是'), ('N', '普通', 1, 1, 1, '否', '是')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('W1', '总店'), ('W2', '分店')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('A', 5, 'W1'), ('C', 1, 'W2'), ('K', 4, 'W1')");
    }
    // K made of 2 x A and 1 x B with `made` bundles from W1 (rows written as the definition would).
    void twoComponents(double made)
    {
        exec("INSERT INTO dbsp (sp, spbianhao, spshuliang, danjia, zhekou, avgprice, kbchangku, chushi) VALUES "
             "('K', 'A', 2, 8, 1, 10, 'W1', ?), ('K', 'B', 1, 20, 1, 25, 'W1', ?)",
             {made, made});
    }
    // P, a phone kept by serial with a unit in stock in W1; Q, one whose every unit is sold.
    void serialised()
    {
        exec("INSERT INTO sp (bianhao, mingcheng, jinjia, avgPrice, sfkb, sfjkc) VALUES "
             "('P', '手机', 1000, 900, '否', '是'), ('Q', '旧手机', 500, 450, '否', '是')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P', 1, 'W1')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES "
             "('P', '2024-05-01', 1, 'W1', 'SN-P', ''), ('Q', '2024-05-01', 0, 'W1', 'SN-Q', '')");
    }
    QStringList stock() { return rows("SELECT spbianhao, ckbianhao, kcshuliang FROM kc ORDER BY spbianhao, ckbianhao"); }
    QStringList made() { return rows("SELECT spbianhao, chushi FROM dbsp ORDER BY bianhao"); }

private slots:
    void init()
    {
        QVERIFY(openShop());
        shop();
    }

    // Opening quantity 3 of 2 x A and 1 x B: rows with the prices when added, A lowered, B's
    // missing row created negative, cost 2 x 10 + 25; a failure at the last write leaves nothing.
    void defineWritesRowsStockAndCost()
    {
        PostingHarness h({[] {
                              define("K", {componentOf("A", 2), componentOf("B", 1)}, 3, "W1");
                              return QStringLiteral("K");
                          },
                          {}});
        h.post();
        QCOMPARE(rows("SELECT sp, spbianhao, spshuliang, danjia, zhekou, avgprice, kbchangku, chushi FROM dbsp ORDER BY bianhao"),
                 (QStringList{"K|A|2|8|1|10|W1|3", "K|B|1|20|1|25|W1|3"}));
        QCOMPARE(stock(), (QStringList{"A|W1|-1", "B|W1|-3", "C|W2|1", "K|W1|4"}));
        QCOMPARE(cell("SELECT avgPrice FROM sp WHERE bianhao = 'K'").toDouble(), 45.0);
        QCOMPARE(h.changedTables(), (QStringList{"dbsp", "kc", "sp"}));
        QCOMPARE(h.failAtLastWrite(), QStringList{});
    }

    // No opening quantity: rows with chushi 0, no stock row touched or made, the cost still set.
    void defineWithoutOpeningQuantityMovesNothing()
    {
        define("K", {componentOf("A", 2), componentOf("B", 1)}, 0, "W1");
        QCOMPARE(made(), (QStringList{"A|0", "B|0"}));
        QCOMPARE(stock(), (QStringList{"A|W1|5", "C|W2|1", "K|W1|4"}));
        QCOMPARE(cell("SELECT avgPrice FROM sp WHERE bianhao = 'K'").toDouble(), 45.0);
    }

    void componentAddedTwiceGivesTwoRows()
    {
        define("K", {componentOf("A", 1), componentOf("A", 1.5)}, 2, "W1");
        QCOMPARE(made(), (QStringList{"A|2", "A|2"}));
        QCOMPARE(stock(), (QStringList{"A|W1|0", "C|W2|1", "K|W1|4"}));
        QCOMPARE(cell("SELECT avgPrice FROM sp WHERE bianhao = 'K'").toDouble(), 25.0);
    }

    // The cost is the product's when the component was added, not at "确定"; a product deleted
    // meanwhile is refused; components without a warehouse are refused and write nothing.
    void definitionRefusals()
    {
        const NewComponent a = componentOf("A", 2);
        exec("UPDATE sp SET avgPrice = 50 WHERE bianhao = 'A'");
        define("K", {a}, 1, "W1");
        QCOMPARE(cell("SELECT avgPrice FROM sp WHERE bianhao = 'K'").toDouble(), 20.0);
        QVERIFY_THROWS_EXCEPTION(AppError, componentOf("GONE", 1));
        const QStringList before = tableDump("dbsp");
        QVERIFY_THROWS_EXCEPTION(AppError, define("K", {a}, 1, ""));
        QCOMPARE(tableDump("dbsp"), before);
    }

    // The view's "确定": the cost from the stored rows, whatever avgPrice held.
    void recomputeCostFromStoredRows()
    {
        twoComponents(3);
        exec("UPDATE sp SET avgPrice = 7 WHERE bianhao = 'K'");
        QCOMPARE(recomputeCost("K"), Money::fromUnits(450000));
        QCOMPARE(cell("SELECT avgPrice FROM sp WHERE bianhao = 'K'").toDouble(), 45.0);
        QCOMPARE(recomputeCost("N"), Money());   // no components: cost 0
    }

    void retailPrice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");   // -1: refused
        QTest::newRow("amount") << "128.5" << 128.5;
        QTest::newRow("full-width") << "１２" << 12.0;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("empty") << "" << -1.0;
        QTest::newRow("letters") << "abc" << -1.0;
        QTest::newRow("unit") << "12元" << -1.0;
        QTest::newRow("exponent") << "1e308" << -1.0;
        QTest::newRow("negative") << "-3" << -1.0;
    }
    void retailPrice()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        if (stored < 0) {
            try {
                retailAmount(typed);
                QFAIL("accepted");
            } catch (const AppError& e) {
                QCOMPARE(e.message(), QString("“%1”不是有效的数值").arg(typed));
            }
            return;
        }
        setRetailPrice("K", retailAmount(typed));
        QCOMPARE(cell("SELECT lsjia FROM sp WHERE bianhao = 'K'").toDouble(), stored);
    }

    void count_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty") << "" << "“”不是有效的数值";
        QTest::newRow("letters") << "x2" << "“x2”不是有效的数值";
        QTest::newRow("pasted") << "2 件" << "“2 件”不是有效的数值";
        QTest::newRow("huge") << "1e308" << "“1e308”不是有效的数值";
        QTest::newRow("zero") << "0" << "数量必须大于0";
        QTest::newRow("negative") << "-2" << "数量必须大于0";
        QTest::newRow("fine") << "2.5" << "";
    }
    void count()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        try {
            QCOMPARE(BundleService::count(typed), 2.5);
            QVERIFY(refusal.isEmpty());
        } catch (const AppError& e) {
            QCOMPARE(e.message(), refusal);
        }
    }

    // Counts typed into the split, the assembly and the component dialog follow the shared
    // quantity rule: a number the stock's places round to 0 is refused like 0, a negative or no
    // number, by the typed-count reading and by the services themselves; a refusal changes no
    // stock row, chushi or component row. An accepted count moves exactly what it stores.
    void countsFollowTheQuantityRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<double>("n");
        QTest::newRow("below the places") << "0.00001" << "数量至少为0.0001" << 0.0;
        QTest::newRow("rounded to the places") << "0.00005" << "" << 0.0001;
        QTest::newRow("one") << "1" << "" << 1.0;
        QTest::newRow("decimals") << "2.5" << "" << 2.5;
        QTest::newRow("zero") << "0" << "数量必须大于0" << 0.0;
        QTest::newRow("negative") << "-1" << "数量必须大于0" << 0.0;
        QTest::newRow("no number") << "abc" << "“abc”不是有效的数值" << 0.0;
    }
    void countsFollowTheQuantityRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(double, n);
        twoComponents(3);
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('B', 1, 'W1'), ('C', 1, 'W1')");
        const auto state = [this] { return stock() + rows("SELECT * FROM dbsp ORDER BY bianhao"); };
        const QStringList before = state();
        const auto refused = [](const std::function<void()>& f) {
            try {
                f();
            } catch (const AppError& e) {
                return e.message();
            }
            return QString();
        };
        // as the split and assembly forms and the component dialog read the text
        QCOMPARE(refused([&] { split("K", BundleService::count(typed), "W1"); }), refusal);
        if (refusal.isEmpty()) {
            QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'K'").toDouble(), 4 - n);
            QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'A'").toDouble(), 5 + 2 * n);
            QCOMPARE(made(), (QStringList{"A|" + QString::number(3 - n), "B|" + QString::number(3 - n)}));
            assemble("K", BundleService::count(typed), "W1");
        }
        QCOMPARE(state(), before);
        QCOMPARE(refused([&] { assemble("K", BundleService::count(typed), "W1"); }), refusal);
        if (refusal.isEmpty())
            split("K", BundleService::count(typed), "W1");
        QCOMPARE(state(), before);
        QCOMPARE(refused([&] { define("K", {componentOf("C", BundleService::count(typed))}, 2, "W1"); }), refusal);
        if (refusal.isEmpty()) {
            QCOMPARE(cell("SELECT spshuliang FROM dbsp WHERE spbianhao = 'C'").toDouble(), n);
            QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'C' AND ckbianhao = 'W1'").toDouble(), 1 - 2 * n);
        } else {
            QCOMPARE(state(), before);
        }
        // the services hold the rule themselves, whatever a caller read
        bool isNumber = false;
        const double raw = typed.toDouble(&isNumber);
        if (!isNumber || !refusal.isEmpty()) {
            exec("DELETE FROM dbsp WHERE spbianhao = 'C'");
            const QStringList now = state();
            if (isNumber) {
                QCOMPARE(refused([&] { split("K", raw, "W1"); }), refusal);
                QCOMPARE(refused([&] { assemble("K", raw, "W1"); }), refusal);
                QCOMPARE(refused([&] { define("K", {componentOf("C", raw)}, 2, "W1"); }), refusal);
            }
            QCOMPARE(state(), now);
        }
    }

    // chushi is kept to the stock's places: three splits of 0.1 and an assembly of 0.3 give it
    // back exactly.
    void madeCountKeptToThePlaces()
    {
        twoComponents(3);
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('B', 1, 'W1')");
        const QStringList before = stock() + rows("SELECT * FROM dbsp ORDER BY bianhao");
        for (int i = 0; i < 3; ++i)
            split("K", 0.1, "W1");
        assemble("K", 0.3, "W1");
        QCOMPARE(stock() + rows("SELECT * FROM dbsp ORDER BY bianhao"), before);
        QCOMPARE(cell("SELECT count(*) FROM dbsp WHERE chushi = 3").toInt(), 2);
    }

    // Split and assembly of n bundles of 2 x A and 1 x B in W1 (K 4, A 5, no row of B), with
    // components or none: exact stock rows and chushi; a shortage question and its answer is the
    // form's, so each case moves as asked.
    void splitAndAssemble_data()
    {
        QTest::addColumn<bool>("assembly");
        QTest::addColumn<bool>("withComponents");
        QTest::addColumn<double>("n");
        QTest::addColumn<QStringList>("stockAfter");
        QTest::addColumn<QStringList>("madeAfter");
        QTest::newRow("split, row of A, none of B")
            << false << true << 2.0 << QStringList{"A|W1|9", "B|W1|2", "C|W2|1", "K|W1|2"} << QStringList{"A|1", "B|1"};
        QTest::newRow("shortageIsAQuestionNeverARefusal: split more than in stock")
            << false << true << 6.0 << QStringList{"A|W1|17", "B|W1|6", "C|W2|1", "K|W1|-2"} << QStringList{"A|-3", "B|-3"};
        QTest::newRow("shortageIsAQuestionNeverARefusal: assembly, B without a row")
            << true << true << 1.0 << QStringList{"A|W1|3", "B|W1|-1", "C|W2|1", "K|W1|5"} << QStringList{"A|4", "B|4"};
        QTest::newRow("bundleWithoutComponentsMovesOnlyItsOwnStock: split")
            << false << false << 2.0 << QStringList{"A|W1|5", "C|W2|1", "K|W1|2"} << QStringList{};
        QTest::newRow("bundleWithoutComponentsMovesOnlyItsOwnStock: assembly")
            << true << false << 2.0 << QStringList{"A|W1|5", "C|W2|1", "K|W1|6"} << QStringList{};
    }
    void splitAndAssemble()
    {
        QFETCH(bool, assembly);
        QFETCH(bool, withComponents);
        QFETCH(double, n);
        QFETCH(QStringList, stockAfter);
        QFETCH(QStringList, madeAfter);
        if (withComponents)
            twoComponents(3);
        PostingHarness h({[&] {
                              assembly ? assemble("K", n, "W1") : split("K", n, "W1");
                              return QStringLiteral("K");
                          },
                          {}});
        h.post();
        QCOMPARE(stock(), stockAfter);
        QCOMPARE(made(), madeAfter);
        QCOMPARE(h.changedTables(), withComponents ? (QStringList{"dbsp", "kc"}) : QStringList{"kc"});
        QCOMPARE(h.failAtLastWrite(), QStringList{});
    }

    // The questions' values: the bundle's stock when short (empty without a row), the short
    // components in component order.
    void shortageQuestions()
    {
        twoComponents(3);
        exec("INSERT INTO dbsp (sp, spbianhao, spshuliang, avgprice, kbchangku, chushi) VALUES ('K', 'C', 1.5, 4, 'W1', 3)");
        QCOMPARE(splitShortfall("K", 4, "W1"), std::nullopt);
        QCOMPARE(splitShortfall("K", 4.5, "W1"), std::optional<QString>("4"));
        QCOMPARE(splitShortfall("K", 1, "W2"), std::optional<QString>(""));
        QCOMPARE(splitQuestion("4"), QString("仓库中只有4件商品供拆分. 是否继续操作"));
        QCOMPARE(assemblyShortages("K", 2, "W1"), (QStringList{"乙无库存", "丙无库存"}));
        QCOMPARE(assemblyShortages("K", 3, "W1"), (QStringList{"甲库存数量为5数量不足", "乙无库存", "丙无库存"}));
        QCOMPARE(assemblyShortages("K", 0.5, "W2"), (QStringList{"甲无库存", "乙无库存"}));
        QCOMPARE(assemblyQuestion({"甲无库存", "乙无库存"}), QString("\r\n甲无库存\r\n乙无库存是否继续添加"));
    }

    void splitAndAssemblyRefusals()
    {
        twoComponents(3);
        QCOMPARE(splitRefusal("", "W1"), QString("请填写拆分仓库和商品"));
        QCOMPARE(splitRefusal("K", ""), QString("请填写拆分仓库和商品"));
        QCOMPARE(splitRefusal("N", "W1"), QString("您选择的不是捆绑商品，不能进行拆分操作"));
        QCOMPARE(assemblyRefusal("K", ""), QString("请填写打包仓库和商品"));
        QCOMPARE(assemblyRefusal("N", "W1"), QString("您选择的不是捆绑商品，不能进行增加操作"));
        QCOMPARE(splitRefusal("K", "W1"), QString());
        const QStringList before = stock() + made();
        QVERIFY_THROWS_EXCEPTION(AppError, split("N", 1, "W1"));
        QVERIFY_THROWS_EXCEPTION(AppError, assemble("K", 0, "W1"));
        QVERIFY_THROWS_EXCEPTION(AppError, split("K", -1, "W1"));
        QCOMPARE(stock() + made(), before);
    }

    // Splitting and then assembling the same count gives every stock row and chushi back (a row
    // made on the way stays, at 0).
    void splitThenAssembleRestores()
    {
        twoComponents(3);
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('B', 1.25, 'W1')");
        const QStringList before = stock() + made();
        split("K", 2.5, "W1");
        assemble("K", 2.5, "W1");
        QCOMPARE(stock() + made(), before);
    }

    void componentsMoveInChosenWarehouseWhateverKbchangku()
    {
        twoComponents(3);
        split("K", 1, "W2");
        QCOMPARE(stock(), (QStringList{"A|W1|5", "A|W2|2", "B|W2|1", "C|W2|1", "K|W1|4", "K|W2|-1"}));
        QCOMPARE(rows("SELECT kbchangku FROM dbsp"), (QStringList{"W1", "W1"}));
    }

    // What may be a component, read as stored now: plain goods and services; not goods kept by
    // serial (a unit row, sold or not), not a bundle, not a product that is gone.
    void componentRule_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("plain goods") << "A" << "";
        QTest::newRow("a service") << "S" << "";
        QTest::newRow("kept by serial, unit in stock") << "P" << "串号商品不能作为捆绑明细";
        QTest::newRow("kept by serial, every unit sold") << "Q" << "串号商品不能作为捆绑明细";
        QTest::newRow("a bundle") << "K" << "不能选择是捆绑商品的类型";
        QTest::newRow("gone") << "GONE" << "此商品已经被删除，请重新选择";
    }
    void componentRule()
    {
        QFETCH(QString, product);
        QFETCH(QString, refusal);
        serialised();
        exec("INSERT INTO sp (bianhao, mingcheng, sfkb, sfjkc) VALUES ('S', '贴膜服务', '否', '否')");
        QCOMPARE(componentRefusal(product), refusal);
        try {
            QCOMPARE(componentOf(product, 1).product, product);
            QVERIFY(refusal.isEmpty());
        } catch (const AppError& e) {
            QCOMPARE(e.message(), refusal);
        }
    }

    // A component that got units after it was added to the dialog, or that a stored definition
    // names (written before the rule): the definition, the split and the assembly refuse it,
    // named, and move no stock, unit, component row or cost.
    void serialisedComponentRefusedEverywhere()
    {
        const NewComponent a = componentOf("A", 1);
        serialised();
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES ('A', '2024-05-01', 1, 'W1', 'SN-A', '')");
        const auto state = [this] { return stock() + tableDump("dbsp") + tableDump("spch") + tableDump("sp"); };
        const QStringList before = state();
        try {
            define("K", {componentOf("C", 1), a}, 1, "W1");
            QFAIL("defined");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QString("甲：串号商品不能作为捆绑明细"));
        }
        QCOMPARE(state(), before);

        exec("INSERT INTO dbsp (sp, spbianhao, spshuliang, avgprice, kbchangku, chushi) VALUES "
             "('K', 'C', 1, 4, 'W1', 2), ('K', 'P', 1, 900, 'W1', 2)");
        const QStringList stored = state();
        const QString named = "手机：串号商品不能作为捆绑明细";
        QCOMPARE(splitRefusal("K", "W1"), named);
        QCOMPARE(assemblyRefusal("K", "W1"), named);
        for (const bool assembly : {false, true}) {
            try {
                assembly ? assemble("K", 1, "W1") : split("K", 1, "W1");
                QFAIL("moved");
            } catch (const AppError& e) {
                QCOMPARE(e.message(), named);
            }
            QCOMPARE(state(), stored);
        }
    }

    // A product a definition names, as bundle or as component, is in use even without a stock
    // row (the code in any case): its delete is refused and changes nothing, so no later
    // assembly moves the stock of a product that is gone.
    void productsADefinitionNamesAreInUse()
    {
        exec("DELETE FROM kc WHERE spbianhao = 'K'");
        exec("INSERT INTO dbsp (sp, spbianhao, spshuliang, avgprice, kbchangku, chushi) VALUES ('k', 'b', 1, 25, 'W1', 0)");
        const QStringList before = stock() + tableDump("dbsp") + tableDump("sp");
        QCOMPARE(ProductService::remove("B"), QString("此商品有相关连接，不能删除"));
        QCOMPARE(ProductService::remove("K"), QString("此商品有相关连接，不能删除"));
        QCOMPARE(stock() + tableDump("dbsp") + tableDump("sp"), before);
        QCOMPARE(ProductService::remove("N"), QString());   // named by nothing
    }
};

QTEST_GUILESS_MAIN(TestBundles)
#include "tst_bundles.moc"
