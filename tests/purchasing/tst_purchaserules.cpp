// The pure rules of a purchase: other charges per unit, the money cases, the payment prompt,
// amount edits, the print variables, and the draft keeping its serial set with its lines.
#include "purchasing/PurchaseDraft.h"
#include "documents/DocumentKinds.h"
#include "documents/DocumentMoney.h"
#include "documents/DocumentTotals.h"
#include "sales/SaleSubmit.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Most tests build a PurchaseDraft with withLines(), change it and compare its lines, serial set
// or amounts; the others call the rule functions directly with rows from their _data slots. The
// environment is renewed around each test and data row because some of them write settings or
// insert rows.
class TestPurchaseRules : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Lists the serial set as "product:serial" in its own order, so a comparison also notices a
    // serial filed under the wrong product or moved in the set.
    static QStringList serialsOf(const PurchaseDraft& d)
    {
        QStringList out;
        for (const PurchaseSerial& s : d.serials())
            out << s.productCode + ":" + s.serial;
        return out;
    }
    // Builds the common draft: PA with two serials, PB with none and PC with one, with subtotals
    // of 50, 100 and 150, so 300 in all.
    static PurchaseDraft withLines()
    {
        PurchaseDraft d;
        // The warehouse is set before the lines because changing it empties them.
        d.setWarehouse("CK1");
        const QList<QStringList> serials{{"A1", "A2"}, {}, {"C1"}};
        const QStringList products{"PA", "PB", "PC"};
        for (int i = 0; i < 3; ++i) {
            PurchaseLine l;
            l.productCode = products[i];
            // A line without serials gets an empty text, not a lone line break. With two serials
            // the text is "A1\r\nA2\r\n", each one closed by a break.
            l.serials = serials[i].isEmpty() ? QString() : serials[i].join("\r\n") + "\r\n";
            l.subtotal = Money::fromDouble(50 * (i + 1));
            d.appendLine(l.toMap());
            // The line holds its serials as text while the draft holds them as a set, so both are
            // filled from the same list.
            d.addSerials(products[i], serials[i]);
        }
        return d;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
    }
    void cleanup() { env.reset(); }

    void otherChargesPerUnit_data()
    {
        QTest::addColumn<double>("other");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("perUnit");
        QTest::newRow("even") << 20.0 << 10.0 << 2.0;
        // 10 / 3 is cut to four decimals, 3.3333.
        QTest::newRow("rounded to money") << 10.0 << 3.0 << 3.3333;
        // 0.0001 / 2 is 0.00005, exactly between two money values, and goes up to 0.0001.
        QTest::newRow("half away from zero") << 0.0001 << 2.0 << 0.0001;
        // A quantity of zero or less gives 0 instead of a division.
        QTest::newRow("no quantity") << 20.0 << 0.0 << 0.0;
        QTest::newRow("negative quantity") << 20.0 << -2.0 << 0.0;
        QTest::newRow("fractional quantity") << 1.0 << 0.5 << 2.0;
    }
    void otherChargesPerUnit()
    {
        QFETCH(double, other);
        QFETCH(double, quantity);
        QFETCH(double, perUnit);
        QCOMPARE(PurchaseRules::otherChargesPerUnit(Money::fromDouble(other), quantity), Money::fromDouble(perUnit));
    }

    void moneyCases_data()
    {
        QTest::addColumn<bool>("box");
        QTest::addColumn<double>("arrears");
        QTest::addColumn<QStringList>("texts");   // mx, chae (leixing: the posting's tests)
        QTest::newRow("discount wins over arrears") << true << 40.0 << QStringList{"优惠进货", "优惠"};
        QTest::newRow("settled") << false << 0.0 << QStringList{"进货", "处理"};
        // One hundredth on either side of zero is enough to change the journal text, while the
        // difference word depends on the box alone.
        QTest::newRow("shop owes") << false << 0.01 << QStringList{"公司欠款进货", "处理"};
        QTest::newRow("overpaid") << false << -0.01 << QStringList{"公司结余进货", "处理"};
    }
    void moneyCases()
    {
        QFETCH(bool, box);
        QFETCH(double, arrears);
        QFETCH(QStringList, texts);
        const Money a = Money::fromDouble(arrears);
        // Both texts are compared as one list. The outer parentheses keep the commas inside the
        // braces from being read as further macro arguments.
        QCOMPARE((QStringList{DocumentMoney::journalText(Documents::purchaseMoney(), box, a),
                              DocumentTotals::differenceWord(box)}),
                 texts);
    }

    // Mode 0 always, 1 when the trimmed texts differ (a text comparison), others never;
    // the mode comes from jinhuo_ts_pas/ts with 1 by default.
    void paymentPrompt_data()
    {
        QTest::addColumn<QString>("mode");   // empty: not set
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("prompt");
        QTest::newRow("default, equal texts") << "" << "100" << " 100 " << false;
        // The amounts are equal but the texts are not, so the default mode prompts.
        QTest::newRow("default, 100 and 100.00") << "" << "100" << "100.00" << true;
        QTest::newRow("always") << "0" << "100" << "100" << true;
        QTest::newRow("never") << "2" << "100" << "5" << false;
    }
    void paymentPrompt()
    {
        QFETCH(QString, mode);
        QFETCH(QString, due);
        QFETCH(QString, paid);
        QFETCH(bool, prompt);
        // An empty mode must leave the setting unwritten: toInt() would turn it into 0, the mode
        // that always prompts, and the default would go untested.
        if (!mode.isEmpty())
            PurchaseRules::setPromptMode(mode.toInt());
        QCOMPARE(PurchaseRules::shouldPromptPayment(due, paid), prompt);
    }

    // The print variables: field captions and the amounts in words; a negative amount leaves
    // its words empty.
    void printVariables()
    {
        // The stored caption replaces the text shown for 型号, while the variable keeps its name.
        dm().settings().writeString("sp", "xinghao", "机型");
        // The first amount goes to 兑付金额大写 and the second to 金额大写.
        const ReportVariables v = documentReportVariables(Money::fromDouble(-5), Money::fromDouble(12.3));
        QCOMPARE(v.value("兑付金额大写").toString(), QString());
        QCOMPARE(v.value("金额大写").toString(), QString("壹拾贰元叁角零分"));
        QCOMPARE(v.value("型号").toString(), QString("机型"));
    }

    // Lines leave with exactly their serials, whichever way they leave; the warehouse change
    // empties both.
    void serialSetFollowsLines()
    {
        PurchaseDraft d = withLines();
        QVERIFY(d.removeLine(0));
        QCOMPARE(serialsOf(d), QStringList{"PC:C1"});
        // An index past the last line is refused with false.
        QVERIFY(!d.removeLine(5));

        d = withLines();
        d.truncateLines(1);   // the picker took back what it added
        QCOMPARE(serialsOf(d), (QStringList{"PA:A1", "PA:A2"}));
        QCOMPARE(d.lines.size(), 1);

        d = withLines();
        // The old serials of the line leave the set and the new ones join at its end, which is why
        // PC:C1 now comes first. The line's own text is rewritten to match.
        d.replaceLineSerials(0, {"A2", "A3"});
        QCOMPARE(serialsOf(d), (QStringList{"PC:C1", "PA:A2", "PA:A3"}));
        QCOMPARE(d.lines[0].serials, QString("A2\r\nA3\r\n"));
        // The lookup ignores case: a3 finds A3.
        QVERIFY(d.hasSerial("a3"));

        d = withLines();
        // Setting the same warehouse again keeps the lines; only a different code empties the
        // draft.
        d.setWarehouse("CK1");
        QCOMPARE(d.lines.size(), 3);
        d.setWarehouse("CK2");
        QCOMPARE(d.lines.size(), 0);
        QCOMPARE(serialsOf(d), QStringList());
    }

    // The printout: header with the names and the settlement, lines with the product fields.
    void printout()
    {
        // Only PA gets a product row. PB and PC must still be printed, as the row count of 3 below
        // checks.
        Sql::exec(dm().db(), "INSERT INTO sp (bianhao, mingcheng, guige) VALUES ('PA', '手机', '128G')");
        Sql::exec(dm().db(), "INSERT INTO gscc (bianhao, leixing, kahao) VALUES ('ZH1', '现金', '001')");
        PurchaseDraft d = withLines();
        d.header.supplierName = "华强供应";
        d.header.accountCode = "ZH1";
        // Sets the amount due to 300 from the lines. With 200 paid, the printout then shows 100 in
        // qkjine.
        d.recomputeDue();
        d.header.paid = Money::fromDouble(200);
        const ReportPayload p = d.printout("JH5");
        QCOMPARE(p.datasets.size(), 2);
        const ReportDataset& head = p.datasets[0];
        QCOMPARE(head.name, QString("frxDBDatasetz"));
        QCOMPARE(head.value(0, "liushuihao").toString(), QString("JH5"));
        QCOMPARE(head.value(0, "czkh").toString(), QString("华强供应"));
        // Every field the shipped purchase note reads is handed over, by the same name.
        for (const QString& file : {QStringLiteral("/resources/report/进货单.fr3"),
                                    QStringLiteral("/resources/report/A4纸张/进货单.fr3"),
                                    QStringLiteral("/resources/report/连续纸/进货单.fr3"),
                                    QStringLiteral("/resources/report/单据样式/进货单.fr3")}) {
            QFile f(TestEnv::sourceDir() + file);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
            const QString text = QString::fromUtf8(f.readAll());
            // The report files are XML, so the quotes around a field name appear as &#34;. The
            // first group catches the dataset, z for the header and c for the lines, and the
            // second the field name.
            static const QRegularExpression field(QStringLiteral("(frxDBDataset[zc])\\.&#34;(\\w+)&#34;"));
            for (auto it = field.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                const ReportDataset& set = m.captured(1) == QLatin1String("frxDBDatasetz") ? p.datasets[0] : p.datasets[1];
                // A negative index means the dataset lacks the field; the message then names the
                // report file and the field.
                QVERIFY2(set.fieldIndex(m.captured(2)) >= 0, qPrintable(file + ": " + m.captured(2)));
            }
        }
        QCOMPARE(head.value(0, "czzh2").toString(), QString("001"));
        QCOMPARE(head.value(0, "qkjine").toDouble(), 100.0);
        QCOMPARE(head.value(0, "chae").toString(), QString("处理"));
        const ReportDataset& lines = p.datasets[1];
        QCOMPARE(lines.name, QString("frxDBDatasetc"));
        QCOMPARE(lines.rowCount(), 3);
        QCOMPARE(lines.value(0, "spguige").toString(), QString("128G"));
        QCOMPARE(lines.value(0, "ch1").toString(), QString("A1\r\nA2\r\n"));
        QCOMPARE(p.variables.value("金额大写").toString(), QString("叁佰零拾零元零角零分"));
        QCOMPARE(p.variables.value("兑付金额大写").toString(), QString("贰佰零拾零元零角零分"));
    }

    // Payable follows lines and factor; arrears are payable - paid or 0 as a discount.
    void totals()
    {
        PurchaseDraft d = withLines();   // 50 + 100 + 150
        d.header.discount = 0.9;
        // Applies the factor to the line total: 300 * 0.9 = 270. Paying 300 then gives arrears of
        // -30, so an overpayment is negative.
        d.recomputeDue();
        QCOMPARE(d.header.due, Money::fromDouble(270));
        d.header.paid = Money::fromDouble(300);
        QCOMPARE(d.arrears(), Money::fromDouble(-30));
        // The flag takes effect on the next call of arrears(), with no recomputation in between.
        d.header.arrearsAreDiscount = true;
        QCOMPARE(d.arrears(), Money());
    }
};

QTEST_GUILESS_MAIN(TestPurchaseRules)
#include "tst_purchaserules.moc"
