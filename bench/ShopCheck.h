#pragma once
#include "core/Money.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

// What a shop must hold after anything, a kill included: an intact file; serialised goods whose
// stock rows equal their units in stock; every document whole or absent; every account at its
// opening balance plus its journal. Returns the problems found, empty when the shop is sound.
namespace ShopCheck {
QStringList problems(const QSqlDatabase& db, const QHash<QString, Money>& openings);
}
