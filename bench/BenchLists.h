#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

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
}
