#pragma once
#include "core/DateUtil.h"
#include "core/DocumentQuery.h"
#include "core/Money.h"
#include "core/ReportData.h"
#include "documents/DocumentKinds.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// The two kinds of order: a purchase order to a supplier and a customer reservation. They share
// every rule; what differs is data.
struct PurchaseLine;
struct SaleLine;

enum class OrderKind { Purchase, Reservation };

namespace OrderBook {
// An order's document kind: its tables, number prefix, print and forms.
const Documents::Kind& kindOf(OrderKind kind);
// What only orders have beside it: the table of their party (gy / khinfo) and the entry form
// an order is converted into (jinhuo_xs_frm / xs_xs_frm).
QString partyTable(OrderKind kind);
QString targetForm(OrderKind kind);
}

// One order line (gsydc / khydc row).
struct OrderLine {
    QString productCode;    // spbianhao
    Money price;            // danjia
    double discount = 1;    // zhekou
    double quantity = 1;    // shuliang
    Money subtotal;         // xjjine
    double delivered = 0;   // sdsl: received (purchase order) or delivered (reservation) so far

    // The line as a row of the form's grid (the column names above).
    QVariantMap row() const;
    // The line with what a dialog's row carries; what the row does not carry stays.
    OrderLine withRow(const QVariantMap& row) const;
};

// An order as its form edits it; nothing reaches the database before OrderBook::save.
struct OrderDraft {
    QString branchCode;     // fdbianhao
    QString number;         // liushuihao
    QString paperNumber;    // zddanjuhao
    QDate date = QDate::currentDate();
    QDate pickupDate = QDate::currentDate();   // qhriqi
    QString partyCode;      // khbianhao, repeated on every line
    QString partyName;
    double discount = 1;    // zhekou of the whole order
    Money due;              // yfjine, the order total after its discount
    Money prepaid;          // sfjine
    QString remark;         // beizhu
    QList<OrderLine> lines;

    Money linesTotal() const;       // zjine
    double totalQuantity() const;   // zshuliang
    // sfdh: complete when no line has fewer delivered than ordered, both counted in whole
    // numbers (rounded half away from zero); an order without lines is complete.
    bool complete() const;

    // Why the draft cannot be saved (empty when it can): a chosen customer or supplier.
    QString saveRefusal() const;
    // The lines as the form edits them: a line dialog's row appended, a line removed (false for
    // no such line), every line as a row.
    void appendLine(const QVariantMap& row);
    bool removeLine(int index);
    QList<QVariantMap> documentLines() const;
};

namespace OrderBook {

// Whole number of a quantity, half away from zero (2.5 -> 3, -2.5 -> -3).
long long wholeOf(double quantity);

// Readers of the form's edits. A discount that is not a number counts as 1. An amount or a
// quantity is read by the typed-number rule (core/TypedNumber): a blank amount is 0, a blank
// quantity is otherwise; a text that is no number or beyond its range throws AppError
// "<caption>“<text>”不是有效的数值" before anything changes.
double discountOf(const QString& text);
Money amountOf(const QString& text, const QString& caption);
double quantityOf(const QString& text, const QString& caption, double otherwise);
// The order total: lines total x the order discount text.
Money orderTotal(Money linesTotal, const QString& discountText);

// Why the draft cannot be saved (empty when it can): a chosen customer or supplier, code and name.
QString saveRefusal(OrderKind kind, const OrderDraft& draft);

// Writes the order in one transaction: the header inserted or updated by number, the lines
// replaced by the draft's (number and party code from the header), sums and sfdh recomputed.
// Writes nothing but the order's own tables and returns the stored number. Throws AppError /
// DbError with the reason; the draft is only read.
QString save(OrderKind kind, const OrderDraft& draft);
std::optional<OrderDraft> load(OrderKind kind, const QString& number);
// Lines and header in one transaction.
void remove(OrderKind kind, const QString& number);
void markComplete(OrderKind kind, const QString& number);

// The unit price a new line starts with: the purchase price, or the reservation customer's
// tier price (0 retail, 1..4 wholesale).
Money linePrice(OrderKind kind, const QString& productCode, int tier);
// The customer's tier from its class (zhengjianlx).
int customerTier(const QString& customerCode);

// --- conversion ---
struct Party {
    QString code, name;
};
// The party of the first order line, looked up in the kind's party table (empty without lines
// or without such a party).
Party firstLineParty(OrderKind kind, const QString& number);

// The stored lines of an order, in their order.
QList<OrderLine> storedLines(OrderKind kind, const QString& number);

// The order's prepayment as the conversion's reminder shows it.
QString prepaymentText(OrderKind kind, const QString& number);

// A reservation's lines as sales lines: product, price, discount, quantity and total as
// ordered (whatever was delivered already); the sales draft adds mode, cost and commission.
QList<SaleLine> saleLines(const QString& number);
// A purchase order's lines as purchase lines: jinjia = the ordered price, discount, quantity and
// total as ordered (whatever was received already), the chosen warehouse, no serials.
QList<PurchaseLine> purchaseLines(const QString& number, const QString& warehouseCode);

// The product's fields an order line shows and prints (spmingcheng, spguige, spxinghao,
// spyanse, sptiaoma, zbianhao, spdanwei); empty texts for an unknown product.
QVariantMap productFields(const QString& productCode);

// The printed order: header (with the party's name czkh) and lines (with the product's
// fields) from the draft, and the four caption variables.
ReportPayload printPayload(const OrderDraft& draft);
}

namespace OrderQueries {
using Select = DocumentQuery::Select;
struct ListFilter {
    DateUtil::Range period;
    QString partyCode;       // empty: every party
    bool allDates = false;   // every order; period and party ignored
    bool openOnly = false;   // only orders not complete (sfdh '否')
};
// The order headers with the party's name (czkh) and what is still open after the
// prepayment (qkjine), keyed by liushuihao.
Select list(OrderKind kind, const ListFilter& filter);
// The lines of an order with the product's fields (spmingcheng, spguige, spxinghao, spyanse,
// sptiaoma, zbianhao, spdanwei), for the form and the printout.
Select lines(OrderKind kind, const QString& number);
}
