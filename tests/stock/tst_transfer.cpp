// Transfers against a real database: the draft's rules (scan refusals, used units, stock
// questions, the line quantity and the service's quantity rule), the posting's exact rows and the
// list's range. The posting's refusals and rollback, the delete as its inverse and its refusals:
// tests/core/tst_postingrollback.
#include "core/Numbers.h"
#include "core/TdmLookups.h"
#include "documents/InUse.h"
#include "stock/StockLedger.h"
#include "stock/TransferDraft.h"
#include "stock/TransferPosting.h"
#include "stock/TransferQueries.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QTest>

namespace {
using Db::count;

// A shop: phone P1 with units A-1..A-3 in CK1 (stock 3) and B-1 in CK2 (stock 1), a sold unit
// S-1 of CK1; charger P2 without any stock row; a service SV and a bundle KB with a unit each
// in CK1.
void loadShop()
{
    Db::exec("INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, tiaoxingma, sfjkc, sfkb) VALUES "
         "('P1', '手机', '128G', 'X9', '黑', '6901', '是', '否'), ('P2', '充电器', '', 'C1', '', '6902', '是', '否'), "
         "('SV', '贴膜', '', '', '', '', '否', '否'), ('KB', '套装', '', '', '', '', '是', '是')");
    Db::exec("INSERT INTO ck (bianhao, mingcheng) VALUES ('CK1', '门店'), ('CK2', '后仓'), ('CK3', '分店')");
    Db::exec("INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('Y1', '小王')");
    Db::exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 3, 'CK1'), ('P1', 1, 'CK2')");
    Db::exec("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) VALUES "
         "('P1', '2024-05-01', 1, 'CK1', 'A-1', ''), ('P1', '2024-05-01', 1, 'CK1', 'A-2', ''), "
         "('P1', '2024-05-01', 1, 'CK1', 'A-3', ''), ('P1', '2024-05-01', 1, 'CK2', 'B-1', ''), "
         "('P1', '2024-05-01', 0, 'CK1', 'S-1', ''), ('SV', '2024-05-01', 1, 'CK1', 'V-1', ''), "
         "('KB', '2024-05-01', 1, 'CK1', 'K-1', '')");
}

TransferDraft draft(const QString& source = "CK1", const QString& target = "CK2")
{
    TransferDraft d;
    d.header.number = "DB-SHOWN";
    d.header.paperNumber = "纸12";
    d.header.date = QDate(2024, 6, 3);
    d.header.salespersonCode = "Y1";
    d.header.remark = "到后仓";
    d.setSource(source);
    d.setTarget(target);
    return d;
}
}

