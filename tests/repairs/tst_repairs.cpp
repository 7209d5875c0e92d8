// Repairs against a real database: the find, registration refusals, the record's exact rows and
// stock, the collection's money, every delete as the exact inverse, failures at the last write
// and the outside goods register.
#include "core/AppError.h"
#include "documents/DocumentKinds.h"
#include "core/DateUtil.h"
#include "core/SerialText.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/ProductCallers.h"
#include "repairs/OutsideGoods.h"
#include "repairs/RepairQueries.h"
#include "repairs/Repairs.h"
#include "stock/StockLedger.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"
#include "support/Thrown.h"

#include <QTest>

using namespace Repairs;
Q_DECLARE_METATYPE(Repairs::RepairKind)

namespace {
const QDate kDay(2024, 6, 3);

using Thrown::messageOf;

// A statement of the table fails from now on (a temporary trigger), until dropped.
void failOn(const QString& op, const QString& table)
{
    Db::exec(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                 .arg(op, table));
}
void stopFailing() { Db::exec("DROP TRIGGER temp.injected"); }

RepairPart part(const QString& product, double qty, Money price, const QString& flag = "是",
                const QString& warehouse = "CK1")
{
    RepairPart p;
    p.productCode = product;
    p.warehouseCode = warehouse;
    p.price = price;
    p.quantity = qty;
    p.total = price * qty;
    p.cost = Money::fromDouble(5);
    p.stockFlag = flag;
    return p;
}

Registration afterSales(const QString& serial = "SN-1")
{
    return {serial, "P1", "XS2", Money::fromDouble(1999), "K1", kDay};
}
Registration professional(const QString& serial = "W-1")
{
    return {serial, "外来手机", "WG1", std::nullopt, "K1", kDay};
}
Registration registrationOf(RepairKind kind) { return kind == RepairKind::AfterSales ? afterSales() : professional(); }

RepairDraft draftFor(const QString& number, QList<RepairPart> lines = {})
{
    RepairDraft d;
    d.repairNumber = number;
    d.lines = lines;
    d.warehouseCode = "CK1";
    d.salespersonCode = "Y1";
    d.partsFee = d.linesTotal();
    d.labourFee = Money::fromDouble(50);
    d.date = kDay;
    d.fault = "屏幕'碎";
    d.handling = "换屏";
    d.remark = "加急";
    return d;
}

// Every row of the tables a repair's delete writes.
QStringList touched()
{
    QStringList out;
    for (const char* t : {"kc", "spwxc", "spwx", "wlspwx", "gsccmx", "khhk", "khinfo", "gscc"})
        out << Db::tableDump(t);
    return out;
}

// The tables the repair services never write beside their own and the ledgers'.
const QStringList kLeftOut{"tceshi"};
}

class TestRepairs : public DbFixture {
    Q_OBJECT

