// The posting harness itself: it must see a wrong removal, a posting that is not all or nothing
// and a failure that is swallowed, or the posting tests that lean on it prove nothing.
#include "core/Transaction.h"
#include "core/TdmLookups.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QTest>

namespace {
// A stand-in document: a header row in ck (a warehouse) and a line in kc (its stock of one product).
void writeDocument(const QString& no)
{
    Db::exec("INSERT INTO ck (bianhao, mingcheng) VALUES (?, '仓')", {no});
    Db::exec("INSERT INTO kc (spbianhao, ckbianhao, kcshuliang) VALUES ('SP1', ?, 2)", {no});
}
void removeDocument(const QString& no)
{
    Db::exec("DELETE FROM kc WHERE ckbianhao = ?", {no});
    Db::exec("DELETE FROM ck WHERE bianhao = ?", {no});
}
}

class TestPostingHarness : public DbFixture {
    Q_OBJECT

private slots:
    void soundPostingPasses()
    {
        PostingHarness h({[] {
                              Transaction t(dm().db());
                              writeDocument("CK9");
                              t.commit();
                              return QStringLiteral("CK9");
                          },
                          removeDocument});
        QCOMPARE(h.post(), QString("CK9"));
        QCOMPARE(h.writes(), (QStringList{"INSERT ck", "INSERT kc"}));
        QCOMPARE(h.changedTables(), (QStringList{"ck", "kc"}));
        QCOMPARE(h.added("kc"), QStringList{"SP1|2|CK9"});
        QVERIFY(h.removed("kc").isEmpty());
        QCOMPARE(h.removeAndCompare(), QStringList{});
        QString error;
        QCOMPARE(h.failAtLastWrite(&error), QStringList{});
        QVERIFY2(error.contains("failure injected"), qPrintable(error));
    }

    // An update shows as the old row removed and the new one added.
    void updateShowsBothRows()
    {
        writeDocument("CK9");
        PostingHarness h({[] {
                              Db::exec("UPDATE kc SET kcshuliang = kcshuliang + 3 WHERE ckbianhao = 'CK9'");
                              return QStringLiteral("CK9");
                          },
                          [](const QString&) { Db::exec("UPDATE kc SET kcshuliang = kcshuliang - 3 WHERE ckbianhao = 'CK9'"); }});
        h.post();
        QCOMPARE(h.removed("kc"), QStringList{"SP1|2|CK9"});
        QCOMPARE(h.added("kc"), QStringList{"SP1|5|CK9"});
        QCOMPARE(h.removeAndCompare(), QStringList{});
    }

    void removalThatLeavesARowIsSeen()
    {
        PostingHarness h({[] {
                              writeDocument("CK9");
                              return QStringLiteral("CK9");
                          },
                          [](const QString& no) { Db::exec("DELETE FROM ck WHERE bianhao = ?", {no}); }});
        h.post();
        QCOMPARE(h.removeAndCompare(), QStringList{"+kc|SP1|2|CK9"});
    }

    // Two writes outside a transaction: the first stays when the last fails.
    void postingThatIsNotAllOrNothingIsSeen()
    {
        PostingHarness h({[] {
                              writeDocument("CK9");
                              return QStringLiteral("CK9");
                          },
                          removeDocument});
        h.post();
        QCOMPARE(h.removeAndCompare(), QStringList{});
        const QStringList left = h.failAtLastWrite();
        QCOMPARE(left.size(), 1);
        QVERIFY2(left.first().startsWith("+ck|CK9|<null>|仓|"), qPrintable(left.join('\n')));
    }

    void swallowedFailureIsSeen()
    {
        PostingHarness h({[] {
                              Transaction t(dm().db());
                              try {
                                  writeDocument("CK9");
                              } catch (...) {
                              }
                              t.commit();
                              return QStringLiteral("CK9");
                          },
                          removeDocument});
        h.post();
        QCOMPARE(h.removeAndCompare(), QStringList{});
        const QStringList wrong = h.failAtLastWrite();
        QVERIFY(!wrong.isEmpty());
        QCOMPARE(wrong.first(), QString("post did not fail at INSERT kc"));
    }

    // Tables left out (a numbering table that only grows) are in no comparison.
    void leftOutTablesAreNotCompared()
    {
        PostingHarness h({[] {
                              Db::exec("INSERT INTO tceshi (t) VALUES ('1')");
                              writeDocument("CK9");
                              return QStringLiteral("CK9");
                          },
                          removeDocument},
                         {"tceshi"});
        h.post();
        QCOMPARE(h.changedTables(), (QStringList{"ck", "kc"}));
        QCOMPARE(h.removeAndCompare(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestPostingHarness)
#include "tst_postingharness.moc"
