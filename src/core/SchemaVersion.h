#pragma once

// What marks a file as this program's database and how far its schema has come. The database
// layer checks both when it opens a file and Schema stamps them; apart from Schema.h, so that
// opening a file needs nothing of the schema (which writes through Sql and Transaction, and they
// through the database layer).
namespace Schema {
// 2: the sales summary's day totals (SchemaTotals), kept by triggers on the line tables.
// 3: their covering index. 4: the unit history (spchyd) rebuilt from the documents.
// 5: the day totals count the lines with a cost. 6: the unit history keeps each unit's row (chid).
// 7: every history row names its unit (chid) and keeps what the unit was before the move.
// 8: a sale's open arrears (djzhuangtai) brought to the fen.
// 9: the lines' date indexes hold the product and the warehouse (the business report).
// 10: the serial texts an upgrade could not give a history (spchwd), for a file at 9 without it.
constexpr int CurrentVersion = 10;
// Marks a file as this program's database (PRAGMA application_id).
constexpr int ApplicationId = 0x54584C44; // "TXLD"
}
