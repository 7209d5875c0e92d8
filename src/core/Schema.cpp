#include "Schema.h"

#include "Database.h"
#include "Sql.h"
#include "Transaction.h"

// NOTE: minimal table set; the full schema is defined by the schema work that follows.
namespace Schema {
namespace {
const char* const kTables[] = {
    "CREATE TABLE tceshi (id INTEGER PRIMARY KEY AUTOINCREMENT, t TEXT)",
    "CREATE TABLE company (userunitname TEXT, Address TEXT, Contact TEXT, Phone TEXT)",
    "CREATE TABLE log (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, password TEXT, qx TEXT, "
    "ywybianhao TEXT COLLATE NOCASE)",
    "CREATE TABLE pass (id INTEGER PRIMARY KEY AUTOINCREMENT, pid INTEGER, name TEXT, compass TEXT, beizhu TEXT)",
    "CREATE TABLE logpass (id INTEGER PRIMARY KEY AUTOINCREMENT, logid INTEGER, passid INTEGER, enable INTEGER)",
};
}

void createCurrent(QSqlDatabase db)
{
    Transaction t(db);
    for (const char* sql : kTables)
        Sql::exec(db, QString::fromUtf8(sql));
    Sql::exec(db, QStringLiteral("INSERT INTO log (id, name, password, qx) VALUES (2, 'admin', '', 'a')"));
    t.commit();
    Sql::exec(db, QStringLiteral("PRAGMA application_id=%1").arg(Database::ApplicationId));
    Sql::exec(db, QStringLiteral("PRAGMA user_version=%1").arg(CurrentVersion));
}

QStringList tableNames()
{
    return {"tceshi", "company", "log", "pass", "logpass"};
}
}
