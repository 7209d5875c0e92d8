#pragma once
#include "core/Money.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

// What a generated shop must hold after anything, a kill included: an intact file; serialised
// goods whose stock rows equal their units in stock; goods whose stock equals what their
// documents, bundles and counts made moved; every document whole or absent; loan balances equal
// to their rows; every account at its opening balance plus its journal, without exception.
// Each unit stands as the last document that moved it left it (its history), each lend row's
// units are on loan from it. Returns the problems found, empty when the shop is sound.
namespace ShopCheck {
QStringList problems(const QSqlDatabase& db, const QHash<QString, Money>& openings);
}
