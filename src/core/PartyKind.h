#pragma once

// The kinds of master record that a party edit holds, a picker hands over and the party lists
// keep. One enum for the whole program: the picker contract, the record rules and the lists.
enum class PartyKind { Warehouse, Supplier, Customer, Salesperson, Account, Branch };
