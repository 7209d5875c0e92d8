// The serial trace and the serial edit against a real database: which document lines carry a
// serial, the unit's status, and the rename with its refusals.
#include "StockFixture.h"
#include "core/AppError.h"
#include "stock/SerialTrace.h"
#include "stock/StockLedger.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

namespace {
using Db::exec;

// The numbers of the lines each table lists for a serial: "jhc:JH1 yewuc:XS1,XS2 gsthc: thc:".
QString linesOf(const QString& serial)
{
    QStringList parts;
    const QStringList names{"jhc", "yewuc", "gsthc", "thc"};
    for (int i = 0; i < names.size(); ++i) {
        const auto s = SerialTrace::lines(SerialTrace::allLines().at(i), serial);
        QSqlQuery q = Sql::query(dm().db(), "SELECT liushuihao, czkh FROM (" + s.sql + ") ORDER BY liushuihao", s.binds);
        QStringList numbers;
        while (q.next())
            numbers << q.value(0).toString();
        parts << names.at(i) + ":" + numbers.join(',');
    }
    return parts.join(' ');
}

QString spchRows()
{
    QSqlQuery q = Sql::query(dm().db(), "SELECT ch1, sl FROM spch ORDER BY rowid");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + "/" + q.value(1).toString();
    return rows.join(' ');
}
}

