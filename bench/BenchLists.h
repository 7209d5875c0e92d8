#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The bare of a list's first screen: the statements its grids' models ran for it (the fields
// learnt from one row, the count with the footer in one statement, the first page in the list's
// own order, and those of a grid below it), caught as the connection ran them with their values
// written in, each once in the order first run. Nothing else the form runs (its pickers, its
// rights) is the list's.
namespace BenchLists {

// Catches, while it lives, the statements a list model runs (SELECT * FROM (…), SELECT COUNT(*) …,
// a footer's SELECT SUM/TOTAL/AVG …) on the connection and on every connection opened meanwhile
// (a list that reads beside, on a reader of its own). One catch at a time.
class Catch {
public:
    explicit Catch(const QSqlDatabase& db);
    ~Catch();
    Catch(const Catch&) = delete;
    Catch& operator=(const Catch&) = delete;
    QStringList statements() const;

private:
    QSqlDatabase m_db;
    QStringList m_statements;
};

// Runs each statement to its last row on the connection.
void run(const QSqlDatabase& db, const QStringList& statements);

// Every statement the connection runs while it lives, as written (its values left as `?`), in the
// order run, each time it runs; a trigger's program and the transaction's own statements (BEGIN,
// COMMIT, SAVEPOINT, RELEASE, ROLLBACK, and the file's version the program asks as one begins)
// left out: what a posting's bare is held to run. Not beside a Catch of the same connection.
class Statements {
public:
    explicit Statements(const QSqlDatabase& db);
    ~Statements();
    Statements(const Statements&) = delete;
    Statements& operator=(const Statements&) = delete;
    QStringList run() const { return m_run; }

private:
    QSqlDatabase m_db;
    QStringList m_run;
};

// f, whose first run (run 0) has the statements it ran caught into `into`; the trace costs little
// beside a posting's commit, and one run of many does not move a median.
template <class... Args>
std::function<void(int, Args...)> caughtOnFirst(const QSqlDatabase& db, QStringList& into, std::function<void(int, Args...)> f)
{
    return [db, &into, f = std::move(f)](int run, Args... args) {
        if (run != 0)
            return f(run, args...);
        const Statements caught(db);
        f(run, args...);
        into = caught.run();
    };
}
template <class F>
auto caughtOnFirst(const QSqlDatabase& db, QStringList& into, F f)
{
    return caughtOnFirst(db, into, std::function(std::move(f)));
}

// "program N statements, bare M" from the statements each ran, and whether the bare ran every
// kind of statement the program ran (its verb and first table, e.g. "SELECT sp"), or which it
// lacks. The counts differ where the
// two runs' documents do (a posting's bare runs another draft of as many units).
QString compared(const QStringList& program, const QStringList& bare);
}
