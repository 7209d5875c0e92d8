#pragma once
#include <QSqlDatabase>
#include <QString>

// Desks of one file take turns to write through a lock file beside it ("txl.db.lock", kept by
// each connection Database::openExisting opened): a transaction takes the turn before it begins
// and gives it back after its end. A desk that waits queues first, so that a desk writing one
// posting after another cannot take the turn again before it. A connection without the lock file
// (another opener, a folder that cannot be written) takes turns only through the engine's own lock.
namespace DeskTurn {
// Opens the lock file of the database at path for the connection and shows the desk present.
void keep(const QString& connectionName, const QString& path);
// Closes the connection's lock file; its locks go with it.
void drop(const QString& connectionName);

// False when the turn did not come within BusyWaitMs.
bool take(const QSqlDatabase& db);
void give(const QSqlDatabase& db);

// Whether a connection of another desk (this program elsewhere, or another connection of this
// one opened through Database::openExisting) has the file open.
bool openElsewhere(const QString& path);
}
