#pragma once
#include "core/DateUtil.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Reading stored purchases for the purchase list and the purchase view. Every value is bound;
// dates as half-open day ranges.
namespace PurchaseQueries {

// One SELECT with its bound values.
struct Select {
    QString sql;
    QVariantList binds;
};

// The list's choice: a period, optionally one supplier and one warehouse; allDates lists every
// purchase and ignores the rest ("全部").
struct ListFilter {
    DateUtil::Range period;
    QString supplierCode;    // empty: every supplier
    QString warehouseCode;   // empty: every warehouse
    bool allDates = false;
};

// The purchase headers with the names of supplier (czkh), warehouse (czck), salesperson (czywy)
// and the account's leixing / kahao (czzh1 / czzh2), keyed by liushuihao, newest first.
Select listPurchases(const ListFilter& filter);

// One stored purchase for the view and its printout.
struct Purchase {
    bool found = false;
    QVariantMap header;          // jh fields with czkh, czck, czywy, czzh1, czzh2
    QStringList headerFields;    // in the order of the header's fields
    QString accountText;         // leixing followed by kahao; empty without an account row
    Select lines;                // jhc rows with the product fields (spmingcheng ...), in entry order
};
Purchase loadPurchase(const QString& number);
}
