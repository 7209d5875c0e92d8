// A serial has one form at every door that writes or takes a unit's text: the rename, the ledger's
// own gates, every scan and a purchase's new serials refuse a text holding a line break, a tab, NUL,
// another control or a format character, writing nothing; full-width forms and the ideographic and
// no-break blanks read as ASCII and a blank, so a look-alike text is the one unit; inner blanks
// pass and the blanks and line breaks around a text are trimmed as before. A unit an older file
// holds in another form is found, and is a duplicate, whichever form is typed.
#include "UnitDocuments.h"
#include "core/AppError.h"
#include "core/SerialText.h"
#include "stock/SerialTrace.h"
#include "stock/StockLedger.h"
#include "stock/StockQueries.h"
#include "support/BrokenSerials.h"
#include "support/TableRows.h"
#include "support/TestEnv.h"

#include <QTest>

namespace {
using namespace UnitDocuments;
using Db::exec;

QStringList everyRow() { return tableRows(Db::tables()); }

qint64 unitRow(const QString& serial) { return SerialTrace::status(serial).unitRowId; }

QString u(char32_t c) { return QStringView(QChar::fromUcs4(c)).toString(); }

QString refusalOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (const AppError& e) {
        return e.message();
    }
    return QString();
}

const QString StoredWords = QStringLiteral("串号已经存保存过，不能够保存");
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

        QCOMPARE(refusalOf([&] { StockLedger::setSerialText(unit, "U-1", text); }), SerialText::NotOneLineRefusal);
        QCOMPARE(refusalOf([&] { StockLedger::addUnit(StockLedger::postedBy("jh", "JH9"), "P1", "CK1", text, Day); }),
                 SerialText::NotOneLineRefusal);
        QCOMPARE(everyRow(), before);
    }

    // Inner blanks are kept, the blanks and a line break around the text trimmed, as ever; the
    // full-width forms and the two blanks are stored in their one form.
    void renameKeepsBlanks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("blank inside") << "A 1" << "A 1";
        QTest::newRow("pasted cell, line break at the end") << " A-1\r\n" << "A-1";
        QTest::newRow("tab around") << "\tA-1\t" << "A-1";
        QTest::newRow("full-width") << "ＵＶ１" << "UV1";
        QTest::newRow("ideographic blank inside") << "A" + u(0x3000) + "1" << "A 1";
        QTest::newRow("no-break blank inside, scanner CR at the end") << "A" + u(0xA0) + "1\r" << "A 1";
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

    // A scan takes a unit whose text holds a blank as before, blanks and a scanner's CR around
    // trimmed; a unit an older file stored with a tab inside is taken by the blank a desk can type,
    // the line writing the unit's text as stored.
    void scansKeepBlanks()
    {
        exec("UPDATE spch SET ch1 = 'A\t1' WHERE ch1 = 'U-1'");
        exec("UPDATE spch SET ch1 = 'A 2' WHERE ch1 = 'U-2'");
        SaleDraft sale;
        sale.setWarehouse("CK1");
        QCOMPARE(sale.scan(" A 1\r\n", true).kind, SaleDraft::ScanResult::Added);
        QCOMPARE(sale.scan("A 2\r", true).kind, SaleDraft::ScanResult::Added);
        QCOMPARE(sale.lines.size(), 2);
        QCOMPARE(sale.lines.at(0).serials, QString("A\t1"));
        QCOMPARE(sale.lines.at(1).serials, QString("A 2"));
        TransferDraft moved;
        moved.setSource("CK1");
        moved.setTarget("CK2");
        QVERIFY(moved.scan("\tA 1 ").added);
        QCOMPARE(moved.lines.at(0).serials, QStringList{"A\t1"});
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
        QTest::newRow("tab") << QStringLiteral("\t");
        QTest::newRow("U+200B") << u(0x200B);
        QTest::newRow("U+FEFF") << u(0xFEFF);
    }
    void purchaseRefuses()
    {
        QFETCH(QString, separator);
        const QString text = QStringLiteral("N-1") + separator + QStringLiteral("N-2");
        PurchaseDraft draft = purchaseDraft({"N-0"});
        QCOMPARE(draft.newSerialRefusal({"N-3", text}, {}, "串号已经存保存过，不能够保存"), SerialText::NotOneLineRefusal);
        QCOMPARE(draft.newSerialRefusal({"N-3", text}, {text}, "串号已经存在，不能够保存"), SerialText::NotOneLineRefusal);
        QCOMPARE(draft.newSerialRefusal({"N-3", "N 4"}, {}, "串号已经存保存过，不能够保存"), QString());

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

    // Look-alike texts. U-1 carries `stored` (a file of an earlier version may hold any form); the
    // `typed` text is either refused at every door (a tab, a format character inside) or read as
    // its one form, which is U-1's: the rename of another unit to it is a duplicate, a scan takes
    // U-1 (the line writing U-1's text as stored), a purchase of it is a phone in stock. Nothing is
    // written by a refusal.
    void lookAlikes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("zero-width space typed") << "A1" << "A" + u(0x200B) + "1" << true;
        QTest::newRow("zero-width space typed, renamed beside") << "V-2" << "V" + u(0x200B) + "-2" << true;
        QTest::newRow("byte order mark typed") << "A1" << u(0xFEFF) + "A1" << true;
        QTest::newRow("word joiner typed") << "A1" << "A" + u(0x2060) + "1" << true;
        QTest::newRow("soft hyphen typed") << "A1" << "A" + u(0xAD) + "1" << true;
        QTest::newRow("tab typed") << "A 1" << "A\t1" << true;
        QTest::newRow("full-width typed") << "AB12" << "ＡＢ１２" << false;
        QTest::newRow("full-width typed, other case") << "ab12" << "ＡＢ１２" << false;
        QTest::newRow("ideographic blank typed") << "A 1" << "A" + u(0x3000) + "1" << false;
        QTest::newRow("no-break blank typed") << "A 1" << "A" + u(0xA0) + "1" << false;
        QTest::newRow("full-width stored, label scanned") << "ＬＭ３" << "LM3" << false;
        QTest::newRow("full-width stored, other case typed") << "ＬＭ３" << "lm3\r\n" << false;
        QTest::newRow("full-width stored and typed") << "ＬＭ３" << "ＬＭ３" << false;
        QTest::newRow("zero-width space stored") << "A" + u(0x200B) + "1" << "A1" << false;
        QTest::newRow("byte order mark stored") << "A" + u(0xFEFF) + "1" << "A1" << false;
        QTest::newRow("ideographic blank stored") << "A" + u(0x3000) + "1" << "A 1" << false;
        QTest::newRow("no-break blank stored") << "A" + u(0xA0) + "1" << "A" + u(0x3000) + "1" << false;
        QTest::newRow("tab stored") << "A\t1" << "A 1" << false;
    }
    void lookAlikes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        exec("UPDATE spch SET ch1 = ? WHERE ch1 = 'U-1'", {stored});
        const qint64 unit = Db::cell("SELECT rowid FROM spch WHERE ch1 = ?", {stored}).toLongLong();
        const qint64 other = unitRow("U-2");
        QVERIFY(unit > 0 && other > 0);
        const QString form = SerialText::read(typed).serial;
        const QStringList before = everyRow();

        // The rename of another unit.
        QCOMPARE(SerialTrace::rename(other, "U-2", typed),
                 refused ? SerialText::NotOneLineRefusal : QStringLiteral("已经存在所写串号，不能保存"));
        if (refused)
            QCOMPARE(refusalOf([&] { StockLedger::setSerialText(other, "U-2", typed); }), SerialText::NotOneLineRefusal);
        QCOMPARE(everyRow(), before);

        // The scans: the sales desk's (the till's, the supplier return's and the transfer's too) and
        // the customer return's, of the unit sold.
        SaleDraft sale;
        sale.setWarehouse("CK1");
        const SaleDraft::ScanResult sold = sale.scan(typed, true);
        if (refused) {
            QCOMPARE(sold.message, SerialText::NotOneLineRefusal);
            QVERIFY(sale.lines.isEmpty());
        } else {
            QCOMPARE(sold.kind, SaleDraft::ScanResult::Added);
            // The line writes the unit's text as stored where it is in another form.
            QCOMPARE(sale.lines.at(0).serials, stored.compare(form, Qt::CaseInsensitive) == 0 ? form : stored);
            QCOMPARE(sale.scan(stored, true).kind, SaleDraft::ScanResult::Refused);   // taken once
        }
        exec("UPDATE spch SET sl = 0 WHERE rowid = ?", {unit});
        ReturnDraft back;
        back.setWarehouse("CK1");
        const SaleDraft::ScanResult returned = back.scan(typed, true);
        QCOMPARE(returned.message, refused ? SerialText::NotOneLineRefusal : QString());
        if (!refused)
            QCOMPARE(back.lines.at(0).serials, stored);
        exec("UPDATE spch SET sl = 1 WHERE rowid = ?", {unit});

        // A purchase of it: refused at the line dialog's check and by the posting.
        const QString words = refused ? SerialText::NotOneLineRefusal : form + StoredWords;
        QCOMPARE(purchaseDraft({"N-0"}).newSerialRefusal({typed}, {}, StoredWords), words);
        QCOMPARE(refusalOf([&] { PurchasePosting::post(purchaseDraft({"N-0", typed})); }), words);
        QCOMPARE(everyRow(), before);
    }

    // A unit an older file holds as "ＬＭ３": the label LM3 sells it and takes it back, the trace
    // and the stock view find it by either form (its lines too), and the clerk renames it to its
    // one form; its documents still delete, last first.
    void olderFormFoundAndRenamed()
    {
        exec("UPDATE spch SET ch1 = 'ＬＭ３' WHERE ch1 = 'U-1'");
        const qint64 unit = unitRow("ＬＭ３");
        QVERIFY(unit > 0);
        const Stored sale = sell("LM3");
        QCOMPARE(Db::cellText("SELECT ch1 FROM yewuc WHERE liushuihao = ?", {sale.number}), QString("ＬＭ３"));
        const Stored back = takeBack("lm3");

        for (const QString& typed : {QString("LM3"), QString("ＬＭ３"), QString("ｌｍ3")}) {
            const SerialTrace::Result r = SerialTrace::status(SerialTrace::serialOf(typed));
            QCOMPARE(r.unitRowId, unit);
            QCOMPARE(r.status, SerialTrace::Status::InStock);
            QCOMPARE(r.serial, QString("ＬＭ３"));   // as the rename asks for it
            const SerialTrace::Select lines = SerialTrace::lines(Documents::KindId::Sale, SerialTrace::serialOf(typed), r.serial);
            QCOMPARE(Db::rows(lines.sql, lines.binds).size(), 1);
            QCOMPARE(StockQueries::productOfSerial(SerialTrace::serialOf(typed)), QString("P1"));
        }
        QCOMPARE(SerialTrace::rename(unit, "ＬＭ３", "LM3"), QString());
        QCOMPARE(Db::cellText("SELECT ch1 FROM spch WHERE rowid = ?", {unit}), QString("LM3"));
        back.remove(back.number);
        sale.remove(sale.number);
        QCOMPARE(Db::cell("SELECT sl FROM spch WHERE rowid = ?", {unit}).toInt(), 1);
    }

    // A phone that left under "ＬＭ３" (returned to the supplier) is the one a purchase of LM3 buys
    // again: it takes its row back; no other unit may be renamed to its text meanwhile.
    void leftInAnotherFormComesBack()
    {
        exec("UPDATE spch SET ch1 = 'ＬＭ３' WHERE ch1 = 'U-1'");
        const qint64 unit = unitRow("ＬＭ３");
        returnToSupplier("LM3");
        QCOMPARE(unitRow("LM3"), 0);
        QCOMPARE(SerialTrace::rename(unitRow("U-2"), "U-2", "lm3"), StockLedger::SerialWithHistoryRefusal);
        purchase("ＬＭ３");
        QCOMPARE(unitRow("LM3"), unit);
        QCOMPARE(Db::cellText("SELECT ch1 FROM spch WHERE rowid = ?", {unit}), QString("LM3"));
    }

    // A purchase of new serials typed in full width stores them, unit and line, in their one form;
    // the same phone twice in two forms on one document is one phone.
    void purchaseStoresOneForm()
    {
        const Stored bought = purchase("ＮＥＷ－１");
        QCOMPARE(Db::cellText("SELECT ch1 FROM spch WHERE ch1 = 'NEW-1'"), QString("NEW-1"));
        QCOMPARE(Db::cellText("SELECT ch1 FROM jhc WHERE liushuihao = ?", {bought.number}), QString("NEW-1\r\n"));
        PurchaseDraft draft = purchaseDraft({"N-0"});
        draft.addSerials("P1", {"ＡＢ９"});
        QCOMPARE(draft.newSerialRefusal({"ab9"}, {}, StoredWords), QString("ab9串号已经在刚才写过，不能够保存"));
        QCOMPARE(draft.newSerialRefusal({"ａｂ９"}, {"AB9"}, StoredWords), QString());   // the line's own
        const QStringList before = everyRow();
        QCOMPARE(refusalOf([&] { PurchasePosting::post(purchaseDraft({"AB9", "ＡＢ９"})); }).isEmpty(), false);
        QCOMPARE(everyRow(), before);
    }
};

QTEST_GUILESS_MAIN(TestSerialDoors)
#include "tst_serialdoors.moc"
