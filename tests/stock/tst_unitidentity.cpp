// One phone, one history. A delete finds the units its document moved through its own history
// rows (the unit's row), so renaming a unit changes nothing of which deletes go through, what they
// refuse or what they write; and a delete puts back exactly what its document found: the
// warehouse, the state, the unit's row and its received day.
#include "core/AppError.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "stock/SerialTrace.h"
#include "stock/StockLedger.h"
#include "stock/UnitDocuments.h"
#include "support/PostingHarness.h"

#include <QTest>

namespace {
using namespace UnitDocuments;

const QString Tceshi = QStringLiteral("tceshi");   // the number counter only grows

// Renames of the phone standing in stock at the end of a story, through the serial edit.
enum class Renames { None, Once, Twice, Back };
const QString Once = QStringLiteral("甲");
const QString Twice = QStringLiteral("乙");

void renameUnit(const QString& from, const QString& to)
{
    const SerialTrace::Result unit = SerialTrace::status(from);
    QVERIFY2(unit.status == SerialTrace::Status::InStock, qPrintable(from));
    QCOMPARE(SerialTrace::rename(unit.unitRowId, from, to), QString());
}

void applyRenames(const QString& serial, Renames renames)
{
    switch (renames) {
    case Renames::None:
        return;
    case Renames::Once:
        renameUnit(serial, serial + Once);
        return;
    case Renames::Twice:
        renameUnit(serial, serial + Once);
        renameUnit(serial + Once, serial + Twice);
        return;
    case Renames::Back:
        renameUnit(serial, serial + Once);
        renameUnit(serial + Once, serial);
        return;
    }
}

// A delete tried: the document (its place in the story) and the refusal it meets (empty: it goes).
struct Attempt {
    int document;
    QString refusal;
};

// The documents of one phone, posted in order (the phone in stock at the end), and the deletes
// tried after them, in order.
struct Story {
    QString serial;
    std::function<QList<Stored>()> documents;
    QList<Attempt> deletes;
};

QString laterPurchase(const QString& s) { return s + "串号已有后续业务，不能删除此进货单"; }
QString laterTransfer(const QString& s) { return s + "串号已有后续业务，不能删除此调拨单"; }
QString laterReturn(const QString& s) { return s + "串号已有后续业务，不能删除此退货单"; }
QString notAsSold(const QString& s) { return "串号" + s + "的商品已经不是此单据售出的状态，不能删除"; }
QString backAgain(const QString& s) { return s + "串号已经重新入库，不能删除此退货单"; }

const QList<std::pair<const char*, Story>>& stories()
{
    static const QList<std::pair<const char*, Story>> all{
        {"purchase", {"R-1", [] { return QList<Stored>{purchase("R-1")}; }, {{0, ""}}}},
        {"purchase, sale, return", {
             "R-1", [] { return QList<Stored>{purchase("R-1"), sell("R-1"), takeBack("R-1")}; },
             {{0, laterPurchase("R-1")}, {1, notAsSold("R-1")}, {2, ""}, {1, ""}, {0, ""}}}},
        // the return and the transfer are each the unit's last mover in turn
        {"purchase, transfer, sale, return into the target", {
             "R-1",
             [] {
                 return QList<Stored>{purchase("R-1"), transfer("R-1", "CK1", "CK2"), sell("R-1", "KH1", "CK2"),
                                      takeBack("R-1", "KH1", "CK2")};
             },
             {{1, laterTransfer("R-1")}, {0, laterPurchase("R-1")}, {3, ""}, {2, ""}, {1, ""}, {0, ""}}}},
        {"return into another warehouse than the sale's", {
             "Q-1", [] { return QList<Stored>{purchase("Q-1"), sell("Q-1"), takeBack("Q-1", "KH1", "CK2")}; },
             {{1, notAsSold("Q-1")}, {2, ""}, {1, ""}, {0, ""}}}},
        {"sold, returned, sold again and returned again", {
             "R-1",
             [] {
                 return QList<Stored>{purchase("R-1"), sell("R-1"), takeBack("R-1"), sell("R-1", "KH2"),
                                      takeBack("R-1", "KH2")};
             },
             {{1, notAsSold("R-1")}, {2, laterReturn("R-1")}, {4, ""}, {3, ""}, {2, ""}, {1, ""}, {0, ""}}}},
        // the phone bought again continues its unit: the first return stays refused
        {"returned to the supplier and bought again", {
             "Z-1", [] { return QList<Stored>{purchase("Z-1"), returnToSupplier("Z-1"), purchase("Z-1")}; },
             {{1, backAgain("Z-1")}, {0, laterPurchase("Z-1")}, {2, ""}, {1, ""}, {0, ""}}}},
        {"lent, converted, taken back", {
             "R-1",
             [] {
                 QList<Stored> d{purchase("R-1")};
                 d << convert(lend("R-1")) << takeBack("R-1");
                 return d;
             },
             {{1, notAsSold("R-1")}, {0, laterPurchase("R-1")}, {2, ""}, {1, ""}}}},
        {"lent and given back", {
             "R-1",
             [] {
                 const QList<Stored> d{purchase("R-1")};
                 giveBack(lend("R-1"), "CK2");
                 return d;
             },
             {{0, laterPurchase("R-1")}}}},
        {"a unit older than the documents, sold and taken back", {
             "U-1", [] { return QList<Stored>{transfer("U-1", "CK1", "CK2"), sell("U-1", "KH1", "CK2"),
                                              takeBack("U-1", "KH1", "CK2")}; },
             {{0, laterTransfer("U-1")}, {2, ""}, {1, ""}, {0, ""}}}},
    };
    return all;
}

// What each delete did: its refusal, or how every table changed, the renamed texts written back
// as the story's serial so that a rename alone makes no difference.
QStringList outcomes(const Story& story, Renames renames, const QList<Stored>& documents)
{
    QStringList out;
    for (const Attempt& a : story.deletes) {
        const Stored& d = documents.at(a.document);
        const ShopSnapshot before = ShopSnapshot::take({Tceshi});
        QString line;
        try {
            d.remove(d.number);
            line = "deleted " + d.number + ":\n" + ShopSnapshot::take({Tceshi}).differencesFrom(before).join('\n');
        } catch (const AppError& e) {
            const QStringList changed = ShopSnapshot::take({Tceshi}).differencesFrom(before);
            line = "refused " + d.number + ": " + e.message() + (changed.isEmpty() ? "" : "\n" + changed.join('\n'));
        }
        // A refusal names the unit by its text now and the text the document wrote.
        if (renames != Renames::None)
            line.replace(StockLedger::refusalName(story.serial + Twice, story.serial), story.serial)
                .replace(StockLedger::refusalName(story.serial + Once, story.serial), story.serial)
                .replace(story.serial + Twice, story.serial)
                .replace(story.serial + Once, story.serial);
        out << line;
    }
    return out;
}
}

