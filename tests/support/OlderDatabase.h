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

// Opens a connection of that name on the file (close with Database::close).
QSqlDatabase open(const QString& path, const QString& connectionName);
}
