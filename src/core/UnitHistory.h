#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// The unit history (spchyd): one row per document that moved a unit, in posting order. A row names
// the document (gl: its header table; lsh: its number), the unit by its serial row (chid, which the
// unit keeps through its whole life, also while it is gone), the text the document wrote (ch1) and
// what the unit was before the move (qzt, qck, qrq). This is the one place that writes the rows and
// knows how they keep a move: the stock ledger writes through it for every posting and delete, the
// upgrade's rebuild and fill (core/UnitHistoryRebuild) for what they give back to an older file.
// The stock ledger (stock/StockLedger) is the one reader of the program.
namespace UnitHistory {

// What a unit was before a move: its state (qzt: NULL for a unit the move created), its warehouse
// (qck) and the day it came in (qrq). A created unit keeps neither warehouse nor day.
enum class State { Created = -1, Sold = 0, InStock = 1, Lent = 2 };
struct Before {
    State state = State::Created;
    QString warehouseCode;   // empty: not kept (where it stands)
    QDate received;          // invalid: not kept
};

// Adds the row of a move after every other row: the text the document wrote, its header table and
// number, the unit's row (0: none) and what the unit was before.
void add(const QSqlDatabase& db, const QString& text, const QString& table, const QString& number, qint64 unitRow,
         const Before& before);

// Rows added after every other, in the order given, many to a statement: the upgrade's rebuild
// writes a whole file's history, which row by row would spend most of its time binding single
// rows. Each row keeps the text, the document and the unit's row (0: none); what the unit was
// before stays unkept (NULL), as the rebuild leaves it to the fill. finish() writes what is still
// held; rows not finished are not written.
class Appender {
public:
    explicit Appender(const QSqlDatabase& db) : m_db(db) {}
    void add(const QString& text, const QString& table, const QString& number, qint64 unitRow);
    void finish();

private:
    static constexpr int Batch = 200;
    static constexpr int Columns = 4;
    void writeBatch();
    QSqlDatabase m_db;
    QVariantList m_values;
};

// Empties the history (the upgrade's rebuild starts from nothing; a file set back to before it).
void clear(const QSqlDatabase& db);

// The upgrade of rows written before they named their unit, where the rows of one text were one
// phone's: every row whose text a unit carries names that unit (the row a lookup by the text
// picks: in stock first, else the latest).
void nameCarriedUnits(const QSqlDatabase& db);
// The rows that keep `text` name the unit `unitRow` (a phone gone, by the same upgrade).
void nameUnitOfText(const QSqlDatabase& db, const QString& text, qint64 unitRow);

// What a delete found of the unit's rows.
enum class Dropped { Yes, LaterMove, NoRows };
// Drops the document's rows of the unit in one statement, only while the document holds the unit's
// last row: Yes. Else LaterMove where the unit has rows (another document moved it since), NoRows
// where it has none (moved only before the history was kept).
Dropped dropLast(const QSqlDatabase& db, const QString& table, const QString& number, qint64 unitRow);

// Whether the unit of this row has any row of history (0: none).
bool hasRows(const QSqlDatabase& db, qint64 unitRow);

// The unit's rows follow it to another row (it could not have its own back).
void moveUnit(const QSqlDatabase& db, qint64 fromRow, qint64 toRow);

// Keeps, on the row `id`, what the unit was before its move (the upgrade's fill).
void setBefore(const QSqlDatabase& db, qint64 id, const Before& before);

// Keeps, on the row `id`, the text its document wrote (the upgrade's fill: a rename of an earlier
// version renamed the rows too).
void setText(const QSqlDatabase& db, qint64 id, const QString& text);
}
