#pragma once
#include "ShopGenerator.h"

#include <QString>
#include <QStringList>

// The options the shop tools share: sizes and seed of the shop and where it is kept.
namespace ShopCli {
struct Options {
    ShopSize size;
    QString base;           // folder that keeps generated shops
    bool check = true;      // run the checker after generating
    QStringList rest;       // arguments not about the shop
    QString error;
};
QString usage();
Options parse(const QStringList& args);
// The folder of the shop, generated first when it is not kept yet; empty on a failure (told on
// stderr). A shop is generated in "<key>.partial" and renamed when whole and checked; a kept one is
// first brought up to the current schema (missing indexes, numbered steps).
QString ensureShop(const Options& o, bool check);
// Copies of the shop in `to` (each replacing the last) set back as files of older versions left
// them: 0 and 3, before the unit history (its table dropped), and 6, which kept the history but
// renamed a unit's rows with the unit (every row under the unit's text, or the text it left with,
// and nothing of what it was before a move). Each is brought up by the program's own upgrade and
// checked, and the delete of each document that moves units (beyond 2000 of a kind, the latest
// and a spread) is tried on it (rolled back) against the same delete on the copy before it was
// set back: the upgraded copy never lets through a delete the copy that kept its history refuses.
// The shop must hold the states FaultOps::namedStates() names for "upgrade". Returns the problems
// found (a failure to make a copy among them), each upgraded copy's after its version; empty:
// sound.
QStringList checkUpgradedCopy(const QString& shop, const QString& to);
// Sets a shop's database file back as a file of that version left it (0 or 3: the unit history
// dropped; 6: the history under each unit's text now), on a connection of its own (nothing else
// may hold the file in a transaction). Empty when done, else why not.
QString setBack(const QString& file, int version);
}
