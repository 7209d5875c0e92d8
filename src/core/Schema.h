#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The one schema module: every table is defined once, and the definitions serve both the
// creation of a new database and the upgrade of an older one.
namespace Schema {
constexpr int CurrentVersion = 1;

// Creates every table, column, index and seed row of the current schema and stamps the
// application id and schema version. Runs in one transaction.
void createCurrent(QSqlDatabase db);

QStringList tableNames();
}
