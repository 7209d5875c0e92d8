// A reader beside the program's connection: the state it reads is the file's when it began, and
// readers that begin while the write lock is held read that one state, however long they read.
#include "core/Database.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "support/TestEnv.h"

#include <QTest>

#include <optional>

namespace {
int countOf(const QSqlDatabase& db)
{
    Sql::Statement count(db, QStringLiteral("SELECT count(*) FROM tceshi"));
    return count.next() ? int(count.number(0)) : -1;
}

void addRow()
{
    Transaction t(dm().db());
    Sql::exec(dm().db(), QStringLiteral("INSERT INTO tceshi (t) VALUES ('1')"));
    t.commit();
}
}

class TestReader : public QObject {
    Q_OBJECT

private slots:
    void readsTheStateItBeganOnWhileTheFileIsWritten()
    {
        TestEnv env;
        QVERIFY(env.started());
        // as the program opens a shop: found whole, its file logs ahead
        QVERIFY(env.data().waitForFileCheck().isEmpty());
        QCOMPARE(Sql::scalar(dm().db(), QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        const QString file = Database::fileForReaders(dm().db());
        QVERIFY(!file.isEmpty());
        addRow();
        const int before = countOf(dm().db());

        // begun while the program's connection holds the write lock, then the lock given back
        std::optional<Transaction> lock(std::in_place, dm().db());
        Database::Reader first(file), second(file);
        first.beginRead();
        second.beginRead();
        lock->rollback();
        lock.reset();

        // the file is written meanwhile, at once: no reader keeps the writer out
        addRow();
        QCOMPARE(countOf(dm().db()), before + 1);
        QCOMPARE(countOf(first.db()), before);
        QCOMPARE(countOf(second.db()), before);

        // a reader begun after the write reads it
        Database::Reader later(file);
        later.beginRead();
        QCOMPARE(countOf(later.db()), before + 1);
    }
};

QTEST_GUILESS_MAIN(TestReader)
#include "tst_reader.moc"
