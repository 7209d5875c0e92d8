#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The stock rows (kc) and the serial rows (spch): the one place that changes them. Every
// function joins the caller's transaction (an inner Transaction guard), writes only kc or spch
// and throws DbError on a failed statement; the caller's transaction must then not commit.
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
    qint64 rowId = 0;          // spch rowid: the handle for setInStock()
    QString productCode;       // spbianhao
    QString warehouseCode;     // ckbianhao
    QString serial;            // ch1 as stored
    QString serial2;           // ch2
    QDate date;                // rq
    bool inStock = false;      // sl = 1
};

// The unit of an exact serial number, regardless of case. When a serial has several rows
// (sold and bought again), the one in stock wins, else the latest row. None for an empty or
// unknown serial.
std::optional<SerialUnit> unitOf(const QString& serial);

// The row of an exact serial (regardless of case) of a product in a warehouse carrying the given
// in-stock mark; none when there is no such row. A posting checks a scanned unit with it.
std::optional<SerialUnit> unitIn(const QString& productCode, const QString& warehouseCode, const QString& serial,
                                 bool inStock);

// The units of a product in a warehouse that are in stock (sl = 1), in the order they came in.
QList<SerialUnit> unitsInStock(const QString& productCode, const QString& warehouseCode);

// Sets the in-stock mark (sl 1 or 0) of the given rows; rows that already carry the mark are
// not written. Returns the number of rows changed.
int setInStock(const QList<qint64>& rowIds, bool inStock);

// Deletes serial rows for good (the delete of a purchase, a return to the supplier). With a
// warehouse, only rows still in stock (sl = 1) there are deleted, so fewer than asked means
// some unit left that warehouse meanwhile. Returns the rows deleted.
int removeUnits(const QList<qint64>& rowIds, const QString& inStockAt = {});

// Writes a new unit in stock (sl = 1, ch2 empty) received on a date. Returns its rowid. An
// empty product, warehouse or serial throws AppError.
qint64 addUnit(const QString& productCode, const QString& warehouseCode, const QString& serial, const QDate& date);

// Replaces the serial text (ch1) of one row; false when the row does not exist. Only spch is
// written: document lines keep the text they were saved with.
bool setSerialText(qint64 rowId, const QString& serial);

// The units of a product that are sold, from every warehouse, in the order they came in: out of
// stock (sl = 0) and not lent (LoanLedger::isLent).
QList<SerialUnit> unitsSold(const QString& productCode);

// Takes sold units back into stock in a warehouse (customer return): sl := 1 and ckbianhao :=
// the warehouse, so serial and stock row agree. Units already in stock are not written. Returns
// the number of rows changed.
int returnToStock(const QList<qint64>& rowIds, const QString& warehouseCode);

// The units of many serials at once, each as unitOf() picks it, keyed by foldedSerial(). Serials
// without a unit are missing from the result. A few statements whatever the count.
QHash<QString, SerialUnit> unitsOf(const QStringList& serials);
// A serial as the serial columns compare it (ASCII letters regardless of case).
QString foldedSerial(const QString& serial);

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

// The units of a document's lines, each still as the document left it: the serial's unit (as
// unitOf() picks it) is in stock (inStock true) or out of it and not lent (false), in its line's
// warehouse, and no unit is listed twice. Returns their rowids in line order. Throws AppError with
// refusal.arg(serial) for the first serial that is not so; every delete of a document that moved
// units asks this before it writes anything.
QList<qint64> unitsAsLeft(const QList<LineUnits>& lines, bool inStock, const QString& refusal);

// Relocates units (rowids) of a product from one warehouse to another: a row's ckbianhao
// changes only while the unit is in stock (sl = 1) in `from`; sl is not touched. Returns how
// many moved, so fewer than asked means some unit is no longer there.
int relocate(const QString& productCode, const QList<qint64>& rowIds, const QString& from, const QString& to);

// The transfer of a product between two warehouses, in one call: its stock in `from` lowered
// and in `to` raised by the quantity (missing rows created), and each unit (rowid) relocated to
// `to`. A unit that is not in stock in `from` (sold, lent, moved, another product, unknown)
// refuses the whole transfer with "串号<serial>已不在调出仓库的库存中" and nothing is written;
// so do the same warehouse twice ("调出仓库 和调入仓库不能是同一个仓库") and the codes or
// quantity move() refuses.
void transfer(const QString& productCode, const QString& from, const QString& to, double quantity,
              const QList<qint64>& units);
}