class TestTransfer : public DbFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(openShop());
        loadShop();
    }

    // Header, lines, both stock rows (missing ones created with the signed quantity) and the
    // units' warehouse; sl unchanged, nothing in any money table, no party.
    void postWritesExactRows_noMoneyNoParty()
    {
        TransferDraft d = draft("CK1", "CK3");
        QVERIFY(d.scan("a-1").added);   // another case: the stored text is kept
        d.addLine("P1", 2, d.candidates("P1"));
        d.addLine("P2", 3, {});
        PostingHarness h({[&] { return TransferPosting::post(d); }, {}}, {"tceshi"});
        const QString no = h.post();
        QVERIFY(no.startsWith("DB"));
        QCOMPARE(h.changedTables(), (QStringList{"diaoboc", "diaoboz", "kc", "spch", "spchyd"}));

        QCOMPARE(rows("SELECT liushuihao, zddanjuhao, riqi, jbywybianhao, zshuliang, beizhu, ckbianhao0, ckbianhao1 "
                      "FROM diaoboz"),
                 QStringList{no + "|纸12|2024-06-03|Y1|6|到后仓|CK1|CK3"});
        QCOMPARE(rows("SELECT liushuihao, spbianhao, ckbianhao0, ckbianhao1, shuliang, ywybianhao, ch1 FROM diaoboc "
                      "ORDER BY rowid"),
                 (QStringList{no + "|P1|CK1|CK3|1|Y1|A-1", no + "|P1|CK1|CK3|2|Y1|A-2\rA-3", no + "|P2|CK1|CK3|3|Y1|"}));
        QCOMPARE(rows("SELECT spbianhao, ckbianhao, kcshuliang FROM kc ORDER BY 1, 2"),
                 (QStringList{"P1|CK1|0", "P1|CK2|1", "P1|CK3|3", "P2|CK1|-3", "P2|CK3|3"}));
        QCOMPARE(rows("SELECT ch1, ckbianhao, sl FROM spch ORDER BY rowid"),
                 (QStringList{"A-1|CK3|1", "A-2|CK3|1", "A-3|CK3|1", "B-1|CK2|1", "S-1|CK1|0", "V-1|CK1|1", "K-1|CK1|1"}));
        // each unit's history: the transfer its last move, under the serial as stored
        QCOMPARE(rows("SELECT ch1, gl, lsh = ? FROM spchyd ORDER BY id", {no}),
                 (QStringList{"A-1|diaoboz|1", "A-2|diaoboz|1", "A-3|diaoboz|1"}));
    }

    // The scan's refusals in order; nothing is added by a refused scan.
    void scanRefusals_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no source") << "" << "A-1" << "请您先填写仓库信息";
        QTest::newRow("unknown") << "CK1" << "A-9" << "仓库中没有此串号商品";
        QTest::newRow("of another warehouse") << "CK1" << "B-1" << "仓库中没有此串号商品";
        QTest::newRow("sold") << "CK1" << "S-1" << "仓库中此串号商品已经销售出去";
        QTest::newRow("already on it, other case") << "CK1" << "a-2" << "a-2串号已经在刚才写过，不能够保存";
        QTest::newRow("bundle") << "CK1" << "K-1" << "不能选择是捆绑商品的类型";
        QTest::newRow("service") << "CK1" << "V-1" << "服务类型的商品不能调拨";
        QTest::newRow("quote") << "CK1" << "A'1" << "仓库中没有此串号商品";
        QTest::newRow("percent") << "CK1" << "A-%" << "仓库中没有此串号商品";
        QTest::newRow("underscore") << "CK1" << "A_1" << "仓库中没有此串号商品";
        QTest::newRow("pasted lines") << "CK1" << "A-1\nA-3" << "串号不能包含换行符或其他控制字符";
        QTest::newRow("over 200 characters") << "CK1" << QString(201, 'A') << "仓库中没有此串号商品";
        QTest::newRow("blank") << "CK1" << "  " << "";
    }
    void scanRefusals()
    {
        QFETCH(QString, source);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TransferDraft d = draft(source);
        if (!source.isEmpty())
            QVERIFY(d.scan("A-2").added);
        const int lines = d.lines.size();
        const TransferDraft::ScanResult r = d.scan(text);
        QVERIFY(!r.added);
        QCOMPARE(r.refusal, message);
        QCOMPARE(d.lines.size(), lines);
    }

    // The used units are exactly the units on the lines, through every change of the lines.
    void usedUnitsFollowTheLines()
    {
        auto serials = [](const TransferDraft& d) {
            QStringList s;
            for (const StockLedger::SerialUnit& u : d.candidates("P1"))
                s << u.serial;
            return s;
        };
        TransferDraft d = draft();
        QVERIFY(d.scan("A-1").added);
        QCOMPARE(serials(d), (QStringList{"A-2", "A-3"}));               // a scanned unit is no candidate
        d.addLine("P1", 1, d.candidates("P1").mid(0, 1));
        QCOMPARE(serials(d), QStringList{"A-3"});
        d.addLine("P1", 1, StockLedger::unitsInStock("P1", "CK1"));      // used units are skipped
        QCOMPARE(d.lines.last().serials, QStringList{"A-3"});
        QVERIFY(d.modifyLine(1, 1, {}));                                  // modify gives A-2 back
        QCOMPARE(serials(d), QStringList{"A-2"});
        QVERIFY(d.removeLine(0));                                         // delete gives A-1 back
        QCOMPARE(serials(d), (QStringList{"A-1", "A-2"}));
        QVERIFY(!d.removeLine(5));
        d.removeLinesFrom(1);                                             // the picker's take-back
        QCOMPARE(d.lines.size(), 1);
        QCOMPARE(serials(d), (QStringList{"A-1", "A-2", "A-3"}));
        QVERIFY(d.scan("A-3").added);
        d.setSource("CK1");                                               // the same source keeps the lines
        QCOMPARE(d.lines.size(), 2);
        d.setSource("CK2");                                               // another source drops every line
        QVERIFY(d.lines.isEmpty() && d.usedUnits().isEmpty());
        QVERIFY(d.scan("B-1").added);
        d.reset("DB-NEXT");
        QVERIFY(d.usedUnits().isEmpty());
        QVERIFY(d.scan("B-1").added);
    }

    // The two stock questions of the line dialog; shortage is a question, never a refusal.
    void stockQuestions_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("modify");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("caption");   // empty: no question
        // P1 stock 3 in CK1, a line of 1 on the transfer
        QTest::newRow("add within stock") << "P1" << false << 2.0 << "";
        QTest::newRow("add beyond stock less lines") << "P1" << false << 2.5 << "提示框";
        QTest::newRow("add without a stock row") << "P2" << false << 50.0 << "";
        QTest::newRow("modify within stock") << "P1" << true << 3.0 << "";
        QTest::newRow("modify beyond stock") << "P1" << true << 3.5 << "库存数量：3";
        QTest::newRow("modify without a stock row") << "P2" << true << 0.5 << "库存数量：0";
    }
    void stockQuestions()
    {
        QFETCH(QString, product);
        QFETCH(bool, modify);
        QFETCH(double, quantity);
        QFETCH(QString, caption);
        TransferDraft d = draft();
        d.addLine(product, 1, {});
        const auto q = modify ? d.modifyQuestion(0, quantity) : d.addQuestion(product, quantity);
        QCOMPARE(q ? q->caption : QString(), caption);
        if (q)
            QCOMPARE(q->text, QString("库存数量不足是否继续添加?"));
    }

    // Kept as the shop has always had them.
    void transferWithoutLinesIsSaved()
    {
        const QString no = TransferPosting::post(draft());
        QCOMPARE(rows("SELECT zshuliang FROM diaoboz WHERE liushuihao = ?", {no}), QStringList{"0"});
        QCOMPARE(count("diaoboc"), 0);
    }
    // Both warehouses and the salesperson of a stored transfer are in use, also without lines
    // and stock rows (a warehouse used only by transfers cannot be deleted).
    void transferHoldsItsCodesInUse()
    {
        QVERIFY(!Documents::codeInUse(Documents::Master::Warehouse, "CK3"));
        TransferPosting::post(draft("CK2", "CK3"));
        QVERIFY(Documents::codeInUse(Documents::Master::Warehouse, "ck3"));
        QVERIFY(Documents::codeInUse(Documents::Master::Salesperson, "Y1"));
    }
    void lineQuantityAndSerialCountNotCompared()
    {
        TransferDraft d = draft();
        d.addLine("P1", 3, d.candidates("P1").mid(0, 1));
        TransferPosting::post(d);
        QCOMPARE(rows("SELECT kcshuliang FROM kc WHERE spbianhao = 'P1' ORDER BY ckbianhao"), (QStringList{"0", "4"}));
        QCOMPARE(rows("SELECT count(*) FROM spch WHERE ckbianhao = 'CK2'"), QStringList{"2"});
    }
    // The service holds the quantity rule itself, as the line dialog does: above 0 at the stock's
    // four places; a refused transfer writes nothing.
    void quantityBelowTheStocksPlacesIsRefused_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("rounds to 0") << 0.00001 << "数量至少为0.0001";
        QTest::newRow("0") << 0.0 << "数量必须大于0";
        QTest::newRow("negative") << -1.0 << "数量必须大于0";
        QTest::newRow("the least") << 0.0001 << "";
    }
    void quantityBelowTheStocksPlacesIsRefused()
    {
        QFETCH(double, quantity);
        QFETCH(QString, refusal);
        TransferDraft d = draft();
        d.addLine("P2", quantity, {});
        QCOMPARE(TransferPosting::draftRefusal(d), refusal);
        if (refusal.isEmpty())
            return;
        QString message;
        QCOMPARE(PostingHarness::refused([&] { TransferPosting::post(d); }, {}, &message), QStringList());
        QCOMPARE(message, refusal);
    }
    void everyScanIsALineOfItsOwn()
    {
        TransferDraft d = draft();
        QVERIFY(d.scan("A-1").added);
        QVERIFY(d.scan("A-2").added);
        QCOMPARE(d.lines.size(), 2);
        QCOMPARE(d.totalQuantity(), 2.0);
    }
    void storedNumberDiffersFromShown()
    {
        TransferDraft d = draft();
        d.header.number = NextBillNo("DB");   // the preview the form shows
        const QString no = TransferPosting::post(d);
        QVERIFY(no != d.header.number && no.startsWith("DB"));
        const QString next = TransferPosting::post(d);   // the draft's number is never claimed
        QVERIFY(next != no);
        QCOMPARE(count("diaoboz"), 2);
    }
    void warehousesAndOwnNumberSurviveReset()
    {
        TransferDraft d = draft();
        QVERIFY(d.scan("A-1").added);
        d.reset("DB8");
        QCOMPARE(d.source(), QString("CK1"));
        QCOMPARE(d.target(), QString("CK2"));
        QCOMPARE(d.header.paperNumber, QString("纸12"));
        QCOMPARE(d.header.number, QString("DB8"));
        QVERIFY(d.header.salespersonCode.isEmpty() && d.header.remark.isEmpty() && d.lines.isEmpty());
    }
    void slNeverChanges()
    {
        const QStringList marks = rows("SELECT ch1, sl FROM spch ORDER BY rowid");
        TransferDraft d = draft();
        QVERIFY(d.scan("A-1").added);
        const QString no = TransferPosting::post(d);
        QCOMPARE(rows("SELECT ch1, sl FROM spch ORDER BY rowid"), marks);
        TransferPosting::remove(no);
        QCOMPARE(rows("SELECT ch1, sl FROM spch ORDER BY rowid"), marks);
    }

    // The list's period includes both end days; "全部" lists every transfer; names come along.
    void listRangeIncludesBothEndDays()
    {
        for (const QDate& day : {QDate(2024, 6, 1), QDate(2024, 6, 3), QDate(2024, 6, 5), QDate(2024, 6, 6)}) {
            TransferDraft d = draft();
            d.header.date = day;
            TransferPosting::post(d);
        }
        auto listed = [](bool all) {
            const TransferQueries::Select s =
                TransferQueries::listTransfers(DateUtil::dayRange(QDate(2024, 6, 1), QDate(2024, 6, 5)), all);
            return rows("SELECT riqi, czck0, czck1, czywy FROM (" + s.sql + ")", s.binds);
        };
        QCOMPARE(listed(false), (QStringList{"2024-06-05|门店|后仓|小王", "2024-06-03|门店|后仓|小王",
                                             "2024-06-01|门店|后仓|小王"}));
        QCOMPARE(listed(true).size(), 4);
    }

    // One stored transfer for the view and its printout; an unknown number reads nothing.
    void storedTransferAndNote()
    {
        TransferDraft d = draft();
        QVERIFY(d.scan("A-1").added);
        const QString no = TransferPosting::post(d);
        const TransferQueries::StoredTransfer t = TransferQueries::loadTransfer(no);
        QVERIFY(t.found);
        QCOMPARE(t.header.value("czck1").toString(), QString("后仓"));
        const ReportPayload p = TransferQueries::transferNote(no);
        QCOMPARE(p.datasets.size(), 2);
        QCOMPARE(p.datasets[0].value(0, "liushuihao").toString(), no);
        QCOMPARE(p.datasets[1].value(0, "spmingcheng").toString(), QString("手机"));
        QCOMPARE(p.variables.keys(), (QStringList{"商品名称", "型号", "条形码", "规格"}));
        QVERIFY(!TransferQueries::loadTransfer("DB0").found);
        QCOMPARE(TransferQueries::transferNote("DB0").datasets[0].rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
