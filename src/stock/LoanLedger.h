#pragma once
#include "stock/SerialList.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The loans of goods to customers: the loan lines (khjiehuo) of the lend, give-back and
// conversion documents, the quantity on loan per customer and product (jiehuo), and what a
// lend line still has out (sysl and its serial list). Every function joins the caller's
// transaction, binds every value and throws AppError / DbError; the stock rows and serial marks
// of a loan document go through StockLedger, not through here. Codes and serials match
// regardless of case.
//
// Invariant: for every customer and product the on-loan quantity equals the sum of shuliang over
// that pair's loan lines (a lend positive, a give-back and a conversion negative).
namespace LoanLedger {

enum class Kind {
    Lend,         // jh "j": goods out to the customer
    GiveBack,     // jh "h", wc "否": goods back into stock
    Conversion,   // jh "h", wc "是借货转销售": goods out become a sale
};

// One loan line as a document writes it.
struct Line {
    QString customerCode;    // khbianhao
    QString warehouseCode;   // ckbianhao
    QString productCode;     // spbianhao
    QDate date;              // riqi
    QString number;          // bianhao: the document's number
    QString ownNumber;       // zbianhao
    QString salesperson;     // ywybianhao
    QString remark;          // bz
    double quantity = 0;     // as entered (positive); stored negative for a give-back or conversion
    QStringList serials;     // ch1 (a conversion stores none)
    qint64 lendLineId = 0;   // jhid of a give-back or conversion line: the lend line it settles
};

// Writes the loan line and moves the customer's on-loan quantity by its signed quantity. A lend
// line starts with everything out: sysl = Quantity::wholeToEven(quantity), ch1 its serials separated
// by CR; a give-back or conversion line keeps the lend line it settles (jhid). Refused (AppError)
// without customer, product or number, or with a quantity that is not usable. Returns the line's id.
qint64 addLine(Kind kind, const Line& line);

// The quantity of a product the customer has on loan (jiehuo; 0 without a row).
double onLoan(const QString& customerCode, const QString& productCode);

// What a lend line still has out.
struct Outstanding {
    qint64 id = 0;
    QString customerCode, warehouseCode, productCode, number;
    double quantity = 0;    // sysl
    QStringList serials;    // its remaining ch1, split
};
// None when the id is no lend line.
std::optional<Outstanding> outstanding(qint64 lendLineId);

// Takes what a give-back or conversion line brought back or sold off the lend line it settles:
// sysl lowered by the quantity (it may go below 0: more given back than lent) and the serials
// removed from its list, the rest written one per line with CR LF after each. Throws AppError
// when the id is no lend line.
void settle(qint64 lendLineId, double quantity, const QStringList& serials);

// The inverse of settle(), for a conversion's delete: sysl raised by the quantity and the serials
// listed as out again after those the line still lists (a line with none left gets them separated
// by CR, as the lend wrote them; else one per line with CR LF after each). Throws AppError when
// the id is no lend line.
void reopen(qint64 lendLineId, double quantity, const QStringList& serials);

// The inverse of addLine(): the line deleted and the customer's on-loan quantity moved back by its
// stored quantity.
void removeLine(qint64 lineId);

// Whether the unit of this serial and product is lent: out of stock (sl = 0) and listed by a
// lend line of the product as still out. A lent unit is neither in stock nor sold.
bool isLent(const QString& productCode, const QString& serial, bool inStock);
}
