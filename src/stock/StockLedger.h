#pragma once
#include "core/SerialText.h"
#include "core/UnitHistory.h"
#include "stock/SerialList.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The stock rows (kc) and the serial rows (spch): the one place that changes them, and the one
// reader of the unit history (spchyd), whose rows it writes through core/UnitHistory. Every
// function joins the caller's transaction (an inner Transaction guard), writes only kc, spch and
// the history and throws DbError on a failed statement; the caller's transaction must then not
// commit.
// Codes and serials match regardless of case (the columns are COLLATE NOCASE).
namespace StockLedger {

// Raises (positive) or lowers (negative) the stock of a product in a warehouse. A missing row
// counts as zero and is created with the signed quantity, so stock may go negative. The stored
// quantity follows the quantity rule (Quantity::stored), so a row brought back to zero holds
// exactly 0 (the row stays; purgeZeroRows() removes it). Empty codes or a quantity that is not
// usable (Quantity::usable) throw AppError. Returns the row's quantity after the move.
double move(const QString& productCode, const QString& warehouseCode, double quantity);

// The stock of a product in a warehouse; 0 when there is no row.
double quantity(const QString& productCode, const QString& warehouseCode);
// The quantity of the stock row, or nothing when the warehouse has no row for the product
// (the sales desk asks about short stock differently then).
std::optional<double> stockRow(const QString& productCode, const QString& warehouseCode);

// Deletes every kc row whose quantity is exactly 0, in every warehouse. Returns the rows removed.
int purgeZeroRows();

// One serial row.
struct SerialUnit {
    qint64 rowId = 0;          // spch rowid: the handle of the checked changes
    QString productCode;       // spbianhao
    QString warehouseCode;     // ckbianhao
    QString serial;            // ch1 as stored
    QString serial2;           // ch2
    QDate date;                // rq
    bool inStock = false;      // sl = 1
};

// The serial rows whose text reads as the serial (core/SerialText: regardless of case, and in the
// one form, so a unit a file of an earlier version holds as "ＬＭ３" is read by "LM3" and the other
// way round): those carrying it as given (regardless of case) first, then the others, each in
// stored order. The serial is trimmed; none for an empty one. A few seeks on the index of ch1;
// one with reach Exact, which reads only the rows carrying the text as given or its key.
QList<SerialUnit> unitsReadAs(const QString& serial, SerialText::Reach reach = SerialText::Reach::LookAlikes);

// The unit of a serial number: among the rows carrying it as given (regardless of case), else
// those reading as it (unitsReadAs), the one in stock wins, else the latest row. None for an
// empty or unknown serial.
std::optional<SerialUnit> unitOf(const QString& serial);

// The row of an exact serial (regardless of case) of a product in a warehouse carrying the given
// in-stock mark; none when there is no such row. A posting checks a scanned unit with it.
std::optional<SerialUnit> unitIn(const QString& productCode, const QString& warehouseCode, const QString& serial,
                                 bool inStock);

// The units of a product in a warehouse that are in stock (sl = 1), in the order they came in.
QList<SerialUnit> unitsInStock(const QString& productCode, const QString& warehouseCode);

// The document behind a change of units, as each unit's history (spchyd, written through
// core/UnitHistory) names it: its header table (a fixed name of its kind) and its number. The
// history names the unit by its row (chid), which the unit keeps through its whole life, and keeps
// the text the document wrote and what the unit was before the move. Every checked change below
// writes the history in the same call, so no document can forget it:
// - a posting (postedBy) adds one row per unit, after every row before it (posting order);
// - a delete (deletedBy) puts a unit back only while its document still holds the unit's last
//   row (it may have left and come back since: where it stands now is not enough), else refuses
//   with `laterRefusal` (%1 the unit as refusalName() names it), and drops its document's rows of
//   the unit. A unit with no row at all (moved only before the history was kept and not since) is
//   judged by where it stands, as the delete's unitsAsLeft() reads it.
// - the restore rule: a delete never puts a unit back under a text (in stock, or gone under it
//   after a return to the supplier) that another unit carries now; it refuses with
//   `carriedRefusal` (%1 the unit as refusalName() names it, %2 the text; carriedRefusalOf() words it).
struct Mover {
    QString table;          // yewuzhu, th, jh, gsth, diaoboz, khjiehuo
    QString number;
    QString laterRefusal;   // set for a delete
    QString carriedRefusal;
    bool deleting() const { return !laterRefusal.isEmpty(); }
};
// The restore rule's refusal for a delete of the document named (进货单, 退货单 ...): %1 the unit as
// refusalName() names it, %2 the text another unit carries.
inline QString carriedRefusalOf(const QString& document = QStringLiteral("单据"))
{
    return QStringLiteral("串号%2现由另一件商品使用，%1串号的商品不能回到此串号，不能删除此") + document;
}
inline Mover postedBy(const QString& table, const QString& number) { return {table, number, {}, {}}; }
inline Mover deletedBy(const QString& table, const QString& number, const QString& laterRefusal,
                       const QString& carriedRefusal = carriedRefusalOf())
{
    return {table, number, laterRefusal, carriedRefusal};
}

// A unit as a delete's refusal names it: the text it carries now (gone: the text it left with),
// and where the document wrote another, that one after it: "S-1（原R-1）". The same text in
// another case, or none now: the document's (the clerk finds it either way).
QString refusalName(const QString& now, const QString& written);

// What a unit was before a move, as its history row keeps it: its state (qzt: NULL for a unit the
// move created), its warehouse (qck) and the day it came in (qrq).
using UnitState = UnitHistory::State;
using UnitBefore = UnitHistory::Before;

// The document that moved the unit of this serial last (the unit carrying it now, else the last
// text a history row kept, regardless of case): its table and number; none without a recorded move.
std::optional<std::pair<QString, QString>> lastMove(const QString& serial);

// The number of the last document of `table` (a header table, as the history names it) that moved
// the unit of this row; empty without one.
QString lastDocumentOf(qint64 unitRow, const QString& table);

// The one rule of every writer of serial rows: a document changes a unit only while it is as the
// document took it. Each change is one kept statement per unit whose WHERE names the unit's rowid,
// product (spbianhao), warehouse (ckbianhao) and mark (sl), and its changed-row count is checked:
// the first unit that is no longer so (sold, lent, moved or returned by another desk since the
// draft took it) refuses the whole document with `refusal`, %1 the unit's serial and, where the
// text has it, %2 the warehouse the unit was expected in (its name, else its code). The caller's
// transaction then rolls back, so nothing of the document is written. The expected product and
// warehouse are the SerialUnit's productCode and warehouseCode; its serial names it.
inline const QString NotInStockRefusal = QStringLiteral("串号%1已不在仓库%2的库存中");

// The units as a posting expects them: each of `productCode` in `warehouseCode`, whatever the
// SerialUnits say (rowid and serial kept), ready for the checked changes below.
QList<SerialUnit> heldAs(QList<SerialUnit> units, const QString& productCode, const QString& warehouseCode);

// In stock in its warehouse -> out of stock there (a sale, the till, a lend).
void takeOut(const Mover& by, const QList<SerialUnit>& units, const QString& refusal = NotInStockRefusal);

// Out of stock on loan in its warehouse -> in stock in `into` (empty: where it is): the give-back
// (the lend warehouse's units into the give-back's warehouse).
void putBack(const Mover& by, const QList<SerialUnit>& units, const QString& into, const QString& refusal);

// A sold unit of its product, out of stock in any warehouse -> in stock in `into`, so serial and
// stock row agree (the customer return). Lent units are the caller's to refuse before.
void returnToStock(const Mover& by, const QList<SerialUnit>& units, const QString& into, const QString& refusal);

// In stock in its warehouse -> in stock in `to`, sl untouched (the transfer).
void relocate(const Mover& by, const QList<SerialUnit>& units, const QString& to,
              const QString& refusal = NotInStockRefusal);

// In stock in its warehouse -> deleted (a return to the supplier). The unit's row stays its own
// while it is gone: a delete of the return or a purchase of the phone again brings it back.
void removeUnits(const Mover& by, const QList<SerialUnit>& units, const QString& refusal = NotInStockRefusal);

// Reads each unit by the same rule without changing its row: of its product, in its warehouse,
// carrying the mark (a loan conversion, whose sale takes the lent units as they are: lent becomes
// sold, so the history keeps it as a move, the unit lent before it when inStock is false).
void requireUnits(const Mover& by, const QList<SerialUnit>& units, bool inStock, const QString& refusal);

// Writes a unit in stock (sl = 1, ch2 empty) received on a date, under the serial's one form
// (core/SerialText; a text that is not one line throws AppError(SerialText::NotOneLineRefusal)),
// only while no row carries a text reading as it (unitsReadAs). A phone that left under this text
// or one reading as it (its unit's last move a return to the supplier) is that unit bought again: it takes its row back and its history goes on.
// Any other is a new unit, under a row no unit has ever had (never one a history row names).
// Returns its rowid, 0 when the serial has a row already (the caller refuses with its own text).
// An empty product, warehouse or serial throws AppError.
qint64 addUnit(const Mover& by, const QString& productCode, const QString& warehouseCode, const QString& serial,
               const QDate& date);

// A unit a document moved, as the document's delete reads it: through the document's own history
// row of it (its unit row, whatever the unit's text is now), else (no such row: moved only before
// the history was kept) by the line's text.
struct MovedUnit {
    SerialUnit unit;         // as it stands (rowId: its row); serial as the line writes it
    QString currentSerial;   // the text the unit carries now
    UnitBefore before;       // what the document found
    bool recorded = false;   // read through the document's history row
};

// Writes back, in stock in `warehouseCode`, a unit that a document's delete returns (a return to
// the supplier deleted), as unitsRemovedBy() read it: under its own row and the text it left with,
// received on its own day (`unit.before.received`, which the caller fills where the history kept
// none), the deleting document's rows of the unit dropped by the delete's rule. A mover that is no
// delete or an invalid day throws AppError. Where another row holds the unit's row (a file of an
// earlier version) it gets a new one, and its history follows. Returns its rowid, 0 when another
// unit carries its text (the caller refuses with the restore rule's words; unitsRemovedBy() has
// asked it already).
qint64 restoreUnit(const Mover& by, const MovedUnit& unit, const QString& productCode, const QString& warehouseCode);

// Replaces the serial text (ch1) of one row by the serial's one form (core/SerialText; a text that
// is not one line throws AppError(SerialText::NotOneLineRefusal)), only while it still carries
// `expected` (in any case, as stored) and is in stock; false otherwise. The history keeps the texts the documents wrote: the unit's
// rows follow it by its row, so a text only earlier documents of a renamed unit list is free. A
// text a unit left with, or one reading as it (returned to the supplier: it may come back under it) throws AppError with
// SerialWithHistoryRefusal, and the caller's transaction must then not commit.
inline const QString SerialWithHistoryRefusal = QStringLiteral("所写串号已有业务记录，不能保存");
bool setSerialText(qint64 rowId, const QString& expected, const QString& serial);

// The units of a product that are sold, from every warehouse, in the order they came in: out of
// stock (sl = 0) and not lent (LoanLedger::isLent).
QList<SerialUnit> unitsSold(const QString& productCode);

// The units of many serials at once, each as unitOf() picks it, keyed by SerialList::foldedSerial()
// of the serial as stored (a unit read in another form: as asked). Serials without a unit are
// missing from the result. A few statements whatever the count, and one more for each serial no
// row carries as written.
QHash<QString, SerialUnit> unitsOf(const QStringList& serials);

// One document line's units as its delete reads them back from the stored line.
struct LineUnits {
    QString productCode;
    QString warehouseCode;
    QStringList serials;   // SerialList::split of the line's ch1
    double quantity = 0;   // shuliang
};

// The lines a document stored (spbianhao, ckbianhao, shuliang, ch1 of lineTable, a table named by
// the document's kind, under liushuihao = number), in stored order.
QList<LineUnits> storedLines(const QString& lineTable, const QString& number);

// The units a document's lines moved, each still as the document left it, for its delete (`by`).
// Each unit is the one the document's own history row names (whatever its text is now), else,
// without such a row, the serial's unit as unitOf() picks it. It must be in stock (inStock true)
// or out of it and not lent (false), of its line's product, in its line's warehouse (any, for a
// line that names none), and no unit listed twice: else AppError with refusal.arg(name) for the
// first serial that is not so (name: the unit as refusalName() names it). Then each must have its
// last move by the document (a unit without any recorded move is judged by where it stands): else
// AppError with by.laterRefusal. A unit the document created whose history goes on before it (a
// phone bought again) goes back gone under the text it left with: refused by the restore rule
// where another unit carries that text. What the document found comes from its history row; for
// a unit read by its text, `otherwise` where it stands. Returns the units in line order (their
// serials as the lines write them), ready for putBackAsFound(). Every delete of a document that
// moved units asks this before it writes.
QList<MovedUnit> unitsAsLeft(const Mover& by, const QList<LineUnits>& lines, bool inStock, UnitState otherwise,
                             const QString& refusal);

// A delete's change of its units (as unitsAsLeft() gave them): each put back exactly as its
// document found it, its state and warehouse (a unit the document created removed), by the checked
// rule (`refusal` when one is no longer as read), its document's history rows dropped.
void putBackAsFound(const Mover& by, const QList<MovedUnit>& units, const QString& refusal);

// The units a document removed (a return to the supplier), for its delete (`by`), in line order:
// through its own history rows (their row, the text they left with, what they were before), else
// by the line's text. A unit that is back (bought again) or whose last move is another document's
// refuses with by.laterRefusal (%1 the unit as refusalName() names it); one whose text another
// unit carries now, by the restore rule (by.carriedRefusal). A unit without a row of the document
// back under its text refuses with by.laterRefusal too (the history cannot tell which phone it is).
QList<MovedUnit> unitsRemovedBy(const Mover& by, const QList<LineUnits>& lines);

// The transfer of a product between two warehouses, in one call: its stock in `from` lowered
// and in `to` raised by the quantity (missing rows created), and each unit (rowid and serial; held
// as of the product in `from`, whatever the SerialUnit says) relocated to `to`. A unit that is not
// in stock in `from` (sold, lent, moved, another product, unknown, listed twice) refuses the whole
// transfer with "串号<serial>已不在调出仓库的库存中"; so do the same warehouse twice ("调出仓库
// 和调入仓库不能是同一个仓库") and the codes or quantity move() refuses. The caller's transaction
// must then not commit.
void transfer(const Mover& by, const QString& productCode, const QString& from, const QString& to, double quantity,
              const QList<SerialUnit>& units);
}
