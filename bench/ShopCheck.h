#pragma once
#include "core/Money.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

// What a generated shop must hold after anything, a kill included: an intact file; goods kept by
// serial whose stock per warehouse is their units in stock plus the plain quantities their
// documents moved; goods whose stock equals what their documents, bundles, counts and stocktakes
// moved; every document whole or absent; loan balances equal to their rows; every account at its
// opening balance plus its journal, without exception (a journal row without an account moves no
// money). Each unit stands as the last document that moved it left it (its history), each lend
// row's units are on loan from it. The kinds are read from their descriptors (Documents::all()).
// Compares by SQL over tables of the connection's temporary database, so its memory stays bounded
// whatever the shop's size. Returns the problems found, empty when the shop is sound.
namespace ShopCheck {
QStringList problems(const QSqlDatabase& db, const QHash<QString, Money>& openings);
}