class TestUnitIdentity : public DbFixture {
    Q_OBJECT

    bool freshShop()
    {
        if (!openShop())
            return false;
        loadShop();
        // A stock row brought back to zero stays (purged apart): CK2 has one from the start.
        Db::exec("INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 0, 'CK2')");
        return true;
    }

private slots:
    void init() { QVERIFY(freshShop()); }

    void deletesAreDecidedAlikeAfterARename_data()
    {
        QTest::addColumn<int>("story");
        QTest::addColumn<int>("renames");
        for (qsizetype i = 0; i < stories().size(); ++i)
            for (const auto& [name, r] : {std::pair{"once", Renames::Once}, std::pair{"twice", Renames::Twice},
                                          std::pair{"and back", Renames::Back}})
                QTest::newRow(qPrintable(QStringLiteral("%1, renamed %2").arg(stories()[i].first, name)))
                    << int(i) << int(r);
    }
    // Each delete of the story is refused with the same words, or writes exactly the same rows,
    // whether or not the phone was renamed after its documents; without a rename each is decided
    // as the story says, and a delete that goes leaves nothing of its document.
    void deletesAreDecidedAlikeAfterARename()
    {
        QFETCH(int, story);
        QFETCH(int, renames);
        const Story& s = stories()[story].second;

        const QList<Stored> plainDocuments = s.documents();
        const QStringList plain = outcomes(s, Renames::None, plainDocuments);
        for (qsizetype i = 0; i < s.deletes.size(); ++i) {
            const QString& refusal = s.deletes[i].refusal;
            const QString number = plainDocuments.at(s.deletes[i].document).number;
            QCOMPARE(plain[i].section('\n', 0, 0),
                     refusal.isEmpty() ? "deleted " + number + ":" : "refused " + number + ": " + refusal);
        }

        QVERIFY(freshShop());
        const QList<Stored> documents = s.documents();
        applyRenames(s.serial, Renames(renames));
        QCOMPARE(outcomes(s, Renames(renames), documents), plain);
        // A lend row reopened by a conversion's delete lists the unit as it is called now.
        QCOMPARE(Db::rows("SELECT ch1 FROM khjiehuo k WHERE jh = 'j' AND ch1 <> '' AND NOT EXISTS (SELECT 1 FROM spch s "
                          "WHERE s.ch1 = trim(replace(replace(k.ch1, char(13), ''), char(10), '')))"),
                 QStringList());
    }

