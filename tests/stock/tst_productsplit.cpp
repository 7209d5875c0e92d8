// The split of ordinary products against a real database: the first split makes the detail
// product and the pair, later splits reuse them, recombination, the refusals in order (goods kept
// by serial among them), and the whole action all or nothing.
#include "core/AppError.h"
#include "core/TdmLookups.h"
#include "stock/ProductSplit.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QTest>

using namespace ProductSplit;

class TestProductSplit : public DbFixture {
    Q_OBJECT

    // A box P (prices 120 / 240 / 180 ..., cost 96) with 5 in W1; Q with stock only in W2.
    void shop()
    {
        exec("INSERT INTO spfl (keyid, parentid, CataName) VALUES ('F1', '', '配件')");
        exec("INSERT INTO sp (bianhao, mingcheng, danwei, guige, leixing, spfl, jinjia, lsjia, pfjia, pfjia2, pfjia3, pfjia4, "
             "avgPrice, tiaoxingma, sfkb, sfjkc, cfptsp) VALUES "
             "('P', '数据线''盒', '盒', '1m', '配件', 'F1', 120, 240, 180, 168, 156, 144, 96, '690001', '否', '是', ''), "
             "('Q', '耳机', '副', '', '配件', 'F1', 10, 20, 15, 15, 15, 15, 10, '690002', '否', '是', '')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('W1', '总店'), ('W2', '分店')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P', 5, 'W1'), ('Q', 2, 'W2')");
    }
    Request request(const QString& n, const QString& m = "12")
    {
        Request r{"W1", "P", n, m, {}, {}};
        if (const auto pair = recordedPair("P"))
            r.detail = pair->detail;
        else
            r.newDetail = detailTexts("P", m.toDouble());
        return r;
    }
    QStringList stock() { return rows("SELECT spbianhao, ckbianhao, kcshuliang FROM kc ORDER BY spbianhao, ckbianhao"); }

private slots:
    void init()
    {
        QVERIFY(openShop());
        dm().CurrentBranchCode = "FD7";
        shop();
    }

    // First split of 2 into 12 each: the detail product with the prices divided by 12, no
    // barcode, cfptsp "是", its code drawn with the branch code; P 3, S 24; the pair recorded.
    // A failure at the last write leaves nothing (also no product).
    void firstSplit()
    {
        PostingHarness h({[this] { return post(request("2")); }, {}}, {"tceshi"});
        const QString s = h.post();
        QVERIFY(s.startsWith("FD7SP"));
        QCOMPARE(rows("SELECT mingcheng, danwei, guige, leixing, spfl, jinjia, lsjia, pfjia, pfjia2, pfjia3, pfjia4, avgPrice, "
                      "tiaoxingma, sfkb, cfptsp FROM sp WHERE bianhao = ?",
                      {s}),
                 QStringList{"数据线'盒|盒|1m|配件|F1|10|20|15|14|13|12|8||否|是"});
        QCOMPARE(stock(), (QStringList{s + "|W1|24", "P|W1|3", "Q|W2|2"}));
        QCOMPARE(rows("SELECT spbianhao, sp, mxsl FROM cfptsp"), QStringList{"P|" + s + "|12"});
        QCOMPARE(h.changedTables(), (QStringList{"cfptsp", "kc", "sp"}));
        // Back to before the split (no delete exists for it), then the same first split failing.
        exec("DELETE FROM sp WHERE bianhao = ?", {s});
        exec("DELETE FROM kc WHERE spbianhao = ?", {s});
        exec("DELETE FROM cfptsp");
        exec("UPDATE kc SET kcshuliang = 5 WHERE spbianhao = 'P'");
        QCOMPARE(h.failAtLastWrite(), QStringList{});
    }

    // A second split takes the detail product and M from the pair (a typed M is ignored); no
    // second pair, no new product. Recombining 1 gives P +1 and S -12; more than S holds is refused.
    void secondSplitAndRecombination()
    {
        const QString s = post(request("2"));
        const int products = cell("SELECT COUNT(*) FROM sp").toInt();
        PostingHarness h({[this] { return post(request("1", "99")); }, {}});
        QCOMPARE(h.post(), s);
        QCOMPARE(stock(), (QStringList{s + "|W1|36", "P|W1|2", "Q|W2|2"}));
        QCOMPARE(cell("SELECT COUNT(*) FROM sp").toInt(), products);
        QCOMPARE(cell("SELECT COUNT(*) FROM cfptsp").toInt(), 1);
        QCOMPARE(h.failAtLastWrite(), QStringList{});

        post(request("-1"));
        QCOMPARE(stock(), (QStringList{s + "|W1|24", "P|W1|3", "Q|W2|2"}));
        QCOMPARE(refusal(request("-3")), QString("库存数量小于重新组合的商品数量"));
        QCOMPARE(post(request("-2")), s);
        QCOMPARE(stock(), (QStringList{s + "|W1|0", "P|W1|5", "Q|W2|2"}));
    }

