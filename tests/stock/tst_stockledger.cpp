// The stock and serial ledger against a real database: exact kc and spch effects, case-blind
// codes and serials, inverse moves and rollback inside the caller's transaction.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "stock/StockLedger.h"
#include "support/DbFixture.h"

#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <limits>

namespace {
using Db::exec;
int count(const QString& sql, const QVariantList& binds = {}) { return Db::cell(sql, binds).toInt(); }

// Every row of kc (in a fixed order: a recreated row gets a new rowid) and of spch with its rowid
// (a unit keeps its row).
QStringList snapshot()
{
    return Db::rows("SELECT spbianhao, kcshuliang, ckbianhao FROM kc ORDER BY 1, 3")
        + Db::rows("SELECT rowid, * FROM spch ORDER BY rowid");
}

// The document the checked changes of these tests belong to.
const StockLedger::Mover Doc = StockLedger::postedBy("yewuzhu", "XS1");

qint64 addSerial(const QString& product, const QString& warehouse, const QString& serial, int sl)
{
    exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES (?, '2024-05-01', ?, ?, ?, '')",
         {product, sl, warehouse, serial});
    return Sql::scalar(dm().db(), "SELECT max(rowid) FROM spch").toLongLong();
}
}

class TestStockLedger : public DbFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openShop());
    }

    // A signed move on an existing or missing row: the row's exact quantity afterwards, and
    // codes matched regardless of case (no second row).
    void move_data()
    {
        QTest::addColumn<QVariant>("before");   // invalid: no row
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("after");
        QTest::newRow("raise existing") << QVariant(5.0) << "SP1" << "CK1" << 3.0 << 8.0;
        QTest::newRow("lower existing") << QVariant(5.0) << "SP1" << "CK1" << -2.0 << 3.0;
        QTest::newRow("below zero") << QVariant(1.0) << "SP1" << "CK1" << -3.0 << -2.0;
        QTest::newRow("missing row, out") << QVariant() << "SP1" << "CK1" << -2.0 << -2.0;
        QTest::newRow("missing row, in") << QVariant() << "SP1" << "CK1" << 4.5 << 4.5;
        QTest::newRow("other case") << QVariant(5.0) << "sp1" << "ck1" << -1.0 << 4.0;
        QTest::newRow("back to zero exactly") << QVariant(0.3) << "SP1" << "CK1" << -0.1 - 0.2 << 0.0;
        QTest::newRow("rounded to 4 decimals") << QVariant(1.0) << "SP1" << "CK1" << 0.123456 << 1.1235;
    }
    void move()
    {
        QFETCH(QVariant, before);
        QFETCH(QString, product);
        QFETCH(QString, warehouse);
        QFETCH(double, qty);
        QFETCH(double, after);
        if (before.isValid())
            exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP1', ?, 'CK1')", {before});
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP1', 7, 'CK2')");   // untouched
        QCOMPARE(StockLedger::move(product, warehouse, qty), after);
        QCOMPARE(count("SELECT count(*) FROM kc WHERE spbianhao = 'SP1' AND ckbianhao = 'CK1'"), 1);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT kcshuliang FROM kc WHERE ckbianhao = 'CK1'").toDouble(), after);
        if (after == 0)
            QVERIFY(count("SELECT count(*) FROM kc WHERE ckbianhao = 'CK1' AND kcshuliang = 0") == 1);
        QCOMPARE(StockLedger::quantity("SP1", "CK2"), 7.0);
        QCOMPARE(count("SELECT count(*) FROM kc"), 2);
    }

    void badMoveIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(AppError, StockLedger::move("", "CK1", 1));
        QVERIFY_THROWS_EXCEPTION(AppError, StockLedger::move("SP1", "", 1));
        QVERIFY_THROWS_EXCEPTION(AppError, StockLedger::move("SP1", "CK1", std::numeric_limits<double>::quiet_NaN()));
        QCOMPARE(count("SELECT count(*) FROM kc"), 0);
    }

    // Lines moved in and then the inverse moves plus the purge leave kc as it was.
    void moveAndInverseLeaveStockAsBefore()
    {
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP1', 2, 'CK1'), ('SP2', 1, 'CK2')");
        const QStringList before = snapshot();
        const QList<std::tuple<QString, QString, double>> lines = {
            {"SP1", "CK1", 1.5}, {"SP1", "CK1", 0.7}, {"SP3", "CK1", 2}, {"sp2", "CK2", -1}};
        for (const auto& [p, w, q] : lines)
            StockLedger::move(p, w, -q);
        QCOMPARE(StockLedger::quantity("SP3", "CK1"), -2.0);
        for (const auto& [p, w, q] : lines)
            StockLedger::move(p, w, q);
        StockLedger::purgeZeroRows();
        QCOMPARE(snapshot(), before);
    }

    void purgeRemovesExactZerosEverywhere()
    {
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES "
             "('SP1', 0, 'CK1'), ('SP1', 0, 'CK2'), ('SP2', 0.0001, 'CK1'), ('SP2', -1, 'CK2')");
        QCOMPARE(StockLedger::purgeZeroRows(), 2);
        QCOMPARE(count("SELECT count(*) FROM kc"), 2);
        QCOMPARE(count("SELECT count(*) FROM kc WHERE spbianhao = 'SP1'"), 0);
    }

    // Serial lookups ignore case; a serial with several rows gives the one in stock.
    void serialLookups()
    {
        const qint64 sold = addSerial("SP1", "CK1", "ab12X", 0);
        const qint64 back = addSerial("SP1", "CK2", "AB12x", 1);
        const qint64 other = addSerial("SP1", "CK1", "CD34", 1);
        addSerial("SP1", "CK2", "EF56", 0);
        addSerial("SP2", "CK1", "GH78", 1);

        const auto unit = StockLedger::unitOf("Ab12X");
        QVERIFY(unit.has_value());
        QCOMPARE(unit->rowId, back);
        QCOMPARE(unit->productCode, QString("SP1"));
        QCOMPARE(unit->warehouseCode, QString("CK2"));
        QCOMPARE(unit->serial, QString("AB12x"));
        QCOMPARE(unit->date, QDate(2024, 5, 1));
        QVERIFY(unit->inStock);

        exec("UPDATE spch SET sl = 0 WHERE rowid = ?", {back});
        QCOMPARE(StockLedger::unitOf("ab12x")->rowId, back);   // none in stock: the latest row
        exec("UPDATE spch SET sl = 1 WHERE rowid = ?", {sold});
        QCOMPARE(StockLedger::unitOf("ab12x")->rowId, sold);
        QVERIFY(!StockLedger::unitOf("AB12").has_value());     // exact, not a prefix
        QVERIFY(!StockLedger::unitOf("").has_value());

        const QList<StockLedger::SerialUnit> inStock = StockLedger::unitsInStock("sp1", "ck1");
        QCOMPARE(inStock.size(), 2);
        QCOMPARE(inStock.at(0).rowId, sold);
        QCOMPARE(inStock.at(1).rowId, other);
        QVERIFY(StockLedger::unitsInStock("SP1", "CK3").isEmpty());

        // the unit of an exact serial for a product, warehouse and mark
        QCOMPARE(StockLedger::unitIn("sp1", "ck1", "AB12X", true)->rowId, sold);
        QVERIFY(!StockLedger::unitIn("SP1", "CK1", "ab12x", false).has_value());   // sold one now back
        QCOMPARE(StockLedger::unitIn("SP1", "CK2", "ab12x", false)->rowId, back);
        QVERIFY(!StockLedger::unitIn("SP2", "CK1", "CD34", true).has_value());     // other product
        QVERIFY(!StockLedger::unitIn("SP1", "CK1", "CD3", true).has_value());      // exact only
    }

    // The checked changes of units held by a document: each changes exactly the units as held;
    // the first that is no longer so (marked otherwise, moved, another product, gone, listed
    // twice) refuses the whole call naming it and the warehouse it was held in (its name, else its
    // code), and nothing is changed. Units: H-1, H-2 in stock in CK1 (一号仓), O-1, O-2 out of
    // stock there, N-1 in stock in CK3 (no name); the call takes the first and the second unit.
    void checkedUnitChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("meanwhile");   // run on the second unit ('?') before the call
        QTest::addColumn<QString>("result");      // spch rows after, or the refusal
        const QString inStock = "串号%1已不在仓库%2的库存中";
        QTest::newRow("take out") << "takeOut" << "" << "H-1 CK1 0;H-2 CK1 0;O-1 CK1 0;O-2 CK1 0;N-1 CK3 1";
        QTest::newRow("take out, sold") << "takeOut" << "UPDATE spch SET sl = 0 WHERE ch1 = ?" << inStock.arg("H-2", "一号仓");
        QTest::newRow("take out, moved") << "takeOut" << "UPDATE spch SET ckbianhao = 'CK2' WHERE ch1 = ?"
                                         << inStock.arg("H-2", "一号仓");
        QTest::newRow("take out, another product") << "takeOut" << "UPDATE spch SET spbianhao = 'P2' WHERE ch1 = ?"
                                                   << inStock.arg("H-2", "一号仓");
        QTest::newRow("take out, gone") << "takeOut" << "DELETE FROM spch WHERE ch1 = ?" << inStock.arg("H-2", "一号仓");
        QTest::newRow("take out, twice") << "takeOut twice" << "" << inStock.arg("H-1", "一号仓");
        QTest::newRow("take out, warehouse without a name") << "takeOut unnamed" << "UPDATE spch SET sl = 0 WHERE ch1 = ?" << inStock.arg("N-1", "CK3");
        QTest::newRow("relocate") << "relocate" << "" << "H-1 CK2 1;H-2 CK2 1;O-1 CK1 0;O-2 CK1 0;N-1 CK3 1";
        QTest::newRow("relocate, moved") << "relocate" << "UPDATE spch SET ckbianhao = 'CK2' WHERE ch1 = ?"
                                         << inStock.arg("H-2", "一号仓");
        QTest::newRow("remove") << "remove" << "" << "O-1 CK1 0;O-2 CK1 0;N-1 CK3 1";
        QTest::newRow("remove, sold") << "remove" << "UPDATE spch SET sl = 0 WHERE ch1 = ?" << inStock.arg("H-2", "一号仓");
        QTest::newRow("put back where held") << "putBack" << "" << "H-1 CK1 1;H-2 CK1 1;O-1 CK1 1;O-2 CK1 1;N-1 CK3 1";
        QTest::newRow("put back into another") << "putBack CK2" << "" << "H-1 CK1 1;H-2 CK1 1;O-1 CK2 1;O-2 CK2 1;N-1 CK3 1";
        QTest::newRow("put back, in stock again") << "putBack" << "UPDATE spch SET sl = 1 WHERE ch1 = ?" << "串号O-2不行";
        QTest::newRow("put back, moved") << "putBack" << "UPDATE spch SET ckbianhao = 'CK2' WHERE ch1 = ?" << "串号O-2不行";
        QTest::newRow("return sold, from any warehouse") << "returnToStock" << "UPDATE spch SET ckbianhao = 'CK2' WHERE ch1 = ?"
                                                         << "H-1 CK1 1;H-2 CK1 1;O-1 CK3 1;O-2 CK3 1;N-1 CK3 1";
        QTest::newRow("return sold, in stock again") << "returnToStock" << "UPDATE spch SET sl = 1 WHERE ch1 = ?" << "串号O-2不行";
        QTest::newRow("return sold, another product") << "returnToStock" << "UPDATE spch SET spbianhao = 'P2' WHERE ch1 = ?"
                                                      << "串号O-2不行";
        QTest::newRow("require") << "require" << "" << "H-1 CK1 1;H-2 CK1 1;O-1 CK1 0;O-2 CK1 0;N-1 CK3 1";
        QTest::newRow("require, moved") << "require" << "UPDATE spch SET ckbianhao = 'CK2' WHERE ch1 = ?" << "串号O-2不行";
    }
    void checkedUnitChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, meanwhile);
        QFETCH(QString, result);
        exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '一号仓'), ('CK3', '')");
        QHash<QString, StockLedger::SerialUnit> held;
        for (const auto& [serial, warehouse, sl] : QList<std::tuple<QString, QString, int>>{
                 {"H-1", "CK1", 1}, {"H-2", "CK1", 1}, {"O-1", "CK1", 0}, {"O-2", "CK1", 0}, {"N-1", "CK3", 1}}) {
            StockLedger::SerialUnit u;
            u.rowId = addSerial("P1", warehouse, serial, sl);
            u.productCode = "p1";   // codes match regardless of case
            u.warehouseCode = warehouse.toLower();
            u.serial = serial;
            held.insert(serial, u);
        }
        const bool out = change.startsWith("putBack") || change == "returnToStock" || change == "require";
        QList<StockLedger::SerialUnit> units = out ? QList{held["O-1"], held["O-2"]} : QList{held["H-1"], held["H-2"]};
        if (change == "takeOut twice")
            units = {held["H-1"], held["H-1"]};
        else if (change == "takeOut unnamed")
            units = {held["N-1"]};
        if (!meanwhile.isEmpty())
            exec(meanwhile, {units.last().serial});
        const QStringList before = snapshot();
        const QString refusal = "串号%1不行";
        QString error;
        try {
            if (change.startsWith("takeOut"))
                StockLedger::takeOut(Doc, units);
            else if (change == "relocate")
                StockLedger::relocate(Doc, units, "CK2");
            else if (change == "remove")
                StockLedger::removeUnits(Doc, units);
            else if (change == "putBack")
                StockLedger::putBack(Doc, units, {}, refusal);
            else if (change == "putBack CK2")
                StockLedger::putBack(Doc, units, "CK2", refusal);
            else if (change == "returnToStock")
                StockLedger::returnToStock(Doc, units, "CK3", refusal);
            else
                StockLedger::requireUnits(Doc, units, false, refusal);
        } catch (const AppError& e) {
            error = e.message();
        }
        if (result.contains(';')) {
            QCOMPARE(error, QString());
            QStringList rows;
            QSqlQuery q = Sql::query(dm().db(), "SELECT ch1, ckbianhao, sl FROM spch ORDER BY rowid");
            while (q.next())
                rows << QString("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
            QCOMPARE(rows.join(';'), result);
        } else {
            QCOMPARE(error, result);
            QCOMPARE(snapshot(), before);
        }
    }

    // A new unit only while no row carries its serial in any case; the serial edit only while the
    // unit still carries the serial shown and is in stock.
    void addUnitAndSerialText()
    {
        const qint64 a = StockLedger::addUnit(Doc, "P1", "CK1", " A-1 ", QDate(2024, 5, 1));
        QVERIFY(a > 0);
        QCOMPARE(StockLedger::addUnit(Doc, "P2", "CK2", "a-1", QDate(2024, 5, 2)), 0);
        QCOMPARE(count("SELECT count(*) FROM spch"), 1);
        QCOMPARE(Sql::scalar(dm().db(), "SELECT ch1 || sl || ckbianhao || rq FROM spch").toString(), QString("A-11CK12024-05-01"));
        QVERIFY_THROWS_EXCEPTION(AppError, StockLedger::addUnit(Doc, "P1", "CK1", " ", QDate(2024, 5, 1)));

        QVERIFY(!StockLedger::setSerialText(a, "A-2", "B-1"));   // not the serial shown
        QVERIFY(StockLedger::setSerialText(a, "a-1", "B-1"));
        QVERIFY(!StockLedger::setSerialText(a, "A-1", "C-1"));   // renamed since
        exec("UPDATE spch SET sl = 0");
        QVERIFY(!StockLedger::setSerialText(a, "B-1", "C-1"));   // sold since
        QCOMPARE(Sql::scalar(dm().db(), "SELECT ch1 FROM spch").toString(), QString("B-1"));
    }

    // The ledger joins the caller's transaction: a later failure undoes its writes.
    void failureInCallersTransactionRollsBack()
    {
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP1', 2, 'CK1')");
        const qint64 s = addSerial("SP1", "CK1", "S1", 1);
        const QStringList before = snapshot();
        try {
            Transaction t(dm().db());
            StockLedger::move("SP1", "CK1", -1);
            StockLedger::move("SP9", "CK1", -1);
            StockLedger::SerialUnit u;
            u.rowId = s;
            u.productCode = "SP1";
            u.warehouseCode = "CK1";
            u.serial = "S1-NEW";   // taken under the text it carries now
            QVERIFY(StockLedger::setSerialText(s, "S1", "S1-NEW"));
            StockLedger::takeOut(Doc, {u});
            StockLedger::purgeZeroRows();
            Sql::exec(dm().db(), "INSERT INTO no_such_table VALUES (1)");
            t.commit();
            QFAIL("the failing statement did not throw");
        } catch (const DbError&) {
        }
        QVERIFY(!Transaction::isActive(dm().db()));
        QCOMPARE(snapshot(), before);
    }

    // A document's units as it left them: the rowids in line order, or the refusal naming the
    // first serial that is not so. Units: A in CK1 in stock, b in CK1 sold, C sold in CK2,
    // D sold and listed by a lend line as still out, E of another product in stock in CK1.
    void unitsAsLeft_data()
    {
        QTest::addColumn<QStringList>("serials");   // one line in CK1
        QTest::addColumn<bool>("inStock");
        QTest::addColumn<QString>("refused");       // empty: accepted
        QTest::newRow("in stock, other case") << QStringList{"a"} << true << "";
        QTest::newRow("sold") << QStringList{"B"} << false << "";
        QTest::newRow("not in stock") << QStringList{"A", "b"} << true << "b";
        QTest::newRow("other warehouse") << QStringList{"C"} << false << "C";
        QTest::newRow("other product") << QStringList{"E"} << true << "E";
        QTest::newRow("unknown") << QStringList{"ZZ"} << false << "ZZ";
        QTest::newRow("listed twice") << QStringList{"b", "B"} << false << "B";
        QTest::newRow("lent") << QStringList{"D"} << false << "D";
    }
    void unitsAsLeft()
    {
        QFETCH(QStringList, serials);
        QFETCH(bool, inStock);
        QFETCH(QString, refused);
        const qint64 a = addSerial("SP1", "CK1", "A", 1);
        const qint64 b = addSerial("SP1", "CK1", "b", 0);
        addSerial("SP1", "CK2", "C", 0);
        addSerial("SP1", "CK1", "D", 0);
        addSerial("SP2", "CK1", "E", 1);
        exec("INSERT INTO khjiehuo (khbianhao, ckbianhao, spbianhao, bianhao, shuliang, jh, wc, sysl, ch1) "
             "VALUES ('KH1', 'CK1', 'SP1', 'KHJH1', 1, 'j', '否', 1, 'd')");
        QList<qint64> ids;
        QString error;
        try {
            const StockLedger::Mover by = StockLedger::deletedBy("yewuzhu", "XS1", "%1串号已有后续业务");
            for (const StockLedger::MovedUnit& u : StockLedger::unitsAsLeft(by, {{"SP1", "ck1", serials}}, inStock,
                                                                            StockLedger::UnitState::InStock, "串号%1不行"))
                ids << u.unit.rowId;
        } catch (const AppError& e) {
            error = e.message();
        }
        if (refused.isEmpty()) {
            QCOMPARE(error, QString());
            QCOMPARE(ids, inStock ? QList<qint64>{a} : QList<qint64>{b});
        } else {
            QCOMPARE(error, "串号" + refused + "不行");
        }
    }

    // The transfer moves both stock rows and the units in one call; a unit not in stock in the
    // source refuses all of it.
    void transfer()
    {
        exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('SP1', 5, 'CK1')");
        const qint64 u1 = addSerial("SP1", "CK1", "T-1", 1);
        const qint64 u2 = addSerial("SP1", "CK1", "T-2", 1);
        const qint64 sold = addSerial("SP1", "CK1", "T-3", 0);
        const qint64 other = addSerial("SP2", "CK1", "T-4", 1);
        const qint64 u5 = addSerial("SP1", "CK1", "T-5", 1);
        auto held = [](QList<qint64> ids) {
            QList<StockLedger::SerialUnit> units;
            for (const qint64 id : ids) {
                StockLedger::SerialUnit u;
                u.rowId = id;
                u.serial = Sql::scalar(dm().db(), "SELECT ch1 FROM spch WHERE rowid = ?", {id}).toString();
                units << u;
            }
            return units;
        };
        StockLedger::transfer(Doc, "SP1", "CK1", "CK2", 3, held({u1, u2}));
        QCOMPARE(StockLedger::quantity("SP1", "CK1"), 2.0);
        QCOMPARE(StockLedger::quantity("SP1", "CK2"), 3.0);
        QCOMPARE(count("SELECT count(*) FROM spch WHERE ckbianhao = 'CK2' AND sl = 1"), 2);

        const QStringList before = snapshot();
        for (const auto& [units, message] : QList<std::pair<QList<qint64>, QString>>{
                 {{u1}, "串号T-1已不在调出仓库的库存中"},        // already moved
                 {{sold}, "串号T-3已不在调出仓库的库存中"},      // sold
                 {{other}, "串号T-4已不在调出仓库的库存中"},     // another product
                 {{u5, u5}, "串号T-5已不在调出仓库的库存中"}}) { // listed twice
            QString error;
            try {
                StockLedger::transfer(Doc, "SP1", "CK1", "CK2", 1, held(units));
            } catch (const AppError& e) {
                error = e.message();
            }
            QCOMPARE(error, message);
            QCOMPARE(snapshot(), before);
        }
        QVERIFY_THROWS_EXCEPTION(AppError, StockLedger::transfer(Doc, "SP1", "CK1", "ck1", 1, {}));
        QCOMPARE(snapshot(), before);
    }

    // Sold units are out of stock and not lent.
    void unitsSoldLeaveLentUnitsOut()
    {
        const qint64 sold = addSerial("SP1", "CK1", "S-1", 0);
        addSerial("SP1", "CK1", "L-1", 0);
        addSerial("SP1", "CK1", "S-2", 1);
        exec("INSERT INTO khjiehuo (khbianhao, ckbianhao, spbianhao, bianhao, shuliang, jh, wc, sysl, ch1) "
             "VALUES ('KH1', 'CK1', 'SP1', 'KHJH1', 1, 'j', '否', 1, 'l-1\r\n')");
        const auto units = StockLedger::unitsSold("SP1");
        QCOMPARE(units.size(), 1);
        QCOMPARE(units.first().rowId, sold);
    }
};

QTEST_GUILESS_MAIN(TestStockLedger)
#include "tst_stockledger.moc"
