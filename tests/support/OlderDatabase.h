#pragma once
#include <QSqlDatabase>
#include <QString>

// A shop database as an earlier version left it: the current tables without those that later
// versions introduced (stocktake, points ledger, categories, receipt layout, pictures, counter,
// loans, reminders), without the columns they added, without their rights rows, without
// indexes, and with schema version 0. Holds a few products of several types and some sales.
namespace OlderDatabase {
// Creates the file; refuses an existing one.
void create(const QString& path);

// Sets a current shop's file back to what an earlier version holds after the same postings, for
// the upgrade to bring it up again:
// - 0 and 3: no unit history and no undecided texts; 0 before any numbered step, 3 before the
//   history was kept (the upgrade rebuilds it from the documents).
// - 6: the history as that version kept it: a rename renamed every row of the text, so each
//   phone's rows keep the text it carries last; a phone bought again after a return to the
//   supplier got a new unit row (its earlier rows name one gone); no row keeps what its unit was
//   before; no undecided texts.
void setBack(const QSqlDatabase& db, int version);

// Opens a connection of that name on the file (close with Database::close).
QSqlDatabase open(const QString& path, const QString& connectionName);
}
