#pragma once
#include <QDate>
#include <QString>

// The points ledger (jfmx) and the customers' points (khinfo.jifen): the one place that books
// points and takes a document's points back. It joins the caller's transaction and knows no
// document.
namespace PointsLedger {

// One booking: a jfmx row plus the same points added to the customer's jifen.
struct Booking {
    QString customerCode;      // khbianhao
    QString salespersonCode;   // ywybianhao
    QDate date;                // rq
    double points = 0;         // jf: positive adds, negative takes away; kept to two decimals
    QString reason;            // shiyou
    QString remark;            // bz
    QString direction;         // zj: "增加" or "减少"
    QString documentNo;        // djh: the booking document; empty for a points document
};

// Writes the booking inside the caller's transaction (joins it; opens one when none is open).
// Throws DbError on a failed statement and AppError when the customer does not exist; either
// way the surrounding transaction must not commit.
void book(const Booking& booking);

// Takes back the bookings of a document (jfmx rows with djh = documentNo): the rows are deleted
// and their points subtracted from each customer's jifen, inside the caller's transaction.
// Returns the rows removed (0 when the document booked none).
int removeDocument(const QString& documentNo);

// Adds points to a customer's jifen without a jfmx row (payments on account and repayments under
// "ze" change the points and book no ledger row), kept to two decimals, inside the caller's
// transaction. Throws AppError when the customer does not exist.
void addWithoutRow(const QString& customerCode, double points);
}