    // Registered, then recorded with a part P2 x2 at 40 and labour 50 (zjje 130).
    QString repaired(RepairKind kind)
    {
        const QString n = registerRepair(kind, registrationOf(kind));
        record(kind, draftFor(n, {part("P2", 2, Money::fromDouble(40))}));
        return n;
    }

private slots:
    void init()
    {
        QVERIFY(openShop());
        // P1 phone sold twice under one serial over a digit boundary (XS9 first, XS10 latest),
        // SN-1 on XS2; P2 a part with stock 10 in CK1; SV a service part; P3 without stock row.
        exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, tiaoxingma, lsjia, avgPrice, sfjkc, sfkb) VALUES "
             "('P1', '手机', '128G', 'X9', '黑', '6901', 1999, 1500, '是', '否'), "
             "('P2', '屏幕', '', 'S1', '', '6902', 40, 20, '是', '否'), "
             "('SV', '维修服务', '', '', '', '', 30, 0, '否', '否'), "
             "('P3', '电池', '', 'B1', '', '6903', 60, 30, '是', '否')");
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '门店'), ('CK2', '后仓')");
        exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '小王')");
        exec("INSERT INTO khinfo (bianhao, mingcheng, qiankuanje, yucunje, jiesuanje) VALUES "
             "('K1', '张三', 0, 0, 0), ('K2', '李四', 0, 50, 0)");
        exec("INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('A1', '现金', '001', 1000, '是')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 10, 'CK1'), ('P1', 0, 'CK1')");
        exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES "
             "('P1', '2024-05-01', 0, 'CK1', 'SN-1', ''), ('P1', '2024-05-01', 0, 'CK1', 'AB-1', ''), "
             "('P1', '2024-05-01', 1, 'CK1', 'SN-BACK', ''), ('P1', '2024-05-01', 0, 'CK1', 'A%_''1', ''), "
             "('P1', '2024-05-01', 0, 'CK1', 'LONE', '')");
        exec("INSERT INTO yewuzhu (liushuihao, riqi, khbianhao) VALUES ('XS2', '2024-05-01', 'K1'), "
             "('XS9', '2024-01-01', 'K2'), ('XS10', '2024-03-01', 'K1'), ('XS11', '2024-05-01', 'K1')");
        exec("INSERT INTO yewuc (liushuihao, spbianhao, danjia, shuliang, ch1) VALUES "
             "('XS2', 'P1', 1999, 2, 'SN-0' || char(13) || 'SN-1'), ('XS9', 'P1', 1800, 1, 'ab-1'), "
             "('XS10', 'P1', 1700, 1, 'AB-1'), ('XS11', 'P1', 1600, 1, 'A%_''1'), ('XS11', 'P1', 1600, 1, 'LONE-2')");
        exec("INSERT INTO wxsp (bianhao, spch, mingcheng, guige, sxlxr, lxfs, djrq) VALUES "
             "('WG1', 'W-1', '外来手机', '64G', 'K1', '张三', '2024-06-01'), "
             "('WG2', 'W-1', '第二台', '', 'K2', '李四', '2024-06-02')");
    }

    // The find: any case and blanks around, back in stock, substring only, two sales of one
    // serial (the latest by date, not by the text of the number), quotes and wildcards.
    void findSoldUnit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("sold");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("price");
        QTest::newRow("second item, other case, blanks") << "  sn-1 " << true << "XS2" << "1999.00";
        QTest::newRow("back in stock") << "SN-BACK" << false << "" << "";
        QTest::newRow("never sold") << "NONE" << false << "" << "";
        QTest::newRow("substring only") << "LONE" << true << "" << "0.00";
        QTest::newRow("two sales: latest date") << "ab-1" << true << "XS10" << "1700.00";
        QTest::newRow("quote percent underscore") << "A%_'1" << true << "XS11" << "1600.00";
        QTest::newRow("thousands of characters") << QString(5000, 'X') << false << "" << "";
        QTest::newRow("full-width, as a Chinese input method types it") << "ＡＢ－１" << true << "XS10" << "1700.00";
    }
    void findSoldUnit()
    {
        QFETCH(QString, typed);
        QFETCH(bool, sold);
        QFETCH(QString, sale);
        QFETCH(QString, price);
        const auto u = Repairs::findSoldUnit(typed);
        QCOMPARE(u.has_value(), sold);
        if (!sold)
            return;
        QCOMPARE(u->serial, SerialText::oneForm(typed));
        QCOMPARE(u->productCode, QString("P1"));
        QCOMPARE(u->saleNumber, sale);
        QCOMPARE(u->salePrice.toString(), price);
    }

    // The outside good: exact after trimming, the first registered of a shared serial.
    void findOutsideGood()
    {
        QCOMPARE(Repairs::findOutsideGood(" W-1 ")->code, QString("WG1"));
        QVERIFY(!Repairs::findOutsideGood("W-").has_value());
        QVERIFY(!Repairs::findOutsideGood("").has_value());
    }

    // Refusals per kind; one uncollected repair per serial and kind, the two kinds apart; after
    // the collection the serial registers again.
    void oneUncollectedRepairPerSerialAndKind()
    {
        QCOMPARE(messageOf([] { registerRepair(RepairKind::AfterSales, {"SN-1", "P1", "", {}, "K1", kDay}); }),
                 QString("没有查找到符合记录的商品,不能添加"));
        Registration noCustomer = professional();
        noCustomer.customerCode.clear();
        QCOMPARE(messageOf([&] { registerRepair(RepairKind::Professional, noCustomer); }), QString("请添加维修商品的客户信息"));
        noCustomer.customerCode = "GONE";   // deleted meanwhile
        QCOMPARE(messageOf([&] { registerRepair(RepairKind::Professional, noCustomer); }), QString("客户“GONE”不存在"));

        const QString first = registerRepair(RepairKind::AfterSales, afterSales(" SN-1 "));
        QVERIFY(first.startsWith("SHWX"));
        QCOMPARE(rows("SELECT sjch, sjbh, xsbh, xsjg, khbianhao, sxrq, sfxs, kb, sfqz FROM spwx"),
                 QStringList{"SN-1|P1|XS2|1999|K1|2024-06-03|是售后维修|送修|否"});
        QCOMPARE(messageOf([] { registerRepair(RepairKind::AfterSales, afterSales("sn-1")); }),
                 QString("维修的此产品尚未取走，不能重新添加"));
        // the professional table refuses only its own
        const QString other = registerRepair(RepairKind::Professional, professional("SN-1"));
        QVERIFY(other.startsWith("ZYWX"));
        QCOMPARE(messageOf([] { registerRepair(RepairKind::Professional, professional("SN-1")); }),
                 QString("维修的此商品尚未取走，不能重新添加"));
        QCOMPARE(rows("SELECT xsjg IS NULL, sjbh, xsbh FROM wlspwx"), QStringList{"1|外来手机|WG1"});

        record(RepairKind::AfterSales, draftFor(first));
        collect(RepairKind::AfterSales, {first, 1, Money::fromDouble(50), Money::fromDouble(50), "A1", kDay});
        QVERIFY(registerRepair(RepairKind::AfterSales, afterSales()) != first);
    }

    // The record: stock out for the stocked lines only (a missing row goes negative, one product
    // on two lines counted twice), the lines, fees and state; the repaired unit's spch row
    // untouched. Its delete is the exact inverse; a failure at its last write changes nothing.
    void recordWritesExactRows()
    {
        const QStringList unit = rows("SELECT * FROM spch ORDER BY rowid");
        const QString n = registerRepair(RepairKind::AfterSales, afterSales());
        RepairDraft d = draftFor(n, {part("P2", 2, Money::fromDouble(40)), part("SV", 1, Money::fromDouble(30), "否"),
                                     part("P3", 1, Money::fromDouble(60)), part("P2", 3, Money::fromDouble(40))});
        PostingHarness h({[&] {
                              record(RepairKind::AfterSales, d);
                              return n;
                          },
                          [&](const QString& no) {
                              removeRepaired(RepairKind::AfterSales, no);
                              // the stock row the record created stays at 0 (the stock rule)
                              QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'P3'").toDouble(), 0.0);
                              exec("DELETE FROM kc WHERE spbianhao = 'P3'");
                              // the registration comes back as it was
                              const Registration r = afterSales();
                              exec("INSERT INTO spwx (bianhao, sjch, sjbh, xsbh, xsjg, khbianhao, sxrq, sfxs, kb, sfqz) "
                                   "VALUES (?, ?, ?, ?, 1999, ?, ?, '是售后维修', '送修', '否')",
                                   {no, r.serial, r.productCode, r.saleNumber, r.customerCode, DateUtil::toDb(r.date)});
                          }},
                         kLeftOut);
        h.post();
        QCOMPARE(rows("SELECT spbianhao, ckbianhao, kcshuliang FROM kc ORDER BY spbianhao"),
                 (QStringList{"P1|CK1|0", "P2|CK1|5", "P3|CK1|-1"}));
        QCOMPARE(rows("SELECT bianhao = ?, spbianhao, ckbianhao, danjia, zhekou, shuliang, xjjine, avgprice, ywybianhao, "
                      "khbianhao, sfsh, sfjkc FROM spwxc ORDER BY rowid", {n}),
                 (QStringList{"1|P2|CK1|40|1|2|80|5|Y1|K1|是售后维修|是", "1|SV|CK1|30|1|1|30|5|Y1|K1|是售后维修|否",
                              "1|P3|CK1|60|1|1|60|5|Y1|K1|是售后维修|是", "1|P2|CK1|40|1|3|120|5|Y1|K1|是售后维修|是"}));
        QCOMPARE(rows("SELECT pjfy, wxfy, zjje, xhrq, gzyy, chuli, bz, wxr, ck, kb, sfqz FROM spwx"),
                 QStringList{"290|50|340|2024-06-03|屏幕'碎|换屏|加急|Y1|CK1|修好|否"});
        QCOMPARE(rows("SELECT * FROM spch ORDER BY rowid"), unit);
        QCOMPARE(h.changedTables(), (QStringList{"kc", "spwx", "spwxc"}));
        QCOMPARE(h.removeAndCompare(), QStringList{});
        QCOMPARE(h.failAtLastWrite(), QStringList{});
        // a retry writes once
        record(RepairKind::AfterSales, d);
        QCOMPARE(cell("SELECT count(*) FROM spwxc").toInt(), 4);
        QCOMPARE(messageOf([&] { record(RepairKind::AfterSales, d); }), QString("请选择要维修的商品在进行维修"));
        QCOMPARE(cell("SELECT count(*) FROM spwxc").toInt(), 4);
    }

    // Deleting a repaired repair puts back stock only for the lines that took it: a service part
    // leaves its stock row alone (none is created).
    void noStockBackForAServicePart()
    {
        const QString n = registerRepair(RepairKind::AfterSales, afterSales());
        record(RepairKind::AfterSales, draftFor(n, {part("SV", 2, Money::fromDouble(30), "否"), part("P2", 1, Money::fromDouble(40))}));
        removeRepaired(RepairKind::AfterSales, n);
        QCOMPARE(rows("SELECT spbianhao, kcshuliang FROM kc ORDER BY spbianhao"), (QStringList{"P1|0", "P2|10"}));
        QCOMPARE(cell("SELECT count(*) FROM spwxc").toInt(), 0);
        QCOMPARE(cell("SELECT count(*) FROM spwx").toInt(), 0);
    }

    // Bad record input: negative fees, a quantity not above 0 or beyond the range; nothing written.
    void recordRefusals()
    {
        const QString n = registerRepair(RepairKind::AfterSales, afterSales());
        RepairDraft d = draftFor(n, {part("P2", 1, Money::fromDouble(40))});
        d.labourFee = Money::fromDouble(-1);
        QCOMPARE(messageOf([&] { record(RepairKind::AfterSales, d); }), QString("费用不能为负数"));
        d = draftFor(n, {part("P2", 0, Money::fromDouble(40))});
        QCOMPARE(messageOf([&] { record(RepairKind::AfterSales, d); }), QString("数量必须大于0"));
        d = draftFor(n, {part("P2", 1e13, Money::fromDouble(40))});
        QVERIFY(!messageOf([&] { record(RepairKind::AfterSales, d); }).isEmpty());
        // a product or warehouse deleted meanwhile, on the last line
        d = draftFor(n, {part("P2", 1, Money::fromDouble(40)), part("GONE", 1, Money::fromDouble(40))});
        QCOMPARE(messageOf([&] { record(RepairKind::AfterSales, d); }), QString("商品“GONE”不存在"));
        d = draftFor(n, {part("P2", 1, Money::fromDouble(40)), part("SV", 1, Money::fromDouble(30), "否", "CK9")});
        QCOMPARE(messageOf([&] { record(RepairKind::AfterSales, d); }), QString("仓库“CK9”不存在"));
        QCOMPARE(stateOf(RepairKind::AfterSales, n), Registered);
        QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'P2'").toDouble(), 10.0);
        QCOMPARE(cell("SELECT count(*) FROM spwxc").toInt(), 0);
    }

    // A part leaves stock by a quantity alone: a product kept by serial (P1, a unit in stock) or
    // a bundle is refused by the rule and by the record, which writes nothing then; plain goods
    // and services are taken, the line's stock move following the product as stored (a line
    // calling a stocked product a service still takes its stock). A quantity that the stock's
    // places round to 0 is refused.
    void partsTakeNoSerialOrBundle_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("flag");   // what the line says of the product
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("stockAfter");
        const QStringList untouched{"KB|CK1|2", "P1|CK1|1", "P2|CK1|10"};
        QTest::newRow("plain good") << "P2" << "是" << "" << QStringList{"KB|CK1|2", "P1|CK1|1", "P2|CK1|9"};
        QTest::newRow("plain good, the line says service") << "p2" << "否" << "" << QStringList{"KB|CK1|2", "P1|CK1|1", "P2|CK1|9"};
        QTest::newRow("service") << "SV" << "否" << "" << untouched;
        QTest::newRow("serialised") << "P1" << "是" << "串号商品不能作为维修配件" << untouched;
        QTest::newRow("bundle") << "KB" << "是" << "捆绑商品不能作为维修配件" << untouched;
    }
    void partsTakeNoSerialOrBundle()
    {
        QFETCH(QString, product);
        QFETCH(QString, flag);
        QFETCH(QString, refusal);
        QFETCH(QStringList, stockAfter);
        exec("INSERT INTO sp (bianhao, mingcheng, lsjia, sfjkc, sfkb) VALUES ('KB', '套装', 99, '是', '是')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('KB', 2, 'CK1')");
        exec("UPDATE kc SET kcshuliang = 1 WHERE spbianhao = 'P1'");
        QCOMPARE(partRefusal(product), refusal);
        const QString n = registerRepair(RepairKind::AfterSales, afterSales());
        const QStringList before = touched();
        QCOMPARE(messageOf([&] { record(RepairKind::AfterSales, draftFor(n, {part("P2", 1, Money::fromDouble(40)),
                                                                          part(product, 1, Money::fromDouble(30), flag)})); }),
                 refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(touched(), before);
            QCOMPARE(stateOf(RepairKind::AfterSales, n), Registered);
            return;
        }
        exec("UPDATE kc SET kcshuliang = kcshuliang + 1 WHERE spbianhao = 'P2'");   // the first line's part back
        QCOMPARE(rows("SELECT spbianhao, ckbianhao, kcshuliang FROM kc ORDER BY spbianhao"), stockAfter);
        QCOMPARE(cell("SELECT sfjkc FROM spwxc ORDER BY rowid DESC LIMIT 1").toString(), product == "SV" ? "否" : "是");
    }

    void partRefusalOfAGoneProductAndTinyQuantities()
    {
        QCOMPARE(partRefusal("GONE"), QString("此商品已经被删除，请重新选择"));
        const QString n = registerRepair(RepairKind::AfterSales, afterSales());
        QCOMPARE(messageOf([&] { record(RepairKind::AfterSales, draftFor(n, {part("P2", 0.00001, Money::fromDouble(40))})); }),
                 QString("数量至少为0.0001"));
        QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'P2'").toDouble(), 10.0);
        record(RepairKind::AfterSales, draftFor(n, {part("P2", 0.00005, Money::fromDouble(40))}));   // stored as 0.0001
        QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'P2'").toDouble(), 9.9999);
        QCOMPARE(cell("SELECT shuliang FROM spwxc").toDouble(), 0.0001);
    }

    // The parts picker of both windows offers service goods and goods in stock in the window's
    // warehouse, never a product kept by serial or a bundle, even when in stock.
    void partsPickerOffersNoSerialOrBundle()
    {
        exec("INSERT INTO sp (bianhao, mingcheng, sfjkc, sfkb) VALUES ('KB', '套装', '是', '是'), ('KS', '服务套装', '否', '是')");
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('KB', 2, 'CK1'), ('P3', 1, 'CK2')");
        exec("UPDATE kc SET kcshuliang = 1 WHERE spbianhao = 'P1'");
        // Both windows declare this rule where they are registered (the picker tests hold them to it).
        const ProductSet set = ProductCallers::setFor(ProductCallers::SetRule::RepairPart, "CK1");
        QCOMPARE(rows("SELECT bianhao FROM (" + set.sql + ") ORDER BY bianhao", set.binds), (QStringList{"P2", "SV"}));
    }

    // The collection, both kinds: arrears, credit, exact; the customer's rows, the ledger row
    // (beizhu = the journal text), the journal row and the account; collect-then-delete leaves
    // every table as before, and a failure at the last write changes nothing.
    void collection_data()
    {
        QTest::addColumn<RepairKind>("kind");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("due");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("customer");   // jiesuanje|qiankuanje|yucunje after
        QTest::addColumn<QStringList>("ledger");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<double>("account");
        for (RepairKind kind : {RepairKind::AfterSales, RepairKind::Professional}) {
            const bool a = kind == RepairKind::AfterSales;
            const QString w = a ? "维修" : "专业维修", src = a ? "spwx" : "wlspwx";
            const QByteArray tag = a ? "after-sales " : "professional ";
            QTest::newRow(tag + "arrears") << kind << 0.9 << 117.0 << 87.0 << "87|30|0"
                << QStringList{"K1|Y1|加欠款，减应付|30|1|客户欠款" + w} << "A1|87|客户欠款" + w + "|Y1|张三|" + src + "|2024-06-03"
                << 1087.0;
            QTest::newRow(tag + "credit") << kind << 1.0 << 130.0 << 150.0 << "150|0|20"
                << QStringList{"K1|Y1|加应付，减欠款|20|1|客户结余" + w} << "A1|150|客户结余" + w + "|Y1|张三|" + src + "|2024-06-03"
                << 1150.0;
            QTest::newRow(tag + "exact, cents") << kind << 1.0 << 130.001 << 129.999 << "130|0|0" << QStringList{}
                << "A1|130|" + w + "|Y1|张三|" + src + "|2024-06-03" << 1130.0;
        }
    }
    void collection()
    {
        QFETCH(RepairKind, kind);
        QFETCH(double, discount);
        QFETCH(double, due);
        QFETCH(double, paid);
        const QString n = repaired(kind);
        const Collection c{n, discount, Money::fromDouble(due), Money::fromDouble(paid), "A1", kDay};
        PostingHarness h({[&] {
                              collect(kind, c);
                              return n;
                          },
                          [&](const QString& no) {
                              removeCollected(kind, no);
                              // collect-then-delete also takes the repair: put back as it was
                              exec("INSERT INTO main." + of(kind).document().headerTable + " SELECT * FROM temp.keptRepair");
                              exec("INSERT INTO main.spwxc SELECT * FROM temp.keptParts");
                              exec("UPDATE kc SET kcshuliang = kcshuliang - 2 WHERE spbianhao = 'P2'");
                          }},
                         kLeftOut);
        exec("CREATE TEMP TABLE keptRepair AS SELECT * FROM main." + of(kind).document().headerTable);
        exec("CREATE TEMP TABLE keptParts AS SELECT * FROM main.spwxc");
        h.post();
        QFETCH(QString, customer);
        QFETCH(QStringList, ledger);
        QFETCH(QString, journal);
        QFETCH(double, account);
        QCOMPARE(rows("SELECT jiesuanje, qiankuanje, yucunje FROM khinfo WHERE bianhao = 'K1'"), QStringList{customer});
        QCOMPARE(rows("SELECT khbianhao, ywy, leixing, jine, caozuo = ?, beizhu FROM khhk", {n}), ledger);
        QCOMPARE(rows("SELECT kahao, jine, mx, ywybianhao, khmc, gl, rq FROM gsccmx WHERE lsh = ?", {n}), QStringList{journal});
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'A1'").toDouble(), account);
        QCOMPARE(rows("SELECT sfqz, qzrq, kb, jbr, zhekou, yfjine, sfjine, qkjine FROM " + of(kind).document().headerTable),
                 QStringList{QString("是|2024-06-03|取走|A1|%1|%2|%3|%4")
                                 .arg(discount)
                                 .arg(Money::fromDouble(due).rounded(2).toDb().toDouble())
                                 .arg(Money::fromDouble(paid).rounded(2).toDb().toDouble())
                                 .arg((Money::fromDouble(due).rounded(2) - Money::fromDouble(paid).rounded(2)).toDb().toDouble())});
        // delete: the repair, its parts and its stock go too; put back by the harness's remove
        QCOMPARE(h.removeAndCompare(), QStringList{});
        QCOMPARE(h.failAtLastWrite(), QStringList{});
        collect(kind, c);
        QCOMPARE(cell("SELECT count(*) FROM gsccmx").toInt(), 1);
        QCOMPARE(messageOf([&] { collect(kind, c); }), QString("此维修不在待取走的维修中"));
        QCOMPARE(cell("SELECT count(*) FROM gsccmx").toInt(), 1);
    }

    // The customer's credit is not used to pay: after a collection with arrears he holds both.
    // Its delete nets what is left (both columns non-negative, the net as before).
    void collectionDoesNotNet()
    {
        exec("UPDATE spwx SET khbianhao = 'K2'");
        const QString n = registerRepair(RepairKind::AfterSales, {"SN-1", "P1", "XS2", Money(), "K2", kDay});
        record(RepairKind::AfterSales, draftFor(n));
        collect(RepairKind::AfterSales, {n, 1, Money::fromDouble(50), Money::fromDouble(20), "A1", kDay});
        QCOMPARE(rows("SELECT jiesuanje, qiankuanje, yucunje FROM khinfo WHERE bianhao = 'K2'"), QStringList{"20|30|50"});
        removeCollected(RepairKind::AfterSales, n);
        QCOMPARE(rows("SELECT jiesuanje, qiankuanje, yucunje FROM khinfo WHERE bianhao = 'K2'"), QStringList{"0|0|50"});
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'A1'").toDouble(), 1000.0);
    }

    // Collection refusals: money paid without an account, a negative amount, an account or
    // customer deleted meanwhile (the ledgers' error); nothing written.
    void collectionRefusals()
    {
        const QString n = repaired(RepairKind::AfterSales);
        const QStringList before = rows("SELECT * FROM spwx");
        Collection c{n, 1, Money::fromDouble(130), Money::fromDouble(0.01), " ", kDay};
        QCOMPARE(collectRefusal(c), QString("请选择卡号"));
        QCOMPARE(messageOf([&] { collect(RepairKind::AfterSales, c); }), QString("请选择卡号"));
        c.account = "A1";
        c.paid = Money::fromDouble(-1);
        QCOMPARE(messageOf([&] { collect(RepairKind::AfterSales, c); }), QString("金额不能为负数"));
        c.paid = Money::fromDouble(130);
        c.account = "GONE";
        QCOMPARE(messageOf([&] { collect(RepairKind::AfterSales, c); }), QString("账号“GONE”不存在"));
        c.account = "A1";
        exec("DELETE FROM khinfo WHERE bianhao = 'K1'");
        QVERIFY(!messageOf([&] { collect(RepairKind::AfterSales, c); }).isEmpty());
        QCOMPARE(rows("SELECT * FROM spwx"), before);
        QCOMPARE(cell("SELECT count(*) FROM gsccmx").toInt(), 0);
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'A1'").toDouble(), 1000.0);
    }

    // Nothing paid needs no account: the whole payable becomes arrears, the journal row names no
    // account and moves none; its delete takes it all back.
    void collectionWithoutMoneyNeedsNoAccount()
    {
        for (RepairKind kind : {RepairKind::AfterSales, RepairKind::Professional}) {
            const QString n = repaired(kind);
            collect(kind, {n, 1, Money::fromDouble(130), Money(), "", kDay});
            const QString t = of(kind).document().headerTable;
            QCOMPARE(rows("SELECT kb, jbr, sfjine, qkjine FROM " + t + " WHERE bianhao = ?", {n}), QStringList{"取走||0|130"});
            QCOMPARE(rows("SELECT jiesuanje, qiankuanje, yucunje FROM khinfo WHERE bianhao = 'K1'"), QStringList{"0|130|0"});
            QCOMPARE(rows("SELECT kahao, jine FROM gsccmx WHERE lsh = ?", {n}), QStringList{"|0"});
            QCOMPARE(cell("SELECT count(*) FROM khhk WHERE caozuo = ?", {n}).toInt(), 1);
            QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'A1'").toDouble(), 1000.0);
            removeCollected(kind, n);
            QCOMPARE(rows("SELECT jiesuanje, qiankuanje, yucunje FROM khinfo WHERE bianhao = 'K1'"), QStringList{"0|0|0"});
            QCOMPARE(cell("SELECT count(*) FROM gsccmx").toInt() + cell("SELECT count(*) FROM khhk").toInt(), 0);
            QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'P2'").toDouble(), 10.0);
        }
    }

    // A collection stored without an account (older data) is deleted without moving any.
    void noAccountMovementForAnEmptyJbr()
    {
        const QString n = repaired(RepairKind::AfterSales);
        collect(RepairKind::AfterSales, {n, 1, Money::fromDouble(130), Money::fromDouble(100), "A1", kDay});
        exec("UPDATE spwx SET jbr = NULL, sfjine = NULL");
        removeCollected(RepairKind::AfterSales, n);
        QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'A1'").toDouble(), 1100.0);
        QCOMPARE(rows("SELECT jiesuanje, qiankuanje, yucunje FROM khinfo WHERE bianhao = 'K1'"), QStringList{"100|0|0"});
        QCOMPARE(cell("SELECT count(*) FROM gsccmx").toInt() + cell("SELECT count(*) FROM khhk").toInt(), 0);
    }

    // Each delete takes only its own state; a failure at its last write (the repair's row)
    // changes nothing and a retry deletes once.
    void deletesTakeTheirStateOnly()
    {
        const QString registered = registerRepair(RepairKind::AfterSales, afterSales());
        QCOMPARE(messageOf([&] { removeCollected(RepairKind::AfterSales, registered); }), QString("此维修尚未取走，不能在此删除"));
        QCOMPARE(messageOf([&] { removeRepaired(RepairKind::AfterSales, registered); }), QString("此维修不是修好状态，不能在此删除"));
        failOn("DELETE", "spwx");
        QVERIFY(!messageOf([&] { removeRegistration(RepairKind::AfterSales, registered); }).isEmpty());
        stopFailing();
        removeRegistration(RepairKind::AfterSales, registered);
        QCOMPARE(cell("SELECT count(*) FROM spwx").toInt(), 0);

        for (const bool collected : {false, true}) {
            const QString n = repaired(RepairKind::Professional);
            if (collected)
                collect(RepairKind::Professional, {n, 1, Money::fromDouble(130), Money::fromDouble(100), "A1", kDay});
            QCOMPARE(messageOf([&] { removeRegistration(RepairKind::Professional, n); }), QString("此维修不是送修状态，不能在此删除"));
            const QStringList before = touched();
            failOn("DELETE", "wlspwx");
            const auto remove = [&] {
                collected ? removeCollected(RepairKind::Professional, n) : removeRepaired(RepairKind::Professional, n);
            };
            QVERIFY(!messageOf(remove).isEmpty());
            stopFailing();
            QCOMPARE(touched(),
                     before);
            remove();
            QCOMPARE(cell("SELECT kcshuliang FROM kc WHERE spbianhao = 'P2'").toDouble(), 10.0);
            QCOMPARE(cell("SELECT count(*) FROM wlspwx").toInt(), 0);
            QCOMPARE(cell("SELECT jine FROM gscc WHERE bianhao = 'A1'").toDouble(), 1000.0);
        }
    }

    // The draft's available stock: the stock row less its own lines of the product.
    void draftAvailable()
    {
        RepairDraft d = draftFor("X", {part("P2", 3, Money::fromDouble(40)), part("p2", 2, Money::fromDouble(40))});
        QCOMPARE(*d.available("P2", "CK1"), 5.0);
        QVERIFY(!d.available("P3", "CK1").has_value());
        QCOMPARE(d.linesTotal(), Money::fromDouble(200));
    }

    // The lists: names by sub-select (also of a good outside the register's range), the query
    // by collection date keeps both end days, a reversed range lists nothing, by serial every
    // state.
    void queries()
    {
        const QString a = repaired(RepairKind::AfterSales);
        const QString p = registerRepair(RepairKind::Professional, professional());
        auto list = [&](const DocumentQuery::Select& s, const QString& cols) {
            return rows("SELECT " + cols + " FROM (" + s.sql + ")", s.binds);
        };
        QCOMPARE(list(RepairQueries::repaired(RepairKind::AfterSales), "bianhao = '" + a + "', czspmc, czspxinghao, czkh, czywy, czckmc"),
                 QStringList{"1|手机|X9|张三|小王|门店"});
        QCOMPARE(list(RepairQueries::pending(RepairKind::Professional), "czspmc, czspguige, czkh"), QStringList{"外来手机|64G|张三"});
        QCOMPARE(list(RepairQueries::parts(a), "spmingcheng, shuliang, czck"), QStringList{"屏幕|2|门店"});
        collect(RepairKind::AfterSales, {a, 1, Money::fromDouble(130), Money::fromDouble(130), "A1", QDate(2024, 6, 1)});
        auto collectedIn = [&](QDate from, QDate to) {
            return list(RepairQueries::collected(RepairKind::AfterSales, {DateUtil::dayRange(from, to), {}, {}, {}}), "bianhao");
        };
        QCOMPARE(collectedIn(QDate(2024, 6, 1), QDate(2024, 6, 1)).size(), 1);
        QCOMPARE(collectedIn(QDate(2024, 6, 2), QDate(2024, 6, 1)).size(), 0);
        QCOMPARE(list(RepairQueries::collected(RepairKind::AfterSales, {std::nullopt, {}, "K2", {}}), "bianhao").size(), 0);
        QCOMPARE(list(RepairQueries::collected(RepairKind::AfterSales, {std::nullopt, {}, "K1", "Y1"}), "bianhao").size(), 1);
        QCOMPARE(list(RepairQueries::collected(RepairKind::Professional, {std::nullopt, QString(" w-1 "), {}, {}}), "kb"),
                 QStringList{"送修"});
        Q_UNUSED(p);
    }

    // The register: a code with WLSP, the stored customer kept unless another is chosen, the
    // date search keeps its first day, a good a repair names is not deleted.
    void registerSearchKeepsItsFirstDay()
    {
        OutsideGoods::Good g;
        g.serial = " W-9 ";
        g.name = "平板";
        g.date = QDate(2024, 6, 5);
        g.customerCode = "K1";
        g.customerName = "张三";
        const QString code = OutsideGoods::add(g);
        QVERIFY(code.startsWith("WLSP"));
        auto listed = [](const std::optional<DateUtil::Range>& r) {
            const DocumentQuery::Select s = OutsideGoods::list(r);
            return Db::rows("SELECT bianhao FROM (" + s.sql + ")", s.binds).size();
        };
        QCOMPARE(listed(DateUtil::dayRange(QDate(2024, 6, 5), QDate(2024, 6, 5))), qsizetype(1));
        QCOMPARE(listed(DateUtil::dayRange(QDate(2024, 6, 1), QDate(2024, 6, 2))), qsizetype(2));
        QCOMPARE(listed(std::nullopt), qsizetype(3));

        g.name = "平板二";
        g.customerCode = "K2";
        OutsideGoods::modify(code, g, false);
        QCOMPARE(rows("SELECT spch, mingcheng, sxlxr, lxfs FROM wxsp WHERE bianhao = ?", {code}), QStringList{"W-9|平板二|K1|张三"});
        g.customerName = "李四";
        OutsideGoods::modify(code, g, true);
        QCOMPARE(rows("SELECT sxlxr, lxfs FROM wxsp WHERE bianhao = ?", {code}), QStringList{"K2|李四"});

        registerRepair(RepairKind::Professional, professional());
        QCOMPARE(messageOf([] { OutsideGoods::remove("WG1"); }), QString("此商品有相关连接，不能删除"));
        OutsideGoods::remove(code);
        QVERIFY(!OutsideGoods::load(code).has_value());
    }
};

QTEST_GUILESS_MAIN(TestRepairs)
#include "tst_repairs.moc"