    // A phone bought under the text a renamed unit's earlier documents list is a unit of its own:
    // its purchase can be deleted, and so can the renamed unit's.
    void newPhoneUnderARenamedUnitsOldText()
    {
        const ShopSnapshot empty = ShopSnapshot::take({Tceshi});
        const Stored first = purchase("X-1");
        renameUnit("X-1", "Y-1");
        const ShopSnapshot renamed = ShopSnapshot::take({Tceshi});
        const Stored second = purchase("X-1");
        QCOMPARE(*StockLedger::lastMove("X-1"), std::pair(QString("jh"), second.number));
        QCOMPARE(*StockLedger::lastMove("Y-1"), std::pair(QString("jh"), first.number));

        second.remove(second.number);
        QStringList differences = ShopSnapshot::take({Tceshi}).differencesFrom(renamed);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
        first.remove(first.number);
        differences = ShopSnapshot::take({Tceshi}).differencesFrom(empty);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

    // A new phone never takes the row of a phone that left: after the phone that held the highest
    // row went back to the supplier, the next one bought gets a row of its own, and the return's
    // delete gives the first phone its row back.
    void aGonePhoneKeepsItsRow()
    {
        purchase("Z-1", "CK1", QDate(2024, 8, 1));
        const QString zRow = Db::cellText("SELECT rowid FROM spch WHERE ch1 = 'Z-1'");
        const Stored back = returnToSupplier("Z-1");
        purchase("N-9");
        QVERIFY(Db::cellText("SELECT rowid FROM spch WHERE ch1 = 'N-9'") != zRow);
        back.remove(back.number);
        QCOMPARE(Db::rows("SELECT rowid, ch1, rq, sl, ckbianhao FROM spch WHERE ch1 = 'Z-1'"),
                 QStringList{zRow + "|Z-1|2024-08-01|1|CK1"});
    }

    // A delete puts back exactly what its document found: every table as before the document,
    // the unit's warehouse, state, row and received day included.
    void deletePutsBackWhatItsDocumentFound_data()
    {
        QTest::addColumn<int>("index");
        for (qsizetype i = 0; i < restorations().size(); ++i)
            QTest::newRow(restorations()[i].first) << int(i);
    }
    void deletePutsBackWhatItsDocumentFound()
    {
        QFETCH(int, index);
        const auto& [before, document] = restorations()[index].second;
        if (before)
            before();
        const ShopSnapshot found = ShopSnapshot::take({Tceshi});
        const Stored d = document();
        d.remove(d.number);
        const QStringList differences = ShopSnapshot::take({Tceshi}).differencesFrom(found);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));
    }

private:
    struct Restoration {
        std::function<void()> before;
        std::function<Stored()> document;
    };
    static const QList<std::pair<const char*, Restoration>>& restorations()
    {
        static const QList<std::pair<const char*, Restoration>> all{
            {"customer return into another warehouse than the sale's",
             {[] { sell("U-1"); }, [] { return takeBack("U-1", "KH1", "CK2"); }}},
            {"customer return of a renamed unit",
             {[] {
                  renameUnit("U-1", "U-1新");
                  sell("U-1新");
              },
              [] { return takeBack("U-1新", "KH1", "CK2"); }}},
            {"sale from the second warehouse",
             {[] { transfer("U-2", "CK1", "CK2"); }, [] { return sell("U-2", "KH1", "CK2"); }}},
            {"transfer", {{}, [] { return transfer("U-1", "CK1", "CK2"); }}},
            {"supplier return of a unit older than the documents",
             {{}, [] { return returnToSupplier("U-3"); }}},
            {"supplier return of a unit bought on another day",
             {[] { purchase("B-1", "CK2", QDate(2024, 7, 15)); }, [] { return returnToSupplier("B-1", "CK2"); }}},
            {"supplier return of a unit renamed after its purchase",
             {[] {
                  purchase("B-1", "CK1", QDate(2024, 7, 15));
                  renameUnit("B-1", "B-1改");
              },
              [] { return returnToSupplier("B-1改"); }}},
            {"loan conversion", {[] { lend("U-4"); }, [] {
                                     return convert(Db::cellText("SELECT bianhao FROM khjiehuo WHERE jh = 'j'"));
                                 }}},
        };
        return all;
    }
};

QTEST_GUILESS_MAIN(TestUnitIdentity)
#include "tst_unitidentity.moc"
