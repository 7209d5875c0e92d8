// Units taken by another desk between a draft and its posting: every posting and every delete whose
// inverse takes units refuses a unit that was sold, moved, lent, given back, returned or renamed
// meanwhile, names it, and leaves every table as it was. The other desk works through the same
// services on the same file, and now and then through a second connection of its own.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "stock/SerialTrace.h"
#include "stock/UnitDocuments.h"
#include "support/PostingHarness.h"

#include <QSqlDatabase>
#include <QTest>
#include <functional>

namespace {

using namespace UnitDocuments;

// Another desk on the same file: its own connection, its own committed statements.
void onAnotherConnection(const QStringList& statements)
{
    // A name of its own keeps addDatabase() from replacing the connection the services use; the
    // same name removes it at the end.
    const QString name = QStringLiteral("another-desk");
    {
        // The handle lives in an inner block so that it is destroyed before removeDatabase(),
        // which must not be called while a QSqlDatabase for that name still exists.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(dm().db().databaseName());
        QVERIFY(other.open());
        // One transaction makes the statements visible to this desk together, for example a unit's
        // sl and its kc count, and the commit ends it before the attempt starts.
        QVERIFY(other.transaction());
        for (const QString& sql : statements)
            Sql::exec(other, sql);
        QVERIFY(other.commit());
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The serial edit of another desk: U-1 is called U-1A from now on.
void renameU1()
{
    // rename() takes the unit's row id, read just now by its old serial, and returns an empty
    // string on success. A refusal aborts the run, because a case whose unit kept its name would
    // test nothing.
    const QString refusal = SerialTrace::rename(SerialTrace::status("U-1").unitRowId, "U-1", "U-1A");
    if (!refusal.isEmpty())
        qFatal("rename refused");
}

// One case: what this desk prepared (the documents before and its draft), then what the other
// desk did meanwhile; make() returns this desk's posting or delete of what it prepared, which
// must be refused with the text.
using Attempt = std::function<void()>;
// The work is split in two so that the test can take its snapshot in between: make() does the
// preparation and the other desk's part at once, and only the returned Attempt does what must be
// refused. Attempts capture their draft or number by value, since the local is gone by the time
// they run. The refusal is compared as a whole, not as a fragment.
struct Case {
    QString refusal;
    std::function<Attempt()> make;
};
// Shared by the sale, till sale and supplier return cases, whose text names the warehouse.
// Transfers and loans call it 调出仓库 or 借货仓库 and spell out their own text.
const QString NotInCk1 = QStringLiteral("串号U-1已不在仓库一号仓的库存中");

// Built once and used by both the data function and the test, so an index means the same case in
// both. Building it touches no database; that waits for make(), which runs after init() has loaded
// the shop.
const QList<std::pair<const char*, Case>>& cases()
{
    static const QList<std::pair<const char*, Case>> all{
        {"sale, unit moved by a transfer", {NotInCk1, [] {
             // The draft must be read before the transfer, or it would not be stale. U-2 stays in
             // CK1, so the refusal has to name U-1 alone.
             const SaleDraft d = saleDraft({"U-1", "U-2"});
             transfer("U-1", "CK1", "CK2");
             return Attempt([d] { SalePosting::post(d); });
         }}},
        {"sale, unit sold by another sale", {NotInCk1, [] {
             // U-1 comes second here, behind a unit that can still be sold; the snapshot
             // comparison shows that nothing written for U-2 remains.
             const SaleDraft d = saleDraft({"U-2", "U-1"});
             sell("U-1");
             return Attempt([d] { SalePosting::post(d); });
         }}},
        {"sale, unit lent", {NotInCk1, [] {
             const SaleDraft d = saleDraft({"U-1"});
             lend("U-1");
             return Attempt([d] { SalePosting::post(d); });
         }}},
        {"sale, unit sold on another connection", {NotInCk1, [] {
             const SaleDraft d = saleDraft({"U-1"});
             // Goes round the services: sl becomes 0 and the kc count of P1 in CK1 drops by 1 with
             // it, so units and stock still agree.
             onAnotherConnection({"UPDATE spch SET sl = 0 WHERE ch1 = 'U-1'",
                                  "UPDATE kc SET kcshuliang = kcshuliang - 1 WHERE spbianhao = 'P1' AND ckbianhao = 'CK1'"});
             return Attempt([d] { SalePosting::post(d); });
         }}},
        // the draft's text is another phone's name now: the unit it read is not sold under it
        {"sale, unit renamed", {NotInCk1, [] {
             const SaleDraft d = saleDraft({"U-2", "U-1"});
             renameU1();
             return Attempt([d] { SalePosting::post(d); });
         }}},
        {"sale, unit renamed on another connection", {NotInCk1, [] {
             const SaleDraft d = saleDraft({"U-1"});
             // Only the serial changes. The unit's sl and the kc count stay, so a check of
             // quantities alone would let this sale through.
             onAnotherConnection({"UPDATE spch SET ch1 = 'U-1B' WHERE ch1 = 'U-1'"});
             return Attempt([d] { SalePosting::post(d); });
         }}},
        {"transfer, unit renamed", {"串号U-1已不在调出仓库的库存中", [] {
             const TransferDraft d = transferDraft({"U-1"});
             renameU1();
             return Attempt([d] { TransferPosting::post(d); });
         }}},
        {"supplier return, unit renamed", {NotInCk1, [] {
             const SupplierReturnDraft d = supplierReturnDraft({"U-1"});
             renameU1();
             return Attempt([d] { SupplierReturnPosting::post(d); });
         }}},
        {"lend, unit renamed", {"串号U-1已不在借货仓库的库存中", [] {
             const LoanDraft d = lendDraft({"U-1"});
             renameU1();
             return Attempt([d] { LoanPosting::postLend(d); });
         }}},
        {"till sale, unit moved by a transfer", {NotInCk1, [] {
             const SaleDraft d = saleDraft({"U-1"});
             transfer("U-1", "CK1", "CK2");
             return Attempt([d] { SalePosting::postWithFreshNumber(d); });
         }}},
        {"customer return, unit returned by another return", {"仓库中串号U-1的商品尚未销售出去", [] {
             // The unit has to be sold before a return can be drafted. The other return puts it
             // back in stock, hence a refusal saying it is not sold instead of one about a
             // warehouse.
             sell("U-1");
             const ReturnDraft d = returnDraft({"U-1"});
             takeBack("U-1", "KH2");
             return Attempt([d] { ReturnPosting::post(d); });
         }}},
        {"supplier return, unit moved by a transfer", {NotInCk1, [] {
             const SupplierReturnDraft d = supplierReturnDraft({"U-1"});
             transfer("U-1", "CK1", "CK2");
             return Attempt([d] { SupplierReturnPosting::post(d); });
         }}},
        {"supplier return, unit returned by another return", {NotInCk1, [] {
             const SupplierReturnDraft d = supplierReturnDraft({"U-2", "U-1"});
             returnToSupplier("U-1");
             return Attempt([d] { SupplierReturnPosting::post(d); });
         }}},
        {"transfer, unit sold", {"串号U-1已不在调出仓库的库存中", [] {
             const TransferDraft d = transferDraft({"U-1"});
             sell("U-1");
             return Attempt([d] { TransferPosting::post(d); });
         }}},
        {"transfer, unit moved by another transfer", {"串号U-1已不在调出仓库的库存中", [] {
             const TransferDraft d = transferDraft({"U-1", "U-2"});
             transfer("U-1", "CK1", "CK2");
             return Attempt([d] { TransferPosting::post(d); });
         }}},
        {"lend, unit moved by a transfer", {"串号U-1已不在借货仓库的库存中", [] {
             const LoanDraft d = lendDraft({"U-1"});
             transfer("U-1", "CK1", "CK2");
             return Attempt([d] { LoanPosting::postLend(d); });
         }}},
        {"give-back, unit converted into a sale", {"串号U-1已不在借货记录中", [] {
             const QString lent = lend("U-1");
             // Both drafts come from the same loan. This one has to be taken before the conversion
             // is posted, while U-1 is still on loan.
             const LoanDraft d = handedOver(LoanDraft::Kind::GiveBack, lent);
             LoanPosting::postConversion(handedOver(LoanDraft::Kind::Conversion, lent));
             return Attempt([d] { LoanPosting::postGiveBack(d); });
         }}},
        {"conversion, unit given back", {"串号U-1已不在借货记录中", [] {
             const QString lent = lend("U-1");
             const LoanDraft d = handedOver(LoanDraft::Kind::Conversion, lent);
             LoanPosting::postGiveBack(handedOver(LoanDraft::Kind::GiveBack, lent));
             return Attempt([d] { LoanPosting::postConversion(d); });
         }}},
        {"sale delete, unit returned", {"串号U-1的商品已经不是此单据售出的状态，不能删除", [] {
             // A delete needs no draft, so the attempt keeps only the document number and the
             // change in between is the unit's return.
             const QString sale = sell("U-1").number;
             takeBack("U-1");
             return Attempt([sale] { SalePosting::remove(sale); });
         }}},
        {"conversion's sale delete, unit returned", {"串号U-1的商品已经不是此单据售出的状态，不能删除", [] {
             const QString lent = lend("U-1");
             // postConversion() returns the number of the sale it made, which is deleted like an
             // ordinary sale.
             const QString sale = LoanPosting::postConversion(handedOver(LoanDraft::Kind::Conversion, lent));
             takeBack("U-1");
             return Attempt([sale] { SalePosting::remove(sale); });
         }}},
        {"customer-return delete, unit sold again", {"串号U-1的商品已经不是此单据退回的状态，不能删除", [] {
             sell("U-1");
             const QString back = takeBack("U-1").number;
             // Deleting the return would take U-1 out of stock again, but the second sale has
             // already taken it.
             sell("U-1");
             return Attempt([back] { ReturnPosting::remove(back); });
         }}},
        {"transfer delete, unit sold in the target", {"U-1串号已有后续业务，不能删除此调拨单", [] {
             const QString moved = transfer("U-1", "CK1", "CK2").number;
             // The sale names CK2 because the transfer has moved U-1 there.
             sell("U-1", "KH1", "CK2");
             return Attempt([moved] { TransferPosting::remove(moved); });
         }}},
        {"purchase delete, unit moved by a transfer", {"N-2串号已有后续业务，不能删除此进货单", [] {
             // Of the two units bought only N-2 moves on, yet the whole delete must be refused and
             // N-1 left as it was.
             const QString bought = PurchasePosting::post(purchaseDraft({"N-1", "N-2"}));
             transfer("N-2", "CK1", "CK2");
             return Attempt([bought] { PurchasePosting::remove(bought); });
         }}},
        {"supplier-return delete, serial bought again", {"U-1串号已经重新入库，不能删除此退货单", [] {
             const QString gone = returnToSupplier("U-1").number;
             // Here the inverse would put a unit back instead of taking one: with U-1 bought
             // again, undoing the return would leave the serial in stock twice.
             purchase("U-1");
             return Attempt([gone] { SupplierReturnPosting::remove(gone); });
         }}},
    };
    return all;
}
}

class TestAnotherDesk : public DbFixture {
    Q_OBJECT

private slots:
    void init()
    {
        // Runs before each data row, so a case always starts from a freshly loaded shop and never
        // sees the documents of the one before.
        QVERIFY(openShop());
        loadShop();
    }

    void unitChangedMeanwhileRefusesAndChangesNothing_data()
    {
        // The row carries a position in cases() instead of the Case itself, which is no registered
        // meta type. The value streamed must be exactly an int, hence the cast from qsizetype.
        QTest::addColumn<int>("index");
        for (qsizetype i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].first) << int(i);
    }
    void unitChangedMeanwhileRefusesAndChangesNothing()
    {
        QFETCH(int, index);
        const Case& c = cases()[index].second;
        const Attempt attempt = c.make();
        // Taken after make(), so the other desk's changes belong to the baseline; taken earlier,
        // they would show up as differences.
        const ShopSnapshot before = ShopSnapshot::take();
        // Stays empty when the attempt goes through, and the comparison below then fails, since no
        // case has an empty refusal.
        QString error;
        try {
            attempt();
        } catch (const AppError& e) {
            error = e.message();
        }
        QCOMPARE(error, c.refusal);
        QCOMPARE(ShopSnapshot::take().differencesFrom(before), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestAnotherDesk)
#include "tst_anotherdesk.moc"
