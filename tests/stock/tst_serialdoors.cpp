// A serial is one line of visible text at every door that writes or takes a unit's text: the
// rename, the ledger's own gates, every scan and a purchase's new serials refuse a text holding a
// line break, NUL or another control character, writing nothing; a tab and inner blanks pass as
// before, and the blanks and line breaks around a text are trimmed as before.
#include "UnitDocuments.h"
#include "core/AppError.h"
#include "core/SerialText.h"
#include "stock/SerialTrace.h"
#include "stock/StockLedger.h"
#include "support/BrokenSerials.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {
using namespace UnitDocuments;
using Db::exec;

QStringList everyRow() { return tableRows(Db::tables()); }

qint64 unitRow(const QString& serial) { return SerialTrace::status(serial).unitRowId; }
}

class TestSerialDoors : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
        loadShop();
    }
    void cleanup() { env.reset(); }

    // The rename refuses, and so do the ledger's gates beneath it and beneath the purchase.
    void renameAndLedgerRefuse_data() { BrokenSerials::rows(); }
    void renameAndLedgerRefuse()
    {
        QFETCH(QString, separator);
        const QString text = BrokenSerials::broken(separator);
        const qint64 unit = unitRow("U-1");
        QVERIFY(unit > 0);
        const QStringList before = everyRow();
        QCOMPARE(SerialTrace::rename(unit, "U-1", text), SerialText::NotOneLineRefusal);
        QCOMPARE(everyRow(), before);

        auto refusalOf = [](const std::function<void()>& write) {
            try {
                write();
            } catch (const AppError& e) {
                return e.message();
            }
            return QString();
        };
        QCOMPARE(refusalOf([&] { StockLedger::setSerialText(unit, "U-1", text); }), SerialText::NotOneLineRefusal);
        QCOMPARE(refusalOf([&] { StockLedger::addUnit(StockLedger::postedBy("jh", "JH9"), "P1", "CK1", text, Day); }),
                 SerialText::NotOneLineRefusal);
        QCOMPARE(everyRow(), before);
    }

    // A tab and inner blanks are kept, the blanks and a line break around the text trimmed, as ever.
    void renameKeepsBlanks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("tab inside") << "A\t1" << "A\t1";
        QTest::newRow("blank inside") << "A 1" << "A 1";
        QTest::newRow("pasted cell, line break at the end") << " A-1\r\n" << "A-1";
        QTest::newRow("tab around") << "\tA-1\t" << "A-1";
    }
    void renameKeepsBlanks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const qint64 unit = unitRow("U-1");
        QCOMPARE(SerialTrace::rename(unit, "U-1", typed), QString());
        QCOMPARE(Db::cellText("SELECT ch1 FROM spch WHERE rowid = ?", {unit}), stored);
    }

    // Every scan refuses the text before it enters a line's list of serials, where it would be
    // read as two: also where a unit carries it (a file of an earlier version). Nothing is taken.
    void scansRefuse_data() { BrokenSerials::rows(); }
    void scansRefuse()
    {
        QFETCH(QString, separator);
        const QString text = BrokenSerials::broken(separator);
        // One unit in stock under the text, one sold under it followed by a blank.
        exec("UPDATE spch SET ch1 = ? WHERE ch1 = 'U-1'", {text});
        exec("UPDATE spch SET ch1 = ?, sl = 0 WHERE ch1 = 'U-2'", {text + " "});

        SaleDraft sale;
        sale.setWarehouse("CK1");
        const SaleDraft::ScanResult sold = sale.scan(text, true);
        QCOMPARE(sold.kind, SaleDraft::ScanResult::Refused);
        QCOMPARE(sold.message, SerialText::NotOneLineRefusal);
        QVERIFY(sale.lines.isEmpty());

        ReturnDraft back;
        back.setWarehouse("CK1");
        const SaleDraft::ScanResult returned = back.scan(text + " ", true);
        QCOMPARE(returned.kind, SaleDraft::ScanResult::Refused);
        QCOMPARE(returned.message, SerialText::NotOneLineRefusal);
        QVERIFY(back.lines.isEmpty());

        TransferDraft moved;
        moved.setSource("CK1");
        moved.setTarget("CK2");
        const TransferDraft::ScanResult transferred = moved.scan(text);
        QVERIFY(!transferred.added);
        QCOMPARE(transferred.refusal, SerialText::NotOneLineRefusal);
        QVERIFY(moved.lines.isEmpty());

        SupplierReturnDraft out;
        out.setWarehouse("CK1", "一号仓");
        const SupplierReturnDraft::ScanResult outcome = out.scan(text);
        QVERIFY(!outcome.added);
        QCOMPARE(outcome.refusal, SerialText::NotOneLineRefusal);
        QVERIFY(out.lines.isEmpty());
    }

    // A scan takes a unit whose text holds a tab or a blank as before, blanks around trimmed.
    void scansKeepBlanks()
    {
        exec("UPDATE spch SET ch1 = 'A\t1' WHERE ch1 = 'U-1'");
        exec("UPDATE spch SET ch1 = 'A 2' WHERE ch1 = 'U-2'");
        SaleDraft sale;
        sale.setWarehouse("CK1");
        QCOMPARE(sale.scan(" A\t1\r\n", true).kind, SaleDraft::ScanResult::Added);
        QCOMPARE(sale.scan("A 2", true).kind, SaleDraft::ScanResult::Added);
        QCOMPARE(sale.lines.size(), 2);
        QCOMPARE(sale.lines.at(0).serials, QString("A\t1"));
        TransferDraft moved;
        moved.setSource("CK1");
        moved.setTarget("CK2");
        QVERIFY(moved.scan("\tA\t1 ").added);
    }

    // A purchase's new serials come one per line of the memo, so a line break separates them
    // there; any other control character inside a line is refused by the line dialogs' check and,
    // for a draft that holds one anyway, by the posting (the ledger's gate), nothing written.
    void purchaseRefuses_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::newRow("NUL") << QString(QChar(0));
        QTest::newRow("U+0085") << QString(QChar(0x85));
        QTest::newRow("U+001F") << QString(QChar(0x1F));
        QTest::newRow("U+2028") << QString(QChar(0x2028));
    }
    void purchaseRefuses()
    {
        QFETCH(QString, separator);
        const QString text = QStringLiteral("N-1") + separator + QStringLiteral("N-2");
        PurchaseDraft draft = purchaseDraft({"N-0"});
        QCOMPARE(draft.newSerialRefusal({"N-3", text}, {}, "串号已经存保存过，不能够保存"), SerialText::NotOneLineRefusal);
        QCOMPARE(draft.newSerialRefusal({"N-3", text}, {text}, "串号已经存在，不能够保存"), SerialText::NotOneLineRefusal);
        QCOMPARE(draft.newSerialRefusal({"N-3", "N\t4"}, {}, "串号已经存保存过，不能够保存"), QString());

        const QStringList before = everyRow();
        QString refusal;
        try {
            PurchasePosting::post(purchaseDraft({"N-0", text}));
        } catch (const AppError& e) {
            refusal = e.message();
        }
        QCOMPARE(refusal, SerialText::NotOneLineRefusal);
        QCOMPARE(everyRow(), before);
    }
};

QTEST_GUILESS_MAIN(TestSerialDoors)
#include "tst_serialdoors.moc"
