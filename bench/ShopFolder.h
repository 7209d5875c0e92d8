#pragma once
#include "ShopCheck.h"

#include <QHash>
#include <QString>

#include <memory>

class Tdm;

// A program folder of its own for a generated shop: the default files the program installs,
// the files made at build time, a fresh database, and its openings (kept beside the database:
// the schema keeps no account's opening balance, and no opening stock or party balance apart from
// what the documents moved since).
namespace ShopFolder {
// Lays out the folder (created when missing) and makes a fresh database in it. Existing files
// are left as they are.
void prepare(const QString& folder);
// Points the program's paths at the folder.
void enter(const QString& folder);
// Enters the folder and starts the data module on it as the program does, waiting for the
// whole-file check; throws AppError when the start or the check refuses the file.
std::unique_ptr<Tdm> start(const QString& folder);

// One line per opening: an account's "code TAB ten-thousandths", an opening stock's
// "kc TAB product TAB warehouse TAB quantity", a party's opening balance typed into its dialog
// "khinfo|gy TAB code TAB balance column TAB amount".
QString openingsFile(const QString& folder);
void writeOpenings(const QString& folder, const ShopCheck::Openings& openings);
ShopCheck::Openings readOpenings(const QString& folder);

// Copies a whole folder (a pristine shop for each run of a fault loop).
bool copyTree(const QString& from, const QString& to);
}
