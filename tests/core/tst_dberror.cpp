// Database errors as the user reads them: a Chinese lead, then the engine's own words.
#include "core/AppError.h"
#include "core/Database.h"
#include "core/DbErrorText.h"
#include "core/Sql.h"
#include "core/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class DbErrorTest : public QObject {
    Q_OBJECT
private slots:
    void formatsLeadAndEngineWords();
    void failuresCarryTheirOwnError();
};

void DbErrorTest::formatsLeadAndEngineWords()
{
    QCOMPARE(dbErrorText(QSqlError()), QStringLiteral("数据库操作失败"));
    const QSqlError e(QStringLiteral("Unable to fetch row"), QStringLiteral("UNIQUE constraint failed: sp.bianhao"),
                      QSqlError::StatementError);
    QCOMPARE(dbErrorText(e), QStringLiteral("数据库操作失败：UNIQUE constraint failed: sp.bianhao Unable to fetch row"));
    QCOMPARE(dbErrorText(e, QStringLiteral("数据库提交失败")),
             QStringLiteral("数据库提交失败：UNIQUE constraint failed: sp.bianhao Unable to fetch row"));
}

void DbErrorTest::failuresCarryTheirOwnError()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("txl.db"));
    Database::createNew(file);
    {
        QSqlDatabase db = Database::openExisting(file, QStringLiteral("first"));
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(file);
        QVERIFY(other.open());

        try {
            Sql::exec(db, QStringLiteral("SELECT x FROM no_such_table"));
            QFAIL("the statement ran");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("数据库操作失败：")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("no such table")), qPrintable(e.message()));
        }

        // Another connection holds the write lock: beginning says why, not just that it failed.
        QSqlQuery lock(other);
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        try {
            Transaction t(db);
            QFAIL("the transaction began");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("无法开始数据库事务：")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("locked")), qPrintable(e.message()));
        }
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        Transaction t(db);   // free again
        t.commit();
    }
    Database::close(QStringLiteral("first"));
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

QTEST_GUILESS_MAIN(DbErrorTest)
#include "tst_dberror.moc"
