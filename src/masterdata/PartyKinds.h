#pragma once
#include "RecordKind.h"
#include "core/PartyKind.h"

// The descriptors of the master records the party lists keep: warehouses, suppliers, customers,
// salespeople, company fund accounts and branches.
namespace PartyKinds {
const RecordKind& warehouse();
const RecordKind& supplier();
const RecordKind& customer();
const RecordKind& salesperson();
const RecordKind& account();
const RecordKind& branch();
const RecordKind& of(PartyKind kind);

// The text shown for a company account: type immediately followed by number.
QString accountText(const QString& leixing, const QString& kahao);
}
