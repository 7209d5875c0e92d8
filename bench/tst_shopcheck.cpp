// The shop checker against a small generated shop: sound as generated, the same seed giving the
// same shop, and each kind of damage a kill could leave caught. The shop tools follow the kinds:
// a kind the generator made none of, or that no fault operation posts, is named, and so is a
// state a fault operation names that its loop does not make.
#include "FaultOps.h"
#include "ShopCli.h"
#include "ShopCheck.h"
#include "ShopFolder.h"
#include "ShopGenerator.h"
#include "core/Schema.h"
#include "core/SchemaUpgrade.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "documents/DocumentKinds.h"
#include "finance/PartyMoney.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/PartyKinds.h"
#include "sales/SaleDraft.h"
#include "sales/SalePosting.h"
#include "stock/LoanDraft.h"
#include "stock/LoanPosting.h"
#include "stock/LoanQueries.h"
#include "stock/SerialTrace.h"
#include "stock/UnitDocuments.h"
#include "support/DbFixture.h"
#include "support/SampleShop.h"

#include <QTest>

namespace {
ShopSize tinyShop()
{
    ShopSize s = ShopSize().scaled(0.001);
    s.warehouses = 2;
    s.years = 1;
    return s;
}

// Every row of the tables the documents write, in order: two shops with the same dump are equal.
QStringList dump()
{
    QStringList out;
    for (const char* t : {"sp", "khinfo", "gscc", "gsccmx", "kc", "spch", "yewuzhu", "yewuc", "th", "thc", "jh", "jhc",
                          "gsth", "gsthc", "khhk", "gyhk", "jfmx", "spwx", "wlspwx", "spwxc", "wxsp"})
        out << Db::tableDump(QLatin1String(t));
    return out;
}
}

class TestShopCheck : public DbFixture {
    Q_OBJECT

    QStringList problems() { return ShopCheck::problems(dm().db(), ShopFolder::readOpenings(env->root())); }

private slots:
    void init()
    {
        QVERIFY(openShop());
        ShopGenerator::generate(tinyShop());
    }

