#pragma once
#include "support/TestEnv.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>

// Statements on the running data module's connection for tests, every value bound. Rows come as
// text, one line per row with the cells joined by '|' and NULL written as <null>, so that a test
// compares exact rows with one QCOMPARE.
namespace Db {
void exec(const QString& sql, const QVariantList& binds = {});
// First column of the first row; invalid when there is no row.
QVariant cell(const QString& sql, const QVariantList& binds = {});
// The same cell as text (empty when there is no row), for comparing with a QString.
QString cellText(const QString& sql, const QVariantList& binds = {});
QStringList rows(const QString& sql, const QVariantList& binds = {});
// Every table of the shop's database, sorted (SQLite's own tables left out).
QStringList tables();
// Every row of one table (a name of tables()) in rowid order.
QStringList tableDump(const QString& table);
// The number of rows of one table (a name of tables()).
int count(const QString& table);
}

// The base of a test class that needs a fresh shop in every test function: init() makes the
// TestEnv and cleanup() drops it. A class with more to prepare declares its own init() and
// begins it with QVERIFY(openShop()).
class DbFixture : public QObject {
    Q_OBJECT
protected:
    std::unique_ptr<TestEnv> env;

    // A new program folder with a fresh database and a started data module.
    bool openShop(bool withDatabase = true, bool withIni = true);

    static void exec(const QString& sql, const QVariantList& binds = {}) { Db::exec(sql, binds); }
    static QVariant cell(const QString& sql, const QVariantList& binds = {}) { return Db::cell(sql, binds); }
    static QStringList rows(const QString& sql, const QVariantList& binds = {}) { return Db::rows(sql, binds); }
    static QStringList tableDump(const QString& table) { return Db::tableDump(table); }

protected slots:
    void init();
    void cleanup();
};