class TestSerialTrace : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        loadStockFixture();
        exec("INSERT INTO gy (bianhao, mingcheng) VALUES ('G1', '供应甲')");
        exec("INSERT INTO khinfo (bianhao, mingcheng) VALUES ('K1', '客户乙')");
        // a purchase of both units (CR LF after each), the sale of SN-1, its return, then SN-1 out to
        // the supplier; a further line whose serial holds % and _
        exec("INSERT INTO jhc (liushuihao, spbianhao, ckbianhao, khbianhao, shuliang, ch1) VALUES "
             "('JH1', 'P1', 'CK1', 'G1', 2, 'SN-1\r\nSN-2\r\n'), ('JH2', 'P2', 'CK1', 'G1', 1, 'A%B_C\r\n')");
        exec("INSERT INTO yewuc (liushuihao, spbianhao, ckbianhao, khbianhao, shuliang, ch1) VALUES "
             "('XS1', 'P1', 'CK1', 'K1', 1, 'SN-1'), ('XS2', 'P1', 'CK1', 'K1', 1, 'SN-1')");
        exec("INSERT INTO thc (liushuihao, spbianhao, ckbianhao, khbianhao, shuliang, ch1) VALUES "
             "('TH1', 'P1', 'CK1', 'K1', 1, 'SN-1')");
        exec("INSERT INTO gsthc (liushuihao, spbianhao, ckbianhao, khbianhao, shuliang, ch1) VALUES "
             "('GT1', 'P1', 'CK2', 'G1', 1, 'SN-1')");
    }
    void cleanup() { env.reset(); }

    void trace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("warehouse");
        QTest::newRow("sold unit") << "SN-1" << "jhc:JH1 yewuc:XS1,XS2 gsthc:GT1 thc:TH1" << "已销售" << "";
        QTest::newRow("in stock, any case, blanks and line break around")
            << " sn-2\r\n" << "jhc:JH1 yewuc: gsthc: thc:" << "未销售" << "一号仓";
        QTest::newRow("partial serial: lines but no unit") << "SN-" << "jhc:JH1 yewuc:XS1,XS2 gsthc:GT1 thc:TH1" << "不存在" << "";
        QTest::newRow("% matches itself") << "%" << "jhc:JH2 yewuc: gsthc: thc:" << "不存在" << "";
        QTest::newRow("_ matches itself") << "B_C" << "jhc:JH2 yewuc: gsthc: thc:" << "不存在" << "";
        QTest::newRow("quote") << "SN'1" << "jhc: yewuc: gsthc: thc:" << "不存在" << "";
        QTest::newRow("very long") << QString(5000, 'S') << "jhc: yewuc: gsthc: thc:" << "不存在" << "";
    }
    void trace()
    {
        QFETCH(QString, typed);
        QFETCH(QString, lines);
        QFETCH(QString, status);
        QFETCH(QString, warehouse);
        const QString serial = SerialTrace::serialOf(typed);
        QCOMPARE(linesOf(serial), lines);
        const auto r = SerialTrace::status(serial);
        QCOMPARE(SerialTrace::statusText(r.status), status);
        QCOMPARE(r.warehouseName, warehouse);
    }

    // A unit a customer brought back (sl 1 again) is in stock with its warehouse.
    void returnedUnitIsInStock()
    {
        exec("UPDATE spch SET sl = 1, ckbianhao = 'CK2' WHERE ch1 = 'SN-1'");
        const auto r = SerialTrace::status("SN-1");
        QCOMPARE(SerialTrace::statusText(r.status), QString("未销售"));
        QCOMPARE(r.warehouseName, QString("二号仓"));
    }

    // Refusals write nothing: blank, another unit's serial in another case, a unit that another
    // desk renamed, sold or deleted since the edit showed it.
    void renameRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("blank") << "  \t " << "" << "修改后串号不能为空";
        QTest::newRow("empty") << "" << "" << "修改后串号不能为空";
        QTest::newRow("other unit, other case") << "sn-1" << "" << "已经存在所写串号，不能保存";
        QTest::newRow("other unit, blanks around") << " SN-1 " << "" << "已经存在所写串号，不能保存";
        QTest::newRow("renamed meanwhile") << "NEW-2" << "UPDATE spch SET ch1 = 'SN-2X' WHERE ch1 = 'SN-2'"
                                           << "此串号已不存在，不能修改";
        QTest::newRow("sold meanwhile") << "NEW-2" << "UPDATE spch SET sl = 0 WHERE ch1 = 'SN-2'"
                                        << "串号SN-2已不在库存中，不能修改";
        QTest::newRow("deleted meanwhile") << "NEW-2" << "DELETE FROM spch WHERE ch1 = 'SN-2'" << "此串号已不存在，不能修改";
    }
    void renameRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        const qint64 unit = SerialTrace::status("SN-2").unitRowId;
        if (!meanwhile.isEmpty())
            exec(meanwhile);
        const QString before = spchRows();
        QCOMPARE(SerialTrace::rename(unit, "SN-2", typed), refusal);
        QCOMPARE(spchRows(), before);
    }

    // The rename changes only spch: the new serial shows in stock without lines, the old one
    // keeps its lines and no longer exists.
    void renamedSerialLeavesDocumentLinesWithOldText()
    {
        const qint64 unit = SerialTrace::status("SN-2").unitRowId;
        QCOMPARE(SerialTrace::rename(unit, "sn-2", " NEW-2 "), QString());
        QCOMPARE(spchRows(), QString("SN-1/0 NEW-2/1"));
        QCOMPARE(SerialTrace::statusText(SerialTrace::status("NEW-2").status), QString("未销售"));
        QCOMPARE(linesOf("NEW-2"), QString("jhc: yewuc: gsthc: thc:"));
        QCOMPARE(SerialTrace::statusText(SerialTrace::status("SN-2").status), QString("不存在"));
        QCOMPARE(linesOf("SN-2"), QString("jhc:JH1 yewuc: gsthc: thc:"));
        // its own serial in another case is no duplicate
        QCOMPARE(SerialTrace::rename(unit, "NEW-2", "new-2"), QString());
        QCOMPARE(spchRows(), QString("SN-1/0 new-2/1"));
    }

    // A rename changes the unit's text and nothing of its history, which keeps the texts the
    // documents wrote: a text that only earlier documents of a renamed unit list is free. A text a
    // phone left with (returned to the supplier, it may come back under it) is refused as an
    // existing unit's is: nothing written.
    void renameLeavesTheHistory_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("serials");   // spch after
        QTest::newRow("ordinary") << "NEW-2" << "" << "SN-1/0 NEW-2/1";
        QTest::newRow("its own serial in another case") << "sn-2" << "" << "SN-1/0 sn-2/1";
        QTest::newRow("a text only a renamed unit's documents list") << "old-1" << "" << "SN-1/0 old-1/1";
        QTest::newRow("the text a phone left with, another case") << "gone-1" << "所写串号已有业务记录，不能保存"
                                                                 << "SN-1/0 SN-2/1";
        QTest::newRow("an existing unit's serial") << "SN-1" << "已经存在所写串号，不能保存" << "SN-1/0 SN-2/1";
    }
    void renameLeavesTheHistory()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, serials);
        // SN-1 was bought as OLD-1 and renamed before its sale; GONE-1 went back to the supplier.
        const qint64 sn1 = Db::cell("SELECT rowid FROM spch WHERE ch1 = 'SN-1'").toLongLong();
        const qint64 sn2 = Db::cell("SELECT rowid FROM spch WHERE ch1 = 'SN-2'").toLongLong();
        exec("INSERT INTO spchyd (ch1, gl, lsh, chid) VALUES ('GONE-1', 'jh', 'JH0', 99), ('GONE-1', 'gsth', 'GT0', 99), "
             "('OLD-1', 'jh', 'JH1', ?), ('SN-2', 'jh', 'JH1', ?), ('SN-1', 'yewuzhu', 'XS1', ?)",
             {sn1, sn2, sn1});
        const QStringList history = Db::rows("SELECT * FROM spchyd ORDER BY id");
        QCOMPARE(SerialTrace::rename(sn2, "SN-2", typed), refusal);
        QCOMPARE(spchRows(), serials);
        QCOMPARE(Db::rows("SELECT * FROM spchyd ORDER BY id"), history);
    }

    // After a rename the unit's moves are decided by its whole history: the purchase before the
    // rename is refused while a later transfer stands, and goes once the transfer is deleted.
    void renamedUnitsDeletesAreDecidedByItsHistory()
    {
        exec("INSERT INTO spchyd (ch1, gl, lsh, chid) SELECT 'SN-2', 'jh', 'JH1', rowid FROM spch WHERE ch1 = 'SN-2'");
        QCOMPARE(SerialTrace::rename(SerialTrace::status("SN-2").unitRowId, "SN-2", "NEW-2"), QString());
        const auto units = StockLedger::unitsInStock("P1", "CK1");
        QCOMPARE(units.size(), 1);
        StockLedger::relocate(StockLedger::postedBy("diaoboz", "DB9"), units, "CK2");
        const auto moved = StockLedger::heldAs(units, "P1", "CK2");
        const QString later = QStringLiteral("%1串号已有后续业务");
        QVERIFY_THROWS_EXCEPTION(AppError, StockLedger::removeUnits(StockLedger::deletedBy("jh", "JH1", later), moved));
        QCOMPARE(spchRows(), QString("SN-1/0 NEW-2/1"));
        StockLedger::relocate(StockLedger::deletedBy("diaoboz", "DB9", later), moved, "CK1");
        QCOMPARE(*StockLedger::lastMove("new-2"), std::pair(QString("jh"), QString("JH1")));
        StockLedger::removeUnits(StockLedger::deletedBy("jh", "JH1", later), units);
        QCOMPARE(spchRows(), QString("SN-1/0"));
        QCOMPARE(Db::count("spchyd"), 0);
    }
};

QTEST_GUILESS_MAIN(TestSerialTrace)
#include "tst_serialtrace.moc"