    void generatedShopIsSoundAndRepeatable()
    {
        QCOMPARE(problems().join(QLatin1Char('\n')), QString());
        // opening balances typed into customers' and suppliers' dialogs, in the openings
        QStringList typed;
        for (const ShopCheck::Openings::Party& p : ShopFolder::readOpenings(env->root()).parties)
            typed << p.table + ' ' + p.column;
        typed.removeDuplicates();
        typed.sort();
        QCOMPARE(typed, (QStringList{"gy qiankuanje", "gy yucunje", "khinfo qiankuanje", "khinfo yucunje"}));
        const auto count = [](const char* table) {
            return Sql::scalar(dm().db(), QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
        };
        const ShopSize s = tinyShop();
        // the generator's own sales, beside the desk's states (bench/ShopStates, products SPZT..)
        // and the loan conversions' sales
        const QString own = QStringLiteral("liushuihao NOT IN (SELECT liushuihao FROM yewuc WHERE spbianhao LIKE 'SPZT%') "
                                           "AND liushuihao NOT IN (SELECT bianhao FROM khjiehuo)");
        QCOMPARE(cell("SELECT count(*) FROM yewuzhu WHERE " + own).toInt(), s.sales);
        QCOMPARE(cell("SELECT count(*) FROM yewuc WHERE " + own).toInt(), s.saleLines);
        QCOMPARE(cell("SELECT count(*) FROM jh WHERE liushuihao NOT IN (SELECT liushuihao FROM jhc WHERE spbianhao LIKE 'SPZT%')")
                     .toInt(), s.purchases);
        QVERIFY(count("th") > 0);
        QVERIFY(count("gsth") > 0);
        QVERIFY(Sql::scalar(dm().db(), QStringLiteral("SELECT count(*) FROM spch WHERE sl = 0")).toInt() > 0);
        QVERIFY(count("spwx") + count("wlspwx") > 0);
        for (const char* table : {"gsqtzc", "gsqtsr"})
            QVERIFY(count(table) > 0);
        QVERIFY(Sql::scalar(dm().db(), QStringLiteral("SELECT count(*) FROM khhk WHERE caozuo = ''")).toInt() > 0);
        // The desk's states the checker must pass: plain stock beside units (SPZT01 in the first
        // warehouse: 2 in stock, 1 unit), lines whose quantity differs from their serials, a
        // renamed unit in stock, a collection without money or account, a sale repaid to the fen,
        // another owed in full and repaid in parts to exactly 0, opening stock of a component,
        // a unit renamed around its return to the supplier, returned into another warehouse, a
        // phone bought under a renamed unit's old text, a deleted return into another warehouse.
        QCOMPARE(Db::rows("SELECT ckbianhao, kcshuliang FROM kc WHERE spbianhao = 'SPZT01' ORDER BY ckbianhao"),
                 (QStringList{"CK01|4", "CK02|4"}));
        QCOMPARE(Db::rows("SELECT ckbianhao, ch1 FROM spch WHERE spbianhao = 'SPZT01' AND sl = 1 AND ch1 LIKE 'ZT-S%' ORDER BY ch1"),
                 (QStringList{"CK02|ZT-S3", "CK01|ZT-S6R"}));
        // the renamed units where their last documents left them; a new phone under an old text;
        // the unit of the deleted return into the second warehouse sold from the first again
        QCOMPARE(Db::rows("SELECT ch1, ckbianhao, sl FROM spch WHERE ch1 LIKE 'ZT-R%' ORDER BY ch1"),
                 (QStringList{"ZT-R1B|CK01|1", "ZT-R2X|CK02|1", "ZT-R3X|CK02|1", "ZT-R4X|CK01|0", "ZT-R5|CK01|1",
                              "ZT-R5Y|CK01|1", "ZT-R6|CK01|0"}));
        // bought back under a number drawn before the return, renamed; bought back as another
        // product and renamed (the second returned again for good)
        QCOMPARE(Db::rows("SELECT ch1, spbianhao, ckbianhao, sl FROM spch WHERE ch1 LIKE 'ZT-D%' ORDER BY ch1"),
                 (QStringList{"ZT-D1B|SPZT04|CK01|1", "ZT-D2B|SPZT05|CK01|1"}));
        // opening stock 10 and 4 of a component: 2 x 2 taken by the definition, 2 by an assembly
        // in the second warehouse, 2 back by a split in the first, 1 more counted in the second
        QCOMPARE(Db::rows("SELECT ckbianhao, kcshuliang FROM kc WHERE spbianhao = 'SPZT03' ORDER BY ckbianhao"),
                 (QStringList{"CK01|8", "CK02|3"}));
        QCOMPARE(cell("SELECT djzhuangtai FROM yewuzhu WHERE sfshangchuan LIKE '%还款4.51'").toString(), QString("0"));
        QVERIFY(cell("SELECT count(*) FROM jhc WHERE ch1 = 'ZT-S2\r\nZT-S3\r\n' AND shuliang = 3").toInt() == 1);
        QVERIFY(cell("SELECT count(*) FROM gsccmx WHERE COALESCE(kahao, '') = '' AND jine = 0").toInt() > 0);
        QCOMPARE(Money::fromVariant(cell("SELECT yfjine FROM yewuzhu WHERE liushuihao = (SELECT liushuihao FROM yewuc "
                                         "WHERE zhekou = 0.95 AND spbianhao = 'SPZT01')")), Money::fromUnits(95095));
        const QStringList first = dump();
        env.reset();   // one data module at a time
        env = std::make_unique<TestEnv>();
        ShopGenerator::generate(tinyShop());
        QCOMPARE(dump(), first);
    }

    void damageIsCaught_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");   // a word of the problem reported
        QTest::newRow("sale header lost") << "DELETE FROM yewuzhu WHERE rowid = (SELECT min(rowid) FROM yewuzhu)"
                                          << "yewuc without header";
        QTest::newRow("sale line lost") << "DELETE FROM yewuc WHERE rowid = (SELECT max(rowid) FROM yewuc)"
                                        << "other quantities";
        QTest::newRow("purchase without journal")
            << "DELETE FROM gsccmx WHERE gl = 'jh' AND lsh = (SELECT min(liushuihao) FROM jh)" << "jh without journal row";
        QTest::newRow("customer return line lost") << "DELETE FROM thc" << "th without lines";
        QTest::newRow("sold unit back in stock")
            << "UPDATE spch SET sl = 1 WHERE rowid = (SELECT min(rowid) FROM spch WHERE sl = 0)" << "serial marks";
        QTest::newRow("stock row off by one")
            << "UPDATE kc SET kcshuliang = kcshuliang + 1 WHERE rowid = (SELECT min(k.rowid) FROM kc k "
               "JOIN spch s ON s.spbianhao = k.spbianhao AND s.ckbianhao = k.ckbianhao)" << "stock differs";
        QTest::newRow("sales day total off")
            << "UPDATE tjxsri SET a = a + 1 WHERE kind = 1 AND rq = (SELECT min(rq) FROM tjxsri)" << "sales day totals differ";
        QTest::newRow("sales day totals without their triggers") << "DROP TRIGGER tjxsri_thc_i" << "without their triggers";
        QTest::newRow("account off by a cent") << "UPDATE gscc SET jine = jine + 0.01 WHERE rowid = 1" << "opening plus journal";
        QTest::newRow("ledger row of no document")
            << "INSERT INTO khhk (riqi, khbianhao, leixing, jine, caozuo) VALUES ('2025-01-01', 'KH000001', 'x', 1, 'XS-GONE')"
            << "customer ledger row without document";
        QTest::newRow("points row of no document")
            << "INSERT INTO jfmx (khbianhao, rq, jf, djh) VALUES ('KH000001', '2025-01-01', 1, 'XS-GONE')"
            << "points row without document";
        QTest::newRow("ledger row under a purchase's number")
            << "INSERT INTO khhk (riqi, khbianhao, leixing, jine, caozuo) SELECT '2025-01-01', 'KH000001', 'x', 1, "
               "min(liushuihao) FROM jh" << "customer ledger row without document";
        QTest::newRow("supplier ledger row of no document")
            << "INSERT INTO gyhk (riqi, khbianhao, leixing, jine, caozuo) VALUES ('2025-01-01', 'G1', 'x', 1, 'JH-GONE')"
            << "supplier ledger row without document";
        QTest::newRow("journal row of a lost return")
            << "INSERT INTO gsccmx (kahao, jine, gl, lsh) VALUES ('NONE', 0, 'th', 'KHTH-GONE')" << "journal row without th";
        QTest::newRow("expense without its journal row")
            << "DELETE FROM gsccmx WHERE mx = '公司其他支出' AND lsh = (SELECT CAST(min(id) AS TEXT) FROM gsqtzc)"
            << "gsqtzc without its journal row";
        QTest::newRow("income journal row of a deleted entry")
            << "DELETE FROM gsqtsr WHERE id = (SELECT min(id) FROM gsqtsr)" << "journal row without gsqtsr";
        QTest::newRow("order line without its order")
            << "INSERT INTO gsydc (liushuihao, spbianhao, shuliang) VALUES ('GSYD-GONE', 'P', 1)" << "gsydc without header";
        QTest::newRow("order lines lost")
            << "INSERT INTO khyd (liushuihao, zshuliang) VALUES ('KHYD1', 2)" << "khyd without lines or with other quantities";
        QTest::newRow("repair parts without their repair")
            << "INSERT INTO spwxc (bianhao, spbianhao, shuliang) VALUES ('SHWX-GONE', 'P', 1)" << "spwxc without its repair";
        QTest::newRow("collected repair without journal")
            << "INSERT INTO wlspwx (bianhao, kb, sfqz) VALUES ('ZYWX-X', '取走', '是')" << "wlspwx without journal row";
        // Goods without serials, bundles and loans: stock and counts moved without their rows.
        QTest::newRow("goods stock moved without a document")
            << "UPDATE kc SET kcshuliang = kcshuliang + 2 WHERE rowid = (SELECT min(k.rowid) FROM kc k JOIN sp ON sp.bianhao = "
               "k.spbianhao WHERE sp.sfjkc = '是' AND k.spbianhao NOT IN (SELECT spbianhao FROM spch) "
               "AND k.spbianhao NOT IN (SELECT sp FROM dbsp UNION SELECT spbianhao FROM dbsp))" << "stock differs from what moved it";
        QTest::newRow("bundle stock moved alone")
            << "UPDATE kc SET kcshuliang = kcshuliang - 1 WHERE spbianhao = (SELECT min(sp) FROM dbsp)"
            << "stock differs from what moved it";
        QTest::newRow("assembly without its components")   // bundle and every count, no component
            << "UPDATE kc SET kcshuliang = kcshuliang + 1 WHERE spbianhao = (SELECT min(sp) FROM dbsp);"
               "UPDATE dbsp SET chushi = chushi + 1" << "stock differs from what moved it";
        QTest::newRow("split stopped after one component")
            << "UPDATE dbsp SET chushi = chushi - 1 WHERE bianhao = (SELECT min(bianhao) FROM dbsp);"
               "UPDATE kc SET kcshuliang = kcshuliang - 1 WHERE spbianhao = (SELECT min(sp) FROM dbsp);"
               "UPDATE kc SET kcshuliang = kcshuliang + (SELECT spshuliang FROM dbsp WHERE bianhao = (SELECT min(bianhao) FROM dbsp)) "
               "WHERE ckbianhao = (SELECT kbchangku FROM dbsp WHERE bianhao = (SELECT min(bianhao) FROM dbsp)) "
               "AND spbianhao = (SELECT spbianhao FROM dbsp WHERE bianhao = (SELECT min(bianhao) FROM dbsp))"
            << "bundle rows disagree on the count made";
        QTest::newRow("loan balance without its row")
            << "UPDATE jiehuo SET shuliang = shuliang + 1 WHERE rowid = (SELECT min(rowid) FROM jiehuo)" << "loan balance differs";
        // Units against their history (the last document that moved each).
        const QString lastSold = "(SELECT m.ch1 FROM spchyd m WHERE m.gl = 'yewuzhu' AND m.id = "
                                 "(SELECT max(id) FROM spchyd WHERE ch1 = m.ch1) ORDER BY m.id LIMIT 1)";
        QTest::newRow("sale deleted under a later sale, counts even")   // an older sale's return stays counted
            << "INSERT INTO th (liushuihao, zshuliang) VALUES ('TH-OLD', 1);"
               "INSERT INTO thc (liushuihao, spbianhao, ckbianhao, ch1, shuliang) SELECT 'TH-OLD', spbianhao, ckbianhao, "
               "ch1, 1 FROM spch WHERE ch1 = " + lastSold + ";"
               "UPDATE spch SET sl = 1 WHERE ch1 = " + lastSold << "unit differs from its last document";
        QTest::newRow("unit moved without a document")
            << "UPDATE spch SET ckbianhao = 'CK-ELSE' WHERE rowid = (SELECT min(rowid) FROM spch WHERE sl = 1)"
            << "unit differs from its last document";
        QTest::newRow("history row of a deleted document")
            << "INSERT INTO spchyd (ch1, gl, lsh, chid) SELECT ch1, 'yewuzhu', 'XS-GONE', rowid FROM spch "
               "WHERE rowid = (SELECT min(rowid) FROM spch)"
            << "names a document that does not list it";
        QTest::newRow("unit without history")
            << "DELETE FROM spchyd WHERE chid = (SELECT min(rowid) FROM spch)" << "unit without a recorded move";
        // Goods kept by serial, plain stock beside units: a unit moved or made without its stock,
        // stock without its unit.
        QTest::newRow("unit moved without its stock")
            << "UPDATE spch SET ckbianhao = 'CK02' WHERE ch1 = 'ZT-S6R'" << "stock differs from what moved it";
        QTest::newRow("unit made without its stock")
            << "INSERT INTO spch (spbianhao, ckbianhao, ch1, sl) VALUES ('SPZT01', 'CK01', 'ZT-NEW', 1)"
            << "stock differs from what moved it";
        QTest::newRow("plain stock taken without a document")
            << "UPDATE kc SET kcshuliang = kcshuliang - 1 WHERE spbianhao = 'SPZT01' AND ckbianhao = 'CK01'"
            << "stock differs from what moved it";
        QTest::newRow("unit sold without its stock: the stock rule and the marks")
            << "UPDATE spch SET sl = 0 WHERE ch1 = 'ZT-S6R'" << "stock differs from what moved it";
        // A history that names a unit's row the serial table no longer has, and one whose rows
        // keep a text their document never wrote.
        QTest::newRow("unit's row changed without its history")
            << "UPDATE spch SET rowid = (SELECT max(rowid) + 1000 FROM spch) WHERE ch1 = 'ZT-S6R'"
            << "unit of a recorded move missing";
        QTest::newRow("history renamed with its unit")
            << "UPDATE spchyd SET ch1 = 'ZT-S6X' WHERE chid = (SELECT rowid FROM spch WHERE ch1 = 'ZT-S6R')"
            << "names a document that does not list it";
        // only a text of the document that no row of it keeps stands for the row left undecided
        QTest::newRow("history renamed with its unit, a kept text of its document undecided")
            << "UPDATE spchyd SET ch1 = 'ZT-S6X' WHERE chid = (SELECT rowid FROM spch WHERE ch1 = 'ZT-S6R');"
               "INSERT INTO spchwd (ch1) VALUES ('ZT-S2')"
            << "names a document that does not list it";
        // Money: each party's arrears less credit is what its ledger rows raised, neither
        // negative; each sale's open arrears are its ledger row less the repayments its history
        // names, in fen, and the repayment rows are what the histories name.
        QTest::newRow("customer arrears a fen over")
            << "UPDATE khinfo SET qiankuanje = qiankuanje + 0.01 WHERE rowid = (SELECT min(rowid) FROM khinfo)"
            << "customer balance differs from its ledger rows";
        QTest::newRow("supplier credit a fen over")
            << "UPDATE gy SET yucunje = yucunje + 0.01 WHERE rowid = (SELECT min(rowid) FROM gy)"
            << "supplier balance differs from its ledger rows";
        QTest::newRow("both columns moved by a fen: net kept, one negative")
            << "UPDATE khinfo SET qiankuanje = qiankuanje - 0.01, yucunje = yucunje - 0.01 "
               "WHERE rowid = (SELECT min(rowid) FROM khinfo WHERE qiankuanje = 0)"
            << "customer balance differs from its ledger rows";
        QTest::newRow("payment row without its balance")
            << "INSERT INTO khhk (riqi, khbianhao, leixing, jine, caozuo) VALUES ('2025-01-01', 'KH000001', '减欠款', 0.01, '')"
            << "customer balance differs from its ledger rows";
        QTest::newRow("supplier ledger row of no kind")
            << "INSERT INTO gyhk (riqi, khbianhao, leixing, jine) VALUES ('2025-01-01', 'GY0001', '调整', 1)"
            << "supplier ledger row of no kind or no party";
        QTest::newRow("sale's open arrears a fen off")
            << "UPDATE yewuzhu SET djzhuangtai = djzhuangtai + 0.01 WHERE rowid = (SELECT min(rowid) FROM yewuzhu WHERE djzhuangtai > 0)"
            << "sale's open arrears differ from its ledger row less its repayments";
        QTest::newRow("sub-fen sale repaid, open arrears of four places")   // as saved before they were kept in fen
            << "UPDATE yewuzhu SET djzhuangtai = -0.0005 WHERE liushuihao = (SELECT liushuihao FROM yewuc "
               "WHERE zhekou = 0.95 AND spbianhao = 'SPZT01' ORDER BY rowid LIMIT 1)"
            << "sale's open arrears differ from its ledger row less its repayments";
        QTest::newRow("repayment in a sale's history without its row")
            << "UPDATE yewuzhu SET sfshangchuan = sfshangchuan || '2025-12-31还款1', djzhuangtai = djzhuangtai - 1 "
               "WHERE rowid = (SELECT min(rowid) FROM yewuzhu WHERE djzhuangtai > 0)"
            << "customer's repayment rows differ from its sales' repayment histories";
        // A bundle moves by quantities alone: no unit of a product marked as one or named by a
        // definition.
        QTest::newRow("unit of a product marked as a bundle")
            << "UPDATE sp SET sfkb = '是' WHERE bianhao = 'SPZT02'" << "unit of a bundle or a component (serial, product): ZT-S4 SPZT02";
        QTest::newRow("unit of a component")
            << "INSERT INTO dbsp (sp, spbianhao, spshuliang, chushi) SELECT sp, 'SPZT02', 1, chushi FROM dbsp "
               "WHERE bianhao = (SELECT min(bianhao) FROM dbsp)" << "unit of a bundle or a component (serial, product): ZT-S4 SPZT02";
        QTest::newRow("journal row of money without an account")
            << "INSERT INTO gsccmx (kahao, jine, gl, lsh) VALUES ('', 5, 'spwx', 'SHWX-X')" << "journal row names no account: 5.00";
        QTest::newRow("conversion sale without its loan rows")
            << "INSERT INTO yewuzhu (liushuihao, sfpf, zshuliang) VALUES ('JHXS-GONE', '借货转销售', 0)"
            << "conversion sale without its loan rows";
    }
    void damageIsCaught()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        for (const QString& statement : damage.split(QLatin1Char(';')))
            exec(statement);
        const QString found = problems().join(QLatin1Char('\n'));
        QVERIFY2(found.contains(expected), qPrintable(found));
    }

    // A lent unit put back in stock while its lend row still lists it; a conversion's sale deleted
    // as a plain sale used to be (units back in stock, the loan left closed): both caught.
    void loanUnitsAgainstTheirRows_data()
    {
        QTest::addColumn<bool>("converted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lent unit back in stock") << false << "lend row lists a unit that is not on loan";
        QTest::newRow("conversion deleted as a plain sale") << true << "names a document that does not list it";
    }
    void loanUnitsAgainstTheirRows()
    {
        QFETCH(bool, converted);
        QFETCH(QString, expected);
        const QVariantList unit = Sql::firstRow(dm().db(), "SELECT rowid, spbianhao, ckbianhao, ch1 FROM spch WHERE sl = 1 "
                                                           "ORDER BY rowid LIMIT 1");
        QVERIFY(!unit.isEmpty());
        LoanDraft lend(LoanDraft::Kind::Lend);
        lend.setWarehouse(unit[2].toString());
        lend.header.date = QDate(2025, 12, 31);
        lend.header.customerCode = cell("SELECT bianhao FROM khinfo ORDER BY rowid LIMIT 1").toString();
        lend.header.salespersonCode = cell("SELECT bianhao FROM yewuyuan ORDER BY rowid LIMIT 1").toString();
        StockLedger::SerialUnit u;
        u.rowId = unit[0].toLongLong();
        u.productCode = unit[1].toString();
        u.warehouseCode = unit[2].toString();
        u.serial = unit[3].toString();
        lend.addLine(u.productCode, 1, {u});
        const QString lent = LoanPosting::postLend(lend);
        if (converted) {
            LoanDraft c(LoanDraft::Kind::Conversion);
            c.header.date = lend.header.date;
            c.header.salespersonCode = lend.header.salespersonCode;
            c.header.accountCode = cell("SELECT bianhao FROM gscc ORDER BY rowid LIMIT 1").toString();
            c.handOver(LoanQueries::handedOver({0, lent}));
            const QString sale = LoanPosting::postConversion(c);
            QCOMPARE(problems().join(QLatin1Char('\n')), QString());
            // the delete as a plain sale's: money back, the sale gone, stock and unit back
            exec("UPDATE gscc SET jine = jine - (SELECT sfjine FROM yewuzhu WHERE liushuihao = ?) WHERE bianhao = ?",
                 {sale, c.header.accountCode});
            exec("DELETE FROM gsccmx WHERE gl = 'yewuzhu' AND lsh = ?", {sale});
            for (const char* t : {"yewuzhu", "yewuc"})
                exec(QStringLiteral("DELETE FROM %1 WHERE liushuihao = ?").arg(QLatin1String(t)), {sale});
            exec("DELETE FROM khjiehuo WHERE bianhao = ?", {sale});
            exec("UPDATE jiehuo SET shuliang = shuliang + 1 WHERE khbianhao = ? AND spbianhao = ?",
                 {lend.header.customerCode, u.productCode});
            exec("UPDATE kc SET kcshuliang = kcshuliang + 1 WHERE spbianhao = ? AND ckbianhao = ?", {u.productCode, u.warehouseCode});
        } else {
            QCOMPARE(problems().join(QLatin1Char('\n')), QString());
            exec("UPDATE kc SET kcshuliang = kcshuliang + 1 WHERE spbianhao = ? AND ckbianhao = ?", {u.productCode, u.warehouseCode});
        }
        exec("UPDATE spch SET sl = 1 WHERE rowid = ?", {u.rowId});
        const QString found = problems().join(QLatin1Char('\n'));
        QVERIFY2(found.contains(expected), qPrintable(found));
    }

    // The unit rules follow the unit by its row, not its text: the states the desk makes pass (a
    // phone bought under the text a renamed unit's earlier documents list, a return into another
    // warehouse than the sale's deleted, a phone returned to the supplier, bought again and
    // renamed, a new phone then bought under the text it left with; a loan conversion's or a
    // return's delete after a rename), and a history row keeping another text than its document
    // wrote, a unit's mark against its documents, or a phone that left standing again under
    // another row beside its history, are caught.
    void unitRulesFollowTheUnit_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as the desk leaves it") << "" << "";
        QTest::newRow("history row with another text")
            << "UPDATE spchyd SET ch1 = 'X-9' WHERE id = (SELECT max(id) FROM spchyd WHERE ch1 = 'X-1')"
            << "unit's last move names a document that does not list it: X-1 jh";
        QTest::newRow("a unit sold under an older text marked in stock")
            << "UPDATE spch SET sl = 1 WHERE ch1 = 'S-1N';"
               "UPDATE kc SET kcshuliang = kcshuliang + 1 WHERE spbianhao = 'P1' AND ckbianhao = 'CK1'"
            << "serial marks (serial, in stock, sold times more than returned; in stock empty: no unit): S-1N 1 1";
        QTest::newRow("a phone gone stands again under another row")
            << "INSERT INTO spch (rowid, spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES ((SELECT max(chid) + 100 FROM spchyd), "
               "'P1', '2024-09-02', 1, 'CK1', 'G-1', '');"
               "UPDATE kc SET kcshuliang = kcshuliang + 1 WHERE spbianhao = 'P1' AND ckbianhao = 'CK1'"
            << "unit returned to the supplier stands again under another row (serial, return, row): G-1";
        // The buy-back's delete as it went through before it asked for the text: the phone back
        // to gone under Z-1 beside the new phone that carries Z-1.
        QTest::newRow("a buy-back deleted beside the phone that carries the text")
            << "DELETE FROM spchyd WHERE chid = (SELECT rowid FROM spch WHERE ch1 = 'Z-1V') "
               "AND id > (SELECT max(id) FROM spchyd WHERE gl = 'gsth' AND ch1 = 'Z-1');"
               "DELETE FROM spch WHERE ch1 = 'Z-1V';"
               "UPDATE kc SET kcshuliang = kcshuliang - 1 WHERE spbianhao = 'P1' AND ckbianhao = 'CK1'"
            << "unit returned to the supplier stands again under another row (serial, return, row): Z-1";
    }
    void unitRulesFollowTheUnit()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        using namespace UnitDocuments;
        loadShop();
        exec("DELETE FROM spch WHERE spbianhao = 'P1'");
        exec("DELETE FROM kc WHERE spbianhao = 'P1'");
        exec("UPDATE gscc SET jine = 0 WHERE bianhao = 'ZH1'");
        const auto renamed = [this](const QString& from, const QString& to) {
            QCOMPARE(SerialTrace::rename(SerialTrace::status(from).unitRowId, from, to), QString());
        };
        purchase("X-1");
        renamed("X-1", "Y-1");
        purchase("X-1");
        purchase("Q-1");
        sell("Q-1");
        const Stored back = takeBack("Q-1", "KH1", "CK2");
        back.remove(back.number);
        purchase("Z-1");
        returnToSupplier("Z-1");
        purchase("Z-1");
        renamed("Z-1", "Z-1V");
        purchase("Z-1");   // a new phone under the text the returned one left with
        purchase("G-1");
        returnToSupplier("G-1");
        // converted, taken back, renamed and sold again, all deleted: lent again, its lend row
        // listing the text it has now, the lend's history row the text the lend wrote
        purchase("L-1");
        const QList<Stored> loanRound{convert(lend("L-1")), takeBack("L-1")};
        renamed("L-1", "L-1N");
        const Stored soldAgain = sell("L-1N");
        for (const Stored& d : QList<Stored>{soldAgain, loanRound[1], loanRound[0]})
            d.remove(d.number);
        QCOMPARE(cell("SELECT ch1 FROM khjiehuo WHERE jh = 'j' AND ch1 LIKE 'L-1%'").toString(), QString("L-1N"));
        // sold, taken back, renamed and sold again, the last two deleted: sold by the first sale,
        // which lists the text it had then
        purchase("S-1");
        sell("S-1");
        const Stored backOnce = takeBack("S-1");
        renamed("S-1", "S-1N");
        const Stored soldRenamed = sell("S-1N");
        soldRenamed.remove(soldRenamed.number);
        backOnce.remove(backOnce.number);
        QCOMPARE(problems().join(QLatin1Char('\n')), QString());
        if (damage.isEmpty())
            return;
        for (const QString& statement : damage.split(QLatin1Char(';')))
            exec(statement);
        const QString found = problems().join(QLatin1Char('\n'));
        QVERIFY2(found.contains(expected), qPrintable(found));
    }

    // Opening stock is a move like a document's: the shop's opening stock of a bundle's
    // component (two warehouses) passes with its openings and shows without them.
    void openingStockIsAMove()
    {
        ShopCheck::Openings openings = ShopFolder::readOpenings(env->root());
        QCOMPARE(openings.stock.size(), 2);
        QCOMPARE(ShopCheck::problems(dm().db(), openings), QStringList());
        openings.stock.removeLast();
        const QString found = ShopCheck::problems(dm().db(), openings).join('\n');
        QVERIFY2(found.contains("stock differs from what moved it (product, warehouse or * over all, stock, documents with "
                                "counts and openings, made by bundles, units in stock, units moved): SPZT03 * "),
                 qPrintable(found));
    }

    // An opening balance typed into a customer's or supplier's dialog is an opening, as opening
    // stock is: the openings' party row and the party's ledger rows (a payment on account on top)
    // make its balance; a balance typed without its row in the openings, or listed at another
    // amount, shows.
    void typedOpeningBalancesAreOpenings_data()
    {
        QTest::addColumn<QString>("table");      // khinfo or gy
        QTest::addColumn<QString>("column");     // the balance column the dialog writes
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("listed");     // the amount the openings list; empty: none
        QTest::addColumn<QString>("expected");   // the start of the problem; empty: sound
        QTest::newRow("customer 初期应收 100") << "khinfo" << "qiankuanje" << "100" << "100" << "";
        QTest::newRow("customer 初期应付 80.5") << "khinfo" << "yucunje" << "80.5" << "80.5" << "";
        QTest::newRow("supplier 期初应付 50") << "gy" << "yucunje" << "50" << "50" << "";
        QTest::newRow("supplier 期初应收 12.34") << "gy" << "qiankuanje" << "12.34" << "12.34" << "";
        QTest::newRow("customer 初期应收 not in the openings")
            << "khinfo" << "qiankuanje" << "100" << "" << "customer balance differs from its ledger rows";
        QTest::newRow("supplier 期初应付 listed a fen less")
            << "gy" << "yucunje" << "50" << "49.99" << "supplier balance differs from its ledger rows";
    }
    void typedOpeningBalancesAreOpenings()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, listed);
        QFETCH(QString, expected);
        const bool customer = table == "khinfo";
        const MasterRecords::Saved saved = MasterRecords::save(
            customer ? PartyKinds::customer() : PartyKinds::supplier(), MasterRecords::Mode::Add, {},
            {{"mingcheng", "期初往来"}, {"zhengjianlx", "身份证"}, {"kehulx", "普通客户"}, {column, typed}});
        QVERIFY2(saved.ok(), qPrintable(saved.refusal));
        QCOMPARE(Money::fromVariant(cell(QString("SELECT %1 FROM %2 WHERE bianhao = ?").arg(column, table), {saved.code})),
                 *Money::parse(typed));
        PartyMoney::pay(customer ? PartyMoney::Party::Customer : PartyMoney::Party::Supplier, saved.code,
                        PartyMoney::Direction::PartyPays,
                        {Money::fromUnits(300000), cell("SELECT bianhao FROM yewuyuan ORDER BY rowid LIMIT 1").toString(),
                         cell("SELECT bianhao FROM gscc ORDER BY rowid LIMIT 1").toString(), QString(), QDate(2025, 12, 31)});
        ShopCheck::Openings openings = ShopFolder::readOpenings(env->root());
        if (!listed.isEmpty())
            openings.parties.append({table, saved.code, column, *Money::parse(listed)});
        ShopFolder::writeOpenings(env->root(), openings);   // read back by problems()
        const QString found = problems().join(QLatin1Char('\n'));
        if (expected.isEmpty())
            QCOMPARE(found, QString());
        else
            QVERIFY2(found.contains(expected) && found.contains(saved.code), qPrintable(found));
    }

    // A unit older than the history (opening stock of an upgraded file) is judged by its own rows:
    // renamed onto a text that a renamed unit's purchase line lists (that line is the other unit's
    // by its history), it passes, and so once sold under that text; a line listing its text that
    // no history claims shows it as a unit without a recorded move.
    void unitWithoutHistoryIsJudgedByItsOwnRows_data()
    {
        QTest::addColumn<QString>("then");       // "sell", or a damage
        QTest::addColumn<QString>("expected");   // a word of the problem; empty: sound
        QTest::newRow("renamed onto a renamed unit's old text") << "" << "";
        QTest::newRow("then sold under it") << "sell" << "";
        QTest::newRow("the line's history lost")
            << "DELETE FROM spchyd WHERE gl = 'jh' AND ch1 = 'W-1'" << "unit without a recorded move: W-1";
    }
    void unitWithoutHistoryIsJudgedByItsOwnRows()
    {
        QFETCH(QString, then);
        QFETCH(QString, expected);
        SampleShop::load({0, {"U-1"}});   // U-1 in stock in CK1 with its stock row, no history
        const ShopCheck::Openings openings = ShopFolder::readOpenings(env->root());
        const auto renamed = [](const QString& from, const QString& to) {
            QCOMPARE(SerialTrace::rename(SerialTrace::status(from).unitRowId, from, to), QString());
        };
        UnitDocuments::purchase("W-1");
        renamed("W-1", "W-1V");
        renamed("U-1", "W-1");
        QCOMPARE(ShopCheck::problems(dm().db(), openings).join(QLatin1Char('\n')), QString());
        if (then == "sell")
            UnitDocuments::sell("W-1");
        else if (!then.isEmpty())
            exec(then);
        const QString found = ShopCheck::problems(dm().db(), openings).join(QLatin1Char('\n'));
        if (expected.isEmpty())
            QCOMPARE(found, QString());
        else
            QVERIFY2(found.contains(expected), qPrintable(found));
    }

    // Every account is its opening plus its journal, a sale converted from a loan included: the
    // money it took needs its journal row like any sale's.
    void accountsHoldEveryRow()
    {
        const auto accountProblems = [this] {
            QStringList found;
            for (const QString& p : problems())
                if (p.startsWith(QStringLiteral("account ")) || p.contains(QStringLiteral("journal row")))
                    found << p;
            return found;
        };
        exec("INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZHX', '手工帐户', 100)");
        QCOMPARE(accountProblems(), QStringList{QStringLiteral("account ZHX: balance 100.00, opening plus journal 0.00")});
        exec("INSERT INTO gsccmx (kahao, jine, mx) VALUES ('ZHX', 100, '手工')");
        QCOMPARE(accountProblems(), QStringList());

        const QString account = cell("SELECT bianhao FROM gscc ORDER BY rowid LIMIT 1").toString();
        const Money before = Money::fromVariant(cell("SELECT jine FROM gscc WHERE bianhao = ?", {account}));
        exec("UPDATE gscc SET jine = jine + 50 WHERE bianhao = ?", {account});
        exec("INSERT INTO yewuzhu (liushuihao, sfpf, sfjine, gscc) VALUES ('JHXS-T', '借货转销售', 50, ?)", {account});
        QCOMPARE(accountProblems(),
                 (QStringList{QStringLiteral("yewuzhu without journal row: JHXS-T"),
                              QStringLiteral("account %1: balance %2, opening plus journal %3")
                                  .arg(account, (before + Money::fromUnits(500000)).toString(), before.toString())}));
        exec("INSERT INTO gsccmx (kahao, jine, mx, gl, lsh) VALUES (?, 50, '借货转销售', 'yewuzhu', 'JHXS-T')", {account});
        QCOMPARE(accountProblems(), QStringList());
    }

    // The day totals hold the count of lines with a cost like every other figure: a count off by
    // one, or a line whose cost went without the triggers, is reported; the lines' own change
    // through the triggers is not.
    void salesDayTotalsCountLinesWithACost()
    {
        const QString line = QStringLiteral("(SELECT min(rowid) FROM yewuc WHERE avgprice IS NOT NULL AND xsrq IS NOT NULL)");
        exec("UPDATE yewuc SET avgprice = NULL WHERE rowid = " + line);
        QCOMPARE(problems().join(QLatin1Char('\n')), QString());
        exec("UPDATE tjxsri SET nc = nc + 1 WHERE rowid = (SELECT min(rowid) FROM tjxsri WHERE kind = 2)");
        QVERIFY(problems().join('\n').contains("sales day totals differ"));
        exec("UPDATE tjxsri SET nc = nc - 1 WHERE rowid = (SELECT min(rowid) FROM tjxsri WHERE kind = 2)");
        QCOMPARE(problems().join(QLatin1Char('\n')), QString());
        exec("DROP TRIGGER tjxsri_yewuc_u");
        exec("UPDATE yewuc SET avgprice = 1 WHERE rowid = (SELECT min(rowid) FROM yewuc WHERE avgprice IS NULL AND xsrq IS NOT NULL)");
        const QString found = problems().join('\n');
        QVERIFY2(found.contains("sales day totals differ") && found.contains("without their triggers"), qPrintable(found));
    }

    // Every account is held to its opening plus its journal to the ten-thousandth: an account
    // moved by a sub-fen amount its journal row does not state is caught, as is money
    // journalled to an account that is gone; a sale of sub-fen total posted as the desk posts it
    // leaves the accounts sound.
    void accountsHeldExactly_data()
    {
        QTest::addColumn<QString>("damage");   // ? is the first account's code
        QTest::addColumn<QString>("moved");    // what the damage moved that account by
        QTest::addColumn<QString>("expected"); // the account problem; %1 the account, %2 / %3 its balance
                                               // and its opening plus journal (4 places); empty: none
        QTest::newRow("half a fen more") << "UPDATE gscc SET jine = jine + 0.005 WHERE bianhao = ?" << "0.005"
                                         << "account %1: balance %2, opening plus journal %3";
        QTest::newRow("a ten-thousandth less") << "UPDATE gscc SET jine = jine - 0.0001 WHERE bianhao = ?" << "-0.0001"
                                               << "account %1: balance %2, opening plus journal %3";
        QTest::newRow("journal row of an account gone")
            << "INSERT INTO gsccmx (kahao, jine, mx) VALUES ('ZH-GONE', 9.51, '手工')" << "0"
            << "account ZH-GONE: no such account, journal 9.51";
        QTest::newRow("sale of a discounted line") << "sale" << "9.51" << "";
    }
    void accountsHeldExactly()
    {
        QFETCH(QString, damage);
        QFETCH(QString, moved);
        QFETCH(QString, expected);
        const QString account = cell("SELECT bianhao FROM gscc ORDER BY rowid LIMIT 1").toString();
        const Money before = Money::fromVariant(cell("SELECT jine FROM gscc WHERE bianhao = ?", {account}));
        if (damage == "sale") {
            // 10.01 x 0.95 = 9.5095 due and paid: the journal row states 9.51, the account moves 9.51.
            SaleDraft d;
            d.setWarehouse(cell("SELECT bianhao FROM ck ORDER BY rowid LIMIT 1").toString());
            d.header.date = QDate(2025, 6, 1);
            d.header.customerCode = cell("SELECT bianhao FROM khinfo ORDER BY rowid LIMIT 1").toString();
            d.header.salespersonCode = cell("SELECT bianhao FROM yewuyuan ORDER BY rowid LIMIT 1").toString();
            d.header.accountCode = account;
            SaleLine l;
            l.productCode = cell("SELECT bianhao FROM sp ORDER BY sfjkc = '否' DESC, rowid LIMIT 1").toString();
            QVERIFY(!l.productCode.isEmpty());
            l.warehouseCode = d.warehouseCode();
            l.price = Money::fromDouble(10.01);
            l.discount = 0.95;
            l.subtotal = l.price * l.discount;
            d.appendLine(l.toMap());
            d.recomputeDue();
            d.header.paid = d.header.due;
            QCOMPARE(d.header.paid, Money::fromDouble(9.5095));
            SalePosting::post(d);
        } else {
            exec(damage, damage.contains('?') ? QVariantList{account} : QVariantList{});
        }
        QCOMPARE(Money::fromVariant(cell("SELECT jine FROM gscc WHERE bianhao = ?", {account})),
                 before + *Money::parse(moved));
        QStringList found;
        for (const QString& p : problems())
            if (p.startsWith(QStringLiteral("account ")))
                found << p;
        const QStringList wanted = expected.isEmpty() ? QStringList()
            : QStringList{expected.contains("%1") ? expected.arg(account, (before + *Money::parse(moved)).toString(4),
                                                                 before.toString(4))
                                                  : expected};
        QCOMPARE(found, wanted);
    }

    // The shop set back as a file of an older version left it, then upgraded. Before the unit
    // history (versions 0 and 3, the history dropped): the rebuilt history agrees with every unit,
    // those whose sale's number was drawn before their purchase among them; a unit whose documents
    // fit only against their dates (sold in a sale dated before the transfer that brought it) or
    // not at all (renamed) is left undecided, without history, and so is a text whose documents of
    // one day only their numbers would order (a purchase under a number drawn before the return to
    // the supplier it buys back); a unit renamed before the history was kept is judged by where it
    // stands. Version 6 kept every row of a unit under its text now: the fill gives each row back
    // the text its document wrote, of another product for a phone bought back as one, and where
    // it cannot tell two renamed units of one document apart leaves their texts undecided.
    void upgradedShopIsSound_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QStringList>("undecided");
        const QStringList beforeHistory{"ZT-S1", "ZT-R1", "ZT-R1A", "ZT-D1A"};
        QTest::newRow("version 0") << 0 << beforeHistory;
        QTest::newRow("version 3") << 3 << beforeHistory;
        QTest::newRow("version 6") << 6 << QStringList{"ZT-S5", "ZT-S6"};
    }
    void upgradedShopIsSound()
    {
        QFETCH(int, version);
        QFETCH(QStringList, undecided);
        const QStringList keptRows = Db::rows("SELECT ch1, gl, lsh FROM spchyd WHERE ch1 LIKE 'ZT-D%' ORDER BY id");
        QCOMPARE(ShopCli::setBack(dm().db().databaseName(), version), QString());
        QCOMPARE(Schema::storedVersion(dm().db()), version);
        SchemaUpgrade().run();
        QCOMPARE(Schema::storedVersion(dm().db()), Schema::CurrentVersion);
        QCOMPARE(problems().join(QLatin1Char('\n')), QString());
        const QStringList found = Db::rows("SELECT ch1 FROM spchwd");
        for (const QString& text : std::as_const(undecided))
            QVERIFY2(found.contains(text), qPrintable(text));
        // the phones bought back, under a drawn number or as another product: their rows as kept
        if (version == 6)
            QCOMPARE(Db::rows("SELECT ch1, gl, lsh FROM spchyd WHERE ch1 LIKE 'ZT-D%' ORDER BY id"), keptRows);
    }

    // Every kind is generated; one whose documents are gone is named (the loans, sharing one
    // table, by their numbers: the lends left do not stand for the give-backs).
    void absentKindsAreNamed_data()
    {
        QTest::addColumn<QString>("removal");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("as generated") << "" << QStringList();
        QTest::newRow("reservations") << "DELETE FROM khydc; DELETE FROM khyd" << QStringList{"客户预定"};
        QTest::newRow("give-backs, lends kept") << "DELETE FROM khjiehuo WHERE bianhao LIKE 'KHHH%'" << QStringList{"客户还货"};
        QTest::newRow("every loan row") << "DELETE FROM khjiehuo" << QStringList{"客户借货", "客户还货", "借货转销售"};
        QTest::newRow("repairs") << "DELETE FROM spwx; DELETE FROM wlspwx" << QStringList{"售后维修", "专业维修"};
    }
    void absentKindsAreNamed()
    {
        QFETCH(QString, removal);
        QFETCH(QStringList, absent);
        for (const QString& statement : removal.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            exec(statement);
        QCOMPARE(ShopGenerator::absentKinds(dm().db(), Documents::all()), absent);
    }

    // The fault loop tries every kind; a kind left out of every operation, or one the table
    // never heard of (a kind newly described), is named, and only it.
    void faultLoopCoversEveryKind()
    {
        QCOMPARE(FaultOps::uncovered(FaultOps::coverage(), Documents::all()), QStringList());
        for (const Documents::Kind* k : Documents::all()) {
            QList<FaultOps::Coverage> without = FaultOps::coverage();
            for (FaultOps::Coverage& c : without)
                c.kinds.removeAll(k->id);
            QCOMPARE(FaultOps::uncovered(without, Documents::all()), QStringList{"no fault operation posts " + k->name});
        }
        Documents::Kind added;
        added.id = static_cast<Documents::KindId>(99);
        added.name = QStringLiteral("调价单");
        QList<const Documents::Kind*> kinds = Documents::all();
        kinds << &added;
        QCOMPARE(FaultOps::uncovered(FaultOps::coverage(), kinds), QStringList{"no fault operation posts 调价单"});
    }

    // Every state a fault operation names is made by its own code: by prepare, so that every kill
    // finds it held, and by the loop itself, which holds it from the run that made it on (the
    // shop sound at the end); a state no longer made is named.
    void faultLoopsMakeTheStatesTheyName_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("prepared");
        for (const FaultOps::NamedState& s : FaultOps::namedStates())
            for (const bool prepared : {true, false})
                if (FaultOps::has(s.op))   // not the upgrade's, which the generator makes
                    QTest::newRow(qPrintable(QStringLiteral("%1: %2%3").arg(s.op, s.name, prepared ? ", prepared" : "")))
                        << s.op << s.name << prepared;
    }
    void faultLoopsMakeTheStatesTheyName()
    {
        QFETCH(QString, op);
        QFETCH(QString, name);
        QFETCH(bool, prepared);
        const QStringList pristine = FaultOps::stateValues(op);
        const auto held = [&] { return !FaultOps::statesNotHeld(op, pristine).contains(name); };
        QVERIFY(!held());
        int madeIn = 0;
        if (prepared) {
            FaultOps::prepare(op);
            QVERIFY2(held(), qPrintable(QStringLiteral("prepare of %1 does not make the state: %2").arg(op, name)));
        }
        ShopRandom rnd(3);
        constexpr int Runs = 6;
        for (int run = 1; run <= Runs; ++run) {
            FaultOps::runOnce(op, rnd);
            if (madeIn == 0 && held())
                madeIn = run;
            QVERIFY2(madeIn == 0 || held(), qPrintable(QStringLiteral("%1 no longer holds the state after run %3: %2").arg(op, name).arg(run)));
        }
        QVERIFY2(madeIn > 0, qPrintable(QStringLiteral("%1 did not make the state in %3 runs: %2").arg(op, name).arg(Runs)));
        QCOMPARE(problems().join(QLatin1Char('\n')), QString());
    }

    // The states the upgrade's copies are tried on are the generated shop's (the operation has no
    // loop): each is held, and a shop without its documents is told.
    void generatedShopHoldsTheUpgradeStates()
    {
        for (const FaultOps::NamedState& s : FaultOps::namedStates())
            if (s.op == "upgrade")
                QVERIFY2(s.value().toInt() > 0, qPrintable(s.name));
        exec("DELETE FROM spchyd WHERE gl = 'gsth'");
        for (const FaultOps::NamedState& s : FaultOps::namedStates())
            if (s.op == "upgrade")
                QCOMPARE(s.value(), QString("0"));
    }

    // Whole as they are: a points document and a payment on account have no number, an order
    // may be saved before its lines.
    void wholeRowsPass()
    {
        // payments on account, with the balances they raised
        exec("INSERT INTO khhk (riqi, khbianhao, leixing, jine, caozuo) VALUES ('2025-01-01', 'KH000001', '减欠款', 1, '')");
        exec("UPDATE khinfo SET yucunje = yucunje + 1 WHERE bianhao = 'KH000001'");
        exec("INSERT INTO gyhk (riqi, khbianhao, leixing, jine) VALUES ('2025-01-01', 'GY0001', '减应付', 1)");
        exec("UPDATE gy SET qiankuanje = qiankuanje + 1 WHERE bianhao = 'GY0001'");
        exec("INSERT INTO jfmx (khbianhao, rq, jf, djh) VALUES ('KH000001', '2025-01-01', 1, '')");
        exec("INSERT INTO jfmx (khbianhao, rq, jf) VALUES ('KH000001', '2025-01-01', 1)");
        exec("INSERT INTO khyd (liushuihao, zshuliang) VALUES ('KHYD1', 0)");
        exec("INSERT INTO gsydjh (liushuihao, zshuliang) VALUES ('GSYD1', 3)");
        exec("INSERT INTO gsydc (liushuihao, spbianhao, shuliang) VALUES ('GSYD1', 'P', 1), ('GSYD1', 'Q', 2)");
        exec("INSERT INTO spwx (bianhao, kb, sfqz) VALUES ('SHWX-R', '送修', '否')");   // registered: nothing settled yet
        QCOMPARE(problems().join(QLatin1Char('\n')), QString());
    }
};

QTEST_GUILESS_MAIN(TestShopCheck)
#include "tst_shopcheck.moc"
