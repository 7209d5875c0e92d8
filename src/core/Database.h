#pragma once
#include <QSqlDatabase>
#include <QString>

// Opening, creating and checking the shop's SQLite file. Opening never creates a file:
// a missing or foreign file is an error the user sees.
namespace Database {
constexpr int ApplicationId = 0x54584C44; // "TXLD"

// Opens an existing database of this program under the given connection name.
// Throws AppError with a Chinese message when the file is missing, not a database,
// or not this program's.
QSqlDatabase openExisting(const QString& path, const QString& connectionName);

// Creates a new database with the current schema. Refuses to touch an existing file.
void createNew(const QString& path);

// Checks a file on a separate connection (application id, schema version, integrity) without
// changing it. Returns an empty string when it is a usable database of this program, else why not.
QString checkFile(const QString& path);

int schemaVersion(const QSqlDatabase& db);

void close(const QString& connectionName);
}
