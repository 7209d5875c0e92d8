#pragma once
#include <QString>

#include <functional>

// Whether a stored document still holds a master record's code, asked before the record is
// deleted. The documents stand above the master data and answer it: the document layer installs
// its test when the program's library loads (documents/InUse). Without it every delete is refused,
// so that a record a document names is never lost.
namespace MasterInUse {

// A master record whose code a document may hold.
enum class Master { Product, Warehouse, Salesperson, Customer, Supplier, Account };

// The installed test; empty until the document layer installs it.
std::function<bool(Master master, const QString& code)>& test();

// The installed test's answer (throws DbError as the test does; AppError when none is installed).
bool inUse(Master master, const QString& code);
}
