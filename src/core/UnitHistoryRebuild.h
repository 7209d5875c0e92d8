#pragma once
#include <QSqlDatabase>

// The unit history (core/UnitHistory) the upgrade gives back to an older file, every row written
// through UnitHistory; the upgrade's numbered steps (core/SchemaUpgrade) make the tables and
// columns and call these in their transaction.
//
// Neither takes a document's number for the order its documents were posted in: a form draws its
// number when it opens. Where only the numbers of one day (or nothing at all) would decide a text's
// order, or where a row's document does not tell which text it wrote, the text is kept undecided
// (core/UndecidedSerials) and a delete that would read a unit by it is refused: a refused delete
// can be mended by hand, a doubled phone cannot.
namespace UnitHistoryRebuild {

// A file that kept no history: each unit's rows rebuilt from the documents it holds, in an order
// that its documents' dates decide and that leaves the unit where it stands. The history and the
// undecided texts must be empty.
void fromDocuments(const QSqlDatabase& db);

// A file that kept the history by text (a rename renamed the rows; rows named no unit and kept
// nothing of what it was before): every row names its unit, gets back the text its document wrote
// and what the unit was before the move, as the postings of today keep it.
void fillKeptRows(const QSqlDatabase& db);
}
