#pragma once
#include <QSqlDatabase>

#include <chrono>
#include <functional>

// RAII transaction. The outermost guard begins and commits; a guard opened inside an open
// transaction joins it through a savepoint: its failure (destruction without commit) undoes
// everything, because the outer commit is then refused; its success commits nothing by itself.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();     // throws DbError; after a failed commit everything is rolled back
    void rollback();   // explicit undo; the destructor does the same when commit() was not reached

    static bool isActive(const QSqlDatabase& db);

    // Told after each outermost begin how long it waited for the file and whether it began
    // (the race harness measures a desk's wait beside another desk with it).
    using BeginObserver = std::function<void(std::chrono::nanoseconds waited, bool began)>;
    static void setBeginObserver(BeginObserver observer);

private:
    QSqlDatabase m_db;
    int m_level = 0;
    bool m_done = false;
};
