// The till's receipt: fitted cells in GBK bytes, the whole job as the printer queue gets it
// (layout read from the database), the layout rows written by the settings dialog, the
// checkout texts, and a job to a printer queue that does not exist.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "platform/RawPrinter.h"
#include "sales/pos/PosLayout.h"
#include "sales/pos/PosPrinter.h"
#include "sales/pos/PosTill.h"
#include "sales/pos/ReceiptBuilder.h"
#include "support/DbFixture.h"
#include "support/TestEnv.h"
#include "support/Thrown.h"

#include <QTest>

namespace {
using Db::exec;
// Expected texts are built in bytes because cell widths count bytes: a Chinese character takes two
// in GBK, a digit one.
QByteArray g(const QString& s) { return ReceiptBuilder::gbk(s); }

using Thrown::messageOf;
}

class TestReceipt : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
    }
    void cleanup()
    {
        // The factory is shared by all tests. Clearing it keeps a capturing printer out of
        // missingQueueFails, which needs the real queue layer.
        RawPrinter::setFactory({});
        env.reset();
    }

    void fittedCells_data()
    {
        QTest::addColumn<QString>("text");
        // A variant, because a width may come as a number, as text or not at all.
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QByteArray>("cell");
        QTest::newRow("padded") << "2999" << QVariant(5) << QByteArray("2999 ");
        QTest::newRow("exactly its width") << "单价" << QVariant(4) << g("单价");
        // The name takes 11 bytes and the cell has 9, so the first 8 bytes, four characters, are
        // kept and a blank closes the cell.
        QTest::newRow("longer: width-1 bytes and a blank") << "三星手机壳A" << QVariant(9) << g("三星手机") + ' ';
        // Six bytes cut to three leave the first character and half of the second. The cut goes by
        // bytes and doesn't move to a character boundary.
        QTest::newRow("cut inside a character") << "手机壳" << QVariant(4) << g("手") + g("机").left(1) + ' ';
        QTest::newRow("one byte wide") << "ab" << QVariant(1) << QByteArray(" ");
        // The fraction is dropped, not rounded: 3.7 gives three bytes.
        QTest::newRow("fractional width") << "ab" << QVariant(3.7) << QByteArray("ab ");
        QTest::newRow("width as text") << "ab" << QVariant("4") << QByteArray("ab  ");
        // From here to the negative width, a width that isn't a positive number gives no cell at
        // all, not even a blank.
        QTest::newRow("width no number") << "ab" << QVariant("x") << QByteArray();
        QTest::newRow("width empty") << "ab" << QVariant() << QByteArray();
        QTest::newRow("width 0") << "ab" << QVariant(0) << QByteArray();
        QTest::newRow("width negative") << "ab" << QVariant(-3) << QByteArray();
        QTest::newRow("empty text") << "" << QVariant(3) << QByteArray("   ");
    }
    void fittedCells()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, width);
        QFETCH(QByteArray, cell);
        QCOMPARE(ReceiptBuilder::fittedCell(text, width), cell);
    }

    // A character GBK lacks becomes the encoder's replacement; the cell keeps its width.
    void unencodableNameKeepsTheWidth()
    {
        // Only the size and the first byte are checked, so the test doesn't depend on which
        // replacement the encoder writes or how long it is.
        const QByteArray cell = ReceiptBuilder::fittedCell(QStringLiteral("A\U0001F600B"), 6);
        QCOMPARE(cell.size(), 6);
        QVERIFY(cell.startsWith('A'));
    }

    // The job exactly: heading and item lines by the stored layout, totals, checkout line,
    // empty head and foot lines, three feeds; CR LF after every line and one LF at the end.
    void jobBytes()
    {
        exec("INSERT INTO sp (bianhao, mingcheng, jifen) VALUES ('P1', '三星手机壳A', 2), ('P2', '贴膜', 0)");
        // The XS8 line must stay off the receipt. The two XS9 lines give the totals: quantity 1 +
        // 1 = 2 and amount 2999 + 11.25 = 3010.25.
        exec("INSERT INTO yewuc (liushuihao, spbianhao, ckbianhao, danjia, xjjine, shuliang, zhekou, ch1, xsrq) VALUES "
             "('XS9', 'P1', 'CK1', 2999, 2999, 1, 1, 'SN1', '2024-05-06'), "
             "('XS9', 'P2', 'CK1', 12.5, 11.25, 1, 0.9, 'SN2', '2024-05-06'), "
             "('XS8', 'P2', 'CK1', 1, 1, 1, 1, 'SN3', '2024-05-06')");
        ReceiptBuilder::Data d;
        d.number = QStringLiteral("XS9");
        d.salesperson = QStringLiteral("YWY1");
        // A fixed time, so the heading can be compared byte for byte.
        d.printedAt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
        d.lines = ReceiptBuilder::storedLines(d.number);
        // The change text is worked out first and then placed in the line: 3100 - 3010.25 = 89.75.
        d.checkoutLine = PosTill::checkoutLine("1", "3010.25", "3100", PosTill::changeText("3100", "3010.25"));
        const QList<QByteArray> lines = ReceiptBuilder::build(PosLayout::load(), d);

        // Held by shared pointer because the factory makes the printer objects for the print call;
        // the recorded jobs must still be readable here afterwards.
        auto shared = std::make_shared<CaptureRawPrinter::Shared>();
        shared->printers = {QStringLiteral("receipt")};
        RawPrinter::setFactory([shared] { return std::make_unique<CaptureRawPrinter>(shared); });
        ReceiptBuilder::print(QStringLiteral("receipt"), ReceiptBuilder::text(lines));

        QCOMPARE(shared->jobs.size(), 1);
        QCOMPARE(shared->jobs.first().title, QStringLiteral("Pellum POS Printer"));
        // The name column is 9 bytes wide and the other four are 5 each. So 12.5 gets one blank,
        // while 11.25 fills its cell and is followed directly by the line end.
        const QByteArray expected = QByteArray("\r\n") + g("流水：XS9") + "\r\n" + g("收银:YWY1 24-05-06 07:08:09")
            + "\r\n" + QByteArray(24, '=') + "\r\n"
            + g("商品名称 单价 折扣 数量 总额 ") + "\r\n"
            + g("三星手机 ") + "2999 1    1    2999 \r\n"
            + g("贴膜     ") + "12.5 0.9  1    11.25\r\n"
            + g("[合计]  数量2    总金额3010.25") + "\r\n" + QByteArray(24, '-') + "\r\n"
            + g("整单折扣1  应收：3010.25  收款：3100  找零：89.75") + "\r\n"
            + "\r\n\r\n\r\n"
            + " \r\n \r\n \r\n"
            + "\n";
        QCOMPARE(shared->jobs.first().bytes, expected);
    }

    // Head and foot texts, and a layout field named in another case.
    void headFootAndFieldCase()
    {
        exec("INSERT INTO yewuc (liushuihao, spbianhao, ch1, shuliang, xjjine) VALUES ('XS1', 'P1', 'SN-X', 2, 8)");
        ReceiptBuilder::Data d;
        d.head = QStringLiteral("欢迎光临");
        d.foot = QStringLiteral("谢谢");
        d.lines = ReceiptBuilder::storedLines(QStringLiteral("XS1"));
        ReceiptColumn serial;
        serial.title = QStringLiteral("串号");
        // Upper case on purpose: the stored column is ch1, and the lookup must find it anyway.
        serial.field = QStringLiteral("CH1");
        serial.width = 6;
        const QList<QByteArray> lines = ReceiptBuilder::build({serial}, d);
        QCOMPARE(lines.first(), g("欢迎光临"));
        QCOMPARE(lines.at(4), g("串号  "));
        QCOMPARE(lines.at(5), QByteArray("SN-X  "));
        // The total adds up quantities and doesn't count lines: one line with shuliang 2 gives 2.
        QCOMPARE(lines.at(6), g("[合计]  数量2    总金额8"));
        QCOMPARE(lines.at(11), g("谢谢"));
        // Twelve lines up to the foot text at index 11, then the three feed lines.
        QCOMPARE(lines.size(), 15);
    }

    void unknownFieldStopsTheReceipt()
    {
        ReceiptColumn c;
        c.field = QStringLiteral("nosuchfield");
        c.width = 5;
        // The data holds no sale lines, so the field name is refused even when there is no item to
        // print.
        QCOMPARE(messageOf([&] { ReceiptBuilder::build({c}, {}); }), QStringLiteral("小票格式中的字段“nosuchfield”不存在"));
    }

    // The printer object writes only between BeginDoc and EndDoc; mode 0 ends each line with LF.
    void printerModes()
    {
        auto shared = std::make_shared<CaptureRawPrinter::Shared>();
        shared->printers = {QStringLiteral("p")};
        RawPrinter::setFactory([shared] { return std::make_unique<CaptureRawPrinter>(shared); });
        TplmPOSPrinter p(QStringLiteral("p"));
        // Sent before BeginDoc, so it must be missing from the job, just like the line sent after
        // EndDoc.
        p.PrintLine("before");
        p.BeginDoc();
        p.PrintLine("a");
        p.FeedLines(2);
        p.EndDoc();
        p.PrintLine("after");
        QCOMPARE(shared->jobs.size(), 1);
        // Each fed line carries one blank before its line end, so two feeds add two such lines
        // after the a.
        QCOMPARE(shared->jobs.first().bytes, QByteArray("a\n \n \n"));

        TplmPOSPrinter other(QStringLiteral("p"));
        other.Mode = 2;
        other.BeginDoc();
        // In mode 2 the write reports failure, and the job count below stays at 1, so closing the
        // document adds no empty job.
        QVERIFY(!other.WriteRawText("x"));
        other.EndDoc();
        QCOMPARE(shared->jobs.size(), 1);
    }

    // The real queue layer: a printer that does not exist (or blank, or odd) fails with the
    // printer message and no job.
    void missingQueueFails_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::newRow("unknown") << "txl-no-such-queue";
        QTest::newRow("blank") << "";
        QTest::newRow("odd characters") << "../a b;rm";
    }
    void missingQueueFails()
    {
        QFETCH(QString, printer);
        CupsRawPrinter cups;
        // Checks the queue layer by itself first; the next check goes through print, which turns
        // the failure into an exception whose message names the printer.
        QVERIFY(!cups.begin(printer, TplmPOSPrinter::jobTitle()));
        QCOMPARE(messageOf([&] { ReceiptBuilder::print(printer, "x\r\n"); }),
                 QStringLiteral("无法连接打印机\"%1\", 请检查打印机是否正常工作!").arg(printer));
    }

    // The settings dialog's rows: updated, added and removed in one write; the seed is read by
    // ColIndex.
    void layoutRowsSaved()
    {
        QList<ReceiptColumn> rows = PosLayout::load();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.first().field, QStringLiteral("spmingcheng"));
        // The row leaves the list, but its id is kept: save is told about removals through a
        // separate list of ids.
        const qint64 removed = rows.takeLast().id;
        rows[0].width = 12;
        ReceiptColumn added;
        // Places the new row after the remaining ones, which the check on the last field relies
        // on.
        added.colIndex = 5;
        added.title = QStringLiteral("串号");
        added.field = QStringLiteral("ch1");
        added.width = 8;
        rows.append(added);
        PosLayout::save(rows, {removed});
        const QList<ReceiptColumn> again = PosLayout::load();
        // Five rows, less the removed one, plus the added one. The last check tells this apart
        // from a save that changed nothing.
        QCOMPARE(again.size(), 5);
        QCOMPARE(again.first().width.toInt(), 12);
        QCOMPARE(again.last().field, QStringLiteral("ch1"));
        QVERIFY(std::none_of(again.begin(), again.end(), [&](const ReceiptColumn& c) { return c.id == removed; }));
    }

    void changeAndValueTexts_data()
    {
        QTest::addColumn<QString>("tendered");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("change");
        QTest::newRow("change") << "100" << "85.5" << "14.5";
        // Too little money is not refused here: 50 - 85.5 gives a negative change.
        QTest::newRow("below paid") << "50" << "85.5" << "-35.5";
        QTest::newRow("even") << "0.3" << "0.3" << "0";
        QTest::newRow("full-width") << "１００" << "８５．５" << "14.5";
        // A blank tendered amount counts as 0, unlike the texts below that are not numbers.
        QTest::newRow("tendered blank") << "" << "10" << "-10";
        // Refused (empty change): never read as 0.
        QTest::newRow("tendered no number") << "abc" << "10" << "";
        QTest::newRow("tendered with unit") << "100元" << "10" << "";
        QTest::newRow("paid no amount") << "100" << "x" << "";
        // A grouping comma is refused too, so the text is read neither as 1000 nor as 1.
        QTest::newRow("grouping") << "1,000" << "10" << "";
    }
    void changeAndValueTexts()
    {
        QFETCH(QString, tendered);
        QFETCH(QString, paid);
        QFETCH(QString, change);
        // An empty expected text can stand for a refusal because a valid result is never empty:
        // even equal amounts give 0.
        if (change.isEmpty())
            QVERIFY_THROWS_EXCEPTION(AppError, PosTill::changeText(tendered, paid));
        else
            QCOMPARE(PosTill::changeText(tendered, paid), change);
    }

    void valueOfTheValueDialog()
    {
        QCOMPARE(PosTill::valueOrOne(QStringLiteral("０．８")), 0.8);
        // Exponent notation isn't accepted, so the result falls back to 1 and is not read as 1000.
        QCOMPARE(PosTill::valueOrOne(QStringLiteral("1e3")), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestReceipt)
#include "tst_receipt.moc"
