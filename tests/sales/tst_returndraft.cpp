// The customer return's draft: the return scan with its messages, tier prices, serial marks of
// units sold from any warehouse, the line dialogs' candidates, line delete and warehouse change.
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "sales/ReturnDraft.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"

#include <QTest>

Q_DECLARE_METATYPE(SaleDraft::ScanResult::Kind)

namespace {
using Db::exec;
using Db::cell;

void addProduct(const QString& code, const QString& sfkb, const QString& sfjkc)
{
    exec("INSERT INTO sp (bianhao, mingcheng, lsjia, pfjia, pfjia2, pfjia3, pfjia4, avgPrice, ygtc, jifen, sfkb, sfjkc) "
         "VALUES (?, ?, 1000, 900, 800, 700, 600, 750.5, 2, 3, ?, ?)",
         {code, code, sfkb, sfjkc});
}
void addSerial(const QString& serial, const QString& product, const QString& warehouse, int sl)
{
    exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES (?, '2024-01-02', ?, ?, ?)",
         {product, sl, warehouse, serial});
}
qint64 rowidOf(const QString& serial) { return cell("SELECT rowid FROM spch WHERE ch1 = ?", {serial}).toLongLong(); }

QStringList serialsOf(const QList<StockLedger::SerialUnit>& units)
{
    QStringList out;
    for (const auto& u : units)
        out << u.serial;
    return out;
}
}

class TestReturnDraft : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        addProduct("P1", "否", "是");
        addProduct("PB", "是", "是");
        addProduct("PS", "否", "否");
        addSerial("SOLD-1", "P1", "CK1", 0);
        addSerial("sold-2", "P1", "CK2", 0);   // sold from another warehouse
        addSerial("INSTOCK", "P1", "CK1", 1);
        addSerial("BUNDLE1", "PB", "CK1", 0);
        addSerial("SVC1", "PS", "CK1", 0);
        // Sold, bought again and in stock: the unit in stock decides.
        addSerial("AGAIN", "P1", "CK2", 0);
        addSerial("AGAIN", "P1", "CK1", 1);
    }
    void cleanup() { env.reset(); }

    void scanRules_data()
    {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QStringList>("before");   // scanned first, each must be added
        QTest::addColumn<QString>("text");
        QTest::addColumn<SaleDraft::ScanResult::Kind>("kind");
        QTest::addColumn<QString>("message");
        using K = SaleDraft::ScanResult::Kind;
        QTest::newRow("empty") << "CK1" << QStringList{} << "  " << K::Nothing << "";
        QTest::newRow("no warehouse") << "" << QStringList{} << "SOLD-1" << K::Refused << "请您先填写仓库信息";
        QTest::newRow("unknown") << "CK1" << QStringList{} << "NOPE" << K::Refused << "仓库中没有此串号商品";
        QTest::newRow("in stock") << "CK1" << QStringList{} << "INSTOCK" << K::Refused << "仓库中此串号商品尚未销售出去";
        QTest::newRow("bought again") << "CK1" << QStringList{} << "again" << K::Refused
                                      << "仓库中此串号商品尚未销售出去";
        QTest::newRow("twice, other case") << "CK1" << QStringList{"SOLD-1"} << "sold-1" << K::Refused
                                           << "sold-1串号已经在刚才写过，不能够保存";
        QTest::newRow("bundle") << "CK1" << QStringList{} << "BUNDLE1" << K::Refused << "不能选择是捆绑商品的类型";
        QTest::newRow("service") << "CK1" << QStringList{} << "SVC1" << K::Refused << "服务类型的商品不能入库";
        QTest::newRow("sold elsewhere") << "CK1" << QStringList{} << " sold-2 " << K::Added << "";
    }
    void scanRules()
    {
        QFETCH(QString, warehouse);
        QFETCH(QStringList, before);
        QFETCH(QString, text);
        QFETCH(SaleDraft::ScanResult::Kind, kind);
        QFETCH(QString, message);
        ReturnDraft d;
        d.setWarehouse(warehouse);
        for (const QString& s : before)
            QCOMPARE(d.scan(s).kind, SaleDraft::ScanResult::Added);
        const auto linesBefore = d.lines.size();
        const auto marksBefore = d.takenUnits();
        const SaleDraft::ScanResult r = d.scan(text);
        QCOMPARE(r.kind, kind);
        QCOMPARE(r.message, message);
        if (kind != SaleDraft::ScanResult::Added) {
            QCOMPARE(d.lines.size(), linesBefore);
            QCOMPARE(d.takenUnits(), marksBefore);
        }
    }

    // A scanned line: the tier's price, the product's cost, commission and points, the serial
    // as stored, the return's warehouse; the unit is marked; nothing is written.
    void scannedLineByTier()
    {
        ReturnDraft d;
        d.setWarehouse("CK1");
        d.header.tier = 2;
        QCOMPARE(d.scan("SOLD-2").kind, SaleDraft::ScanResult::Added);
        const SaleLine& l = d.lines.at(0);
        QCOMPARE(l.productCode, QString("P1"));
        QCOMPARE(l.warehouseCode, QString("CK1"));
        QCOMPARE(l.price.toDouble(), 800.0);
        QCOMPARE(l.subtotal.toDouble(), 800.0);
        QCOMPARE(l.avgPrice.toDouble(), 750.5);
        QCOMPARE(l.commission, 2.0);
        QCOMPARE(l.points(), 3.0);
        QCOMPARE(l.serials, QString("sold-2"));
        QCOMPARE(d.takenUnits().value(rowidOf("sold-2")), QString("sold-2"));
        QCOMPARE(d.header.due.toDouble(), 800.0);
        QCOMPARE(cell("SELECT sl || ckbianhao FROM spch WHERE ch1 = 'sold-2'").toString(), QString("0CK2"));
    }

    // The line dialogs offer the product's sold units of every warehouse, less those on the
    // draft; deleting the line offers them again, and another warehouse forgets every mark.
    void candidatesFollowMarks()
    {
        ReturnDraft d;
        d.setWarehouse("CK1");
        QCOMPARE(serialsOf(d.candidates("P1")), (QStringList{"SOLD-1", "sold-2", "AGAIN"}));
        QCOMPARE(d.scan("sold-1").kind, SaleDraft::ScanResult::Added);
        QCOMPARE(serialsOf(d.candidates("P1")), (QStringList{"sold-2", "AGAIN"}));
        QVERIFY(d.removeLine(0));
        QVERIFY(d.takenUnits().isEmpty());
        QCOMPARE(d.scan("SOLD-1").kind, SaleDraft::ScanResult::Added);
        d.setWarehouse("CK2");
        QVERIFY(d.lines.isEmpty());
        QVERIFY(d.takenUnits().isEmpty());
    }

    // Arrears is due less refund (negative when more is refunded), 0 with the box ticked.
    void arrearsAndRefusals()
    {
        ReturnDraft d;
        d.setWarehouse("CK1");
        QCOMPARE(d.scan("SOLD-1").kind, SaleDraft::ScanResult::Added);
        d.header.paid = Money::fromDouble(1300);
        QCOMPARE(d.arrears().toDouble(), -300.0);
        d.header.differenceIsDiscount = true;
        QCOMPARE(d.arrears().toDouble(), 0.0);
        QCOMPARE(d.saveRefusal(), QString("请选择供货商名称"));
        d.header.customerCode = "KH1";
        QCOMPARE(d.saveRefusal(), QString("请选择业务员名称"));
    }
};

QTEST_GUILESS_MAIN(TestReturnDraft)
#include "tst_returndraft.moc"
