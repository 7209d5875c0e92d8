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
// A copy of the shop in `to` (replaced) as a file from before the unit history: the history table
// dropped and the schema version set back, then brought up by the program's own upgrade and
// checked, and each delete of a document that moves units tried on it (rolled back) against the
// same delete on the copy before it was set back: the upgraded copy never lets through a delete
// the copy that kept its history refuses. Returns the problems found (a failure to make the copy
// among them); empty: sound.
QStringList checkUpgradedCopy(const QString& shop, const QString& to);
}