    void firstSplitOfZeroStoresDetailAndPairOnly()
    {
        const QString s = post(request("0"));
        QCOMPARE(stock(), (QStringList{"P|W1|5", "Q|W2|2"}));
        QCOMPARE(rows("SELECT spbianhao, sp, mxsl FROM cfptsp"), QStringList{"P|" + s + "|12"});
    }

    void emptyAvgPriceTakesPurchasePrice()
    {
        Request r = request("1");
        r.newDetail->insert("avgPrice", "");
        r.newDetail->insert("jinjia", "7.5");
        const QString s = post(r);
        QCOMPARE(cell("SELECT avgPrice FROM sp WHERE bianhao = ?", {s}).toDouble(), 7.5);
    }

    // The refusals in order; each writes nothing.
    void refusals_data()
    {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("m");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no warehouse") << " " << "P" << "1" << "12" << "" << "请先选择商品";
        QTest::newRow("no product") << "W1" << "" << "1" << "12" << "" << "请先选择商品";
        QTest::newRow("N letters") << "W1" << "P" << "abc" << "12" << "" << "“abc”不是有效的数值";
        QTest::newRow("N exponent") << "W1" << "P" << "1e308" << "12" << "" << "“1e308”不是有效的数值";
        QTest::newRow("kept by serial") << "W1" << "P" << "1" << "12" << "unit" << "串号商品不能拆分";
        QTest::newRow("recombine before any split") << "W1" << "P" << "-1" << "12" << "" << "此商品尚未有拆分记录，不能重新组合";
        QTest::newRow("no detail product") << "W1" << "P" << "1" << "12" << "no detail" << "请先填写拆分的明细商品";
        QTest::newRow("detail without name") << "W1" << "P" << "1" << "12" << "mingcheng=" << "名称为必填项";
        QTest::newRow("detail without category") << "W1" << "P" << "1" << "12" << "leixing=" << "类型为必填项";
        QTest::newRow("detail price no number") << "W1" << "P" << "1" << "12" << "lsjia=12元" << "“12元”不是有效的数值";
        QTest::newRow("no stock row") << "W2" << "P" << "1" << "12" << "" << "库存中不存在此商品";
        QTest::newRow("M zero") << "W1" << "P" << "1" << "0" << "" << "请填写正确的明细数量";
        QTest::newRow("M letters") << "W1" << "P" << "1" << "x" << "" << "请填写正确的明细数量";
        QTest::newRow("more than in stock") << "W1" << "P" << "6" << "12" << "" << "库存数量小于拆分数量";
    }
    void refusals()
    {
        QFETCH(QString, warehouse);
        QFETCH(QString, product);
        QFETCH(QString, n);
        QFETCH(QString, m);
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        Request r = request(n, m);
        r.warehouse = warehouse;
        r.product = product;
        if (change == "no detail")
            r.newDetail.reset();
        else if (change == "unit")
            exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES ('P', '2024-05-01', 1, 'W1', 'SN-1', '')");
        else if (!change.isEmpty())
            r.newDetail->insert(change.section('=', 0, 0), change.section('=', 1));
        QCOMPARE(ProductSplit::refusal(r), refusal);
        const QStringList before = tableDump("sp") + tableDump("kc") + tableDump("cfptsp") + tableDump("spch");
        QVERIFY_THROWS_EXCEPTION(AppError, post(r));
        QCOMPARE(tableDump("sp") + tableDump("kc") + tableDump("cfptsp") + tableDump("spch"), before);
    }

    // After the first split the grid must hold the recorded detail product; the pair is found
    // whatever the case of the code.
    void afterTheFirstSplit()
    {
        post(request("1"));
        Request r = request("1");
        r.detail = "Q";
        QCOMPARE(refusal(r), QString("请先填写拆分的明细商品"));
        QCOMPARE(recordedPair("p")->perUnit, 12.0);
        // The detail product got units since (bought by serial): neither way may move it.
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES (?, '2024-05-01', 1, 'W1', 'SN-2', '')",
             {recordedPair("P")->detail});
        QCOMPARE(refusal(request("1")), QString("串号商品不能拆分"));
        QCOMPARE(refusal(request("-1")), QString("串号商品不能拆分"));
    }
};

QTEST_GUILESS_MAIN(TestProductSplit)
#include "tst_productsplit.moc"
