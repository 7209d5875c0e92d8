// The posting harness itself: it must see a wrong removal, a posting that is not all or nothing
// and a failure that is swallowed, or the posting tests that lean on it prove nothing.
#include "core/AppError.h"
#include "core/Transaction.h"
#include "core/TdmLookups.h"
#include "support/DbFixture.h"
#include "support/PostingHarness.h"

#include <QTest>
#include <memory>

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

    // A failure at a named write: it must happen, land inside the post and change nothing.
    void failureAtANamedWrite()
    {
        PostingHarness sound({[] {
                                  Transaction t(dm().db());
                                  writeDocument("CK9");
                                  t.commit();
                                  return QStringLiteral("CK9");
                              },
                              removeDocument});
        QString error;
        QCOMPARE(sound.failAt("INSERT ck", 0, &error), QStringList{});
        QVERIFY2(error.contains("failure injected"), qPrintable(error));
        // Only one kc row is written: a failure before a second never comes, and the post stays.
        const QStringList missed = sound.failAt("INSERT kc", 1);
        QCOMPARE(missed.value(0), QString("post did not fail at INSERT kc"));
        QCOMPARE(missed.size(), 3);
        removeDocument("CK9");
        QCOMPARE(sound.failAt("DELETE ck").value(0), QString("post did not fail at DELETE ck"));
        removeDocument("CK9");
        QCOMPARE(sound.failAt("UPSERT ck"), QStringList{"no such write: UPSERT ck"});
    }

    // A retry that writes other rows than the first post is seen; the first number reads as the new.
    void retryThatWritesOtherRowsIsSeen()
    {
        int n = 0;
        PostingHarness h({[&n] {
                              const QString no = QStringLiteral("CK%1").arg(++n);
                              Db::exec("INSERT INTO ck (bianhao, mingcheng) VALUES (?, ?)", {no, n == 1 ? "仓" : "库"});
                              return no;
                          },
                          [](const QString& no) { Db::exec("DELETE FROM ck WHERE bianhao = ?", {no}); }});
        h.post();
        QCOMPARE(h.removeAndCompare(), QStringList{});
        const QStringList wrong = h.retry();
        QCOMPARE(wrong.size(), 2);
        QVERIFY2(wrong[0].startsWith("not written again: +ck|CK2|<null>|仓"), qPrintable(wrong.join('\n')));
        QVERIFY2(wrong[1].startsWith("written only by the retry: +ck|CK2|<null>|库"), qPrintable(wrong.join('\n')));
    }

    // A refusal must throw, write nothing and leave no transaction open.
    void refusalsAreChecked()
    {
        QString message;
        QCOMPARE(PostingHarness::refused([] { throw AppError("不行"); }, {}, &message), QStringList{});
        QCOMPARE(message, QString("不行"));
        QCOMPARE(PostingHarness::refused([] {}), QStringList{"not refused"});
        const QStringList wrote = PostingHarness::refused([] {
            writeDocument("CK9");
            throw AppError("不行");
        });
        QCOMPARE(wrote.size(), 2);
        auto open = std::make_unique<Transaction>(dm().db());
        QCOMPARE(PostingHarness::refused([] { throw AppError("不行"); }), QStringList{"a transaction is left open"});
        open.reset();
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
